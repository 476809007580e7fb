#include "engine/renderer/GLSurface.h"

#include "engine/base/Log.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

// One EGL display for the whole process, initialised on first use and never terminated:
// every headless surface's context shares its objects (textures, buffers, programs) with a
// root context made at the same time, so the process-wide caches stay valid when a test
// replaces its surface by another one. The process's first surface draws with the root context
// itself (an app makes one surface: one context fewer to make before its first frame); every
// later surface gets a context of its own.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext rootContext = EGL_NO_CONTEXT;
    std::atomic<bool> rootTaken{false};
    bool ready = false;
    EGLint majorVersion = 0;
    EGLint minorVersion = 0;
    // The pbuffer prepareHeadlessDriver drew on, kept for a first surface of its size: its
    // memory is already in place (a fresh 1366 x 768 one costs the first frame some 10 ms of
    // page faults, taken by all the rasteriser's threads at once).
    EGLSurface preparedSurface = EGL_NO_SURFACE;
    int preparedWidth = 0;
    int preparedHeight = 0;
};

const EGLint kContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

bool initSharedDisplay(SharedDisplay& shared) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    ENGINE_FAIL_IF(!getPlatformDisplay, false,
                   "headless surface: eglGetPlatformDisplayEXT missing (is Mesa's EGL installed?)");
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ENGINE_FAIL_IF(display == EGL_NO_DISPLAY, false,
                   "headless surface: no surfaceless Mesa display (EGL error 0x%x)", eglGetError());
    EGLint major = 0, minor = 0;
    ENGINE_FAIL_IF(!eglInitialize(display, &major, &minor), false,
                   "headless surface: eglInitialize failed (EGL error 0x%x)", eglGetError());
    ENGINE_FAIL_IF(!eglBindAPI(EGL_OPENGL_ES_API), false,
                   "headless surface: OpenGL ES API not available (EGL error 0x%x)", eglGetError());

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    ENGINE_FAIL_IF(!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1,
                   false, "headless surface: no RGBA8 / depth 24 / stencil 8 pbuffer config");

    EGLContext root = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    ENGINE_FAIL_IF(root == EGL_NO_CONTEXT, false,
                   "headless surface: cannot create an OpenGL ES 2 context (EGL error 0x%x)",
                   eglGetError());
    shared.display = display;
    shared.config = config;
    shared.rootContext = root;
    shared.majorVersion = major;
    shared.minorVersion = minor;
    shared.ready = true;
    return true;
}

// What prepareHeadlessDriver asks the root context to draw first.
struct FirstDraw {
    int width = 0;
    int height = 0;
    const std::function<void(int, int)>* draw = nullptr;
};

// Runs `first` with the root context current on a pbuffer of its size, waits for it, and leaves
// no context current: the render thread makes the root current again with its own surface, the
// same pbuffer when it asks for that size.
void drawFirstWithRoot(SharedDisplay& shared, const FirstDraw& first) {
    const EGLint surfaceAttributes[] = {EGL_WIDTH, first.width, EGL_HEIGHT, first.height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(shared.display, shared.config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return; // only time is lost: the first frame builds what it needs itself
    if (eglMakeCurrent(shared.display, surface, surface, shared.rootContext)) {
        Renderer& renderer = Renderer::getInstance();
        renderer.invalidateStateCache();
        (*first.draw)(first.width, first.height);
        renderer.flush();
        glFinish();
        eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        renderer.invalidateStateCache();
    }
    shared.preparedSurface = surface;
    shared.preparedWidth = first.width;
    shared.preparedHeight = first.height;
}

// The pbuffer of the process's first surface: the prepared one when it has the size asked for.
EGLSurface firstPbuffer(SharedDisplay& shared, int width, int height) {
    EGLSurface prepared = shared.preparedSurface;
    shared.preparedSurface = EGL_NO_SURFACE;
    if (prepared != EGL_NO_SURFACE) {
        if (shared.preparedWidth == width && shared.preparedHeight == height)
            return prepared;
        eglDestroySurface(shared.display, prepared);
    }
    return EGL_NO_SURFACE;
}

// The process's display, made by the first caller; `first` (prepareHeadlessDriver's) is drawn
// when that caller brings one. Later callers wait until the first is done.
SharedDisplay* sharedDisplay(const FirstDraw* first = nullptr) {
    static SharedDisplay* const s_shared = new SharedDisplay(); // lives until the process ends
    static std::once_flag s_once;
    std::call_once(s_once, [first] {
        if (initSharedDisplay(*s_shared) && first)
            drawFirstWithRoot(*s_shared, *first);
    });
    return s_shared->ready ? s_shared : nullptr;
}

class HeadlessSurface final : public GLSurface {
public:
    HeadlessSurface(SharedDisplay& shared, EGLSurface surface, EGLContext context, int width,
                    int height)
        : m_shared(shared), m_surface(surface), m_context(context), m_width(width),
          m_height(height) {}

    ~HeadlessSurface() override {
        if (eglGetCurrentContext() == m_context) {
            Renderer::getInstance().flush();
            eglMakeCurrent(m_shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            Renderer::getInstance().invalidateStateCache();
        }
        if (m_context != m_shared.rootContext) // the root lives as long as the process
            eglDestroyContext(m_shared.display, m_context);
        eglDestroySurface(m_shared.display, m_surface);
    }

    bool makeCurrent() override {
        // Both are compared because a context can be current with a different surface. Returning
        // early spares the batch and the state cache when nothing changes.
        if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface)
            return true;
        // With no context current there is nothing to draw into, so the flush is skipped.
        if (eglGetCurrentContext() != EGL_NO_CONTEXT)
            Renderer::getInstance().flush(); // the pending batch belongs to the old target
        ENGINE_FAIL_IF(!eglMakeCurrent(m_shared.display, m_surface, m_surface, m_context), false,
                       "headless surface: eglMakeCurrent failed (EGL error 0x%x)", eglGetError());
        // Bindings and enabled state are per context: the renderer must not trust its cache.
        Renderer::getInstance().invalidateStateCache();
        return true;
    }

    void swapBuffers() override {
        // EGL defines the swap as having no effect on a pbuffer, so for this surface the flush is
        // what gets the pending quads drawn.
        Renderer::getInstance().flush();
        eglSwapBuffers(m_shared.display, m_surface);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }

private:
    SharedDisplay& m_shared;
    EGLSurface m_surface;
    EGLContext m_context;
    int m_width;
    int m_height;
};

} // namespace

std::unique_ptr<GLSurface> createHeadlessSurface(int width, int height) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0 || width > 16384 || height > 16384, nullptr,
                   "headless surface: bad size %d x %d", width, height);
    SharedDisplay* shared = sharedDisplay();
    ENGINE_FAIL_IF(!shared, nullptr, "headless surface: EGL is not available");

    const bool first = !shared->rootTaken.exchange(true);
    // Said with the first surface rather than when the display was made: that may have been
    // on another thread, before the process chose which diagnostics it shows.
    if (first)
        logPrint(LogPriority::Debug, "engine", "headless EGL %d.%d ready", shared->majorVersion,
                 shared->minorVersion);
    EGLSurface surface = first ? firstPbuffer(*shared, width, height) : EGL_NO_SURFACE;
    if (surface == EGL_NO_SURFACE) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface = eglCreatePbufferSurface(shared->display, shared->config, surfaceAttributes);
    }
    ENGINE_FAIL_IF(surface == EGL_NO_SURFACE, nullptr,
                   "headless surface: cannot create a %d x %d pbuffer (EGL error 0x%x)", width,
                   height, eglGetError());
    EGLContext context = first ? shared->rootContext
                               : eglCreateContext(shared->display, shared->config,
                                                  shared->rootContext, kContextAttributes);
    if (context == EGL_NO_CONTEXT) {
        const EGLint error = eglGetError();
        eglDestroySurface(shared->display, surface);
        ENGINE_FAIL_IF(true, nullptr, "headless surface: cannot create a context (EGL error 0x%x)",
                       error);
    }
    auto result = std::make_unique<HeadlessSurface>(*shared, surface, context, width, height);
    if (!result->makeCurrent())
        return nullptr;
    return result;
}

bool prepareHeadlessDriver(int width, int height,
                           const std::function<void(int width, int height)>& firstDraw) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0 || width > 16384 || height > 16384 || !firstDraw,
                   false, "headless driver: bad first draw of %d x %d", width, height);
    const FirstDraw first{width, height, &firstDraw};
    return sharedDisplay(&first) != nullptr;
}

} // namespace engine
