/*
 * Opens an SDL window with a GLES context and keeps the shared renderer in step with it. create()
 * builds the surface in stages and, on a failure, lets the destructor undo the stages already
 * done. makeCurrent() and swapBuffers() flush the renderer's batch first, so that quads land in
 * the target and frame they were submitted for. The size queries ask SDL on each call, so a resize
 * needs no bookkeeping here.
 */
#include "desktop/native/SdlWindowSurface.h"

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"

#include <SDL.h>

namespace desktop {
namespace {

constexpr const char* kTag = "desktop";

} // namespace

std::unique_ptr<SdlWindowSurface> SdlWindowSurface::create(const WindowDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "window: bad size %d x %d", desc.width,
                         desc.height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "window: no display (%s); is DISPLAY or WAYLAND_DISPLAY set?",
                         SDL_GetError());
        return nullptr;
    }
    // Made as soon as the video subsystem is up: from here on an early return runs the destructor,
    // which balances SDL_InitSubSystem. The returns above come before that call has succeeded and
    // must not give anything back.
    auto surface = std::make_unique<SdlWindowSurface>(Token{});
    // Ask for GLES through EGL rather than desktop GL: the engine's GL code is GLES 2.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL reads these attributes while it creates the window and the context, so they must be set
    // before SDL_CreateWindow. The reset first drops values left by earlier GL setup in the
    // process.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (desc.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (desc.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    surface->m_window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    if (!surface->m_window) {
        engine::logPrint(engine::LogPriority::Error, kTag, "window: cannot create it (%s)",
                         SDL_GetError());
        return nullptr; // the destructor gives the video subsystem back
    }
    surface->m_context = SDL_GL_CreateContext(surface->m_window);
    if (!surface->m_context) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "window: no OpenGL ES 2 context with depth 24 and stencil 8 (%s)",
                         SDL_GetError());
        return nullptr;
    }
    if (!surface->makeCurrent())
        return nullptr;
    // A new context shares nothing with any context before it: the renderer's buffers and
    // the built-in programs, if some were made already, must be made again in this one.
    // (Nothing lives in the new context yet, so dropping the old names deletes nothing.)
    engine::ShaderCache::getInstance().purge();
    engine::Renderer::getInstance().releaseGLObjects();
    // The swap interval belongs to the current context, so this comes after makeCurrent(). A
    // refusal is only logged: the window works without vsync.
    surface->setVsync(desc.vsync);
    int stencil = 0;
    // The sizes set above are requests; this reads what the current context really got. Too few
    // stencil bits bring a warning, not a failure.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < 8)
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "window: the context has a %d-bit stencil buffer; masks may not clip",
                         stencil);
    engine::logPrint(engine::LogPriority::Info, kTag, "window: %d x %d pixels", surface->width(),
                     surface->height());
    return surface;
}

// Also runs on a half-built surface, so the context and the window are each tested. The order
// matters: GL objects go while their context is current, then the context, then its window, and
// the video subsystem last.
SdlWindowSurface::~SdlWindowSurface() {
    if (m_context) {
        // GL deletes act on whichever context is current. With another one current the cleanup is
        // skipped, since the same object names could belong to that context.
        if (SDL_GL_GetCurrentContext() == m_context) {
            engine::Renderer& renderer = engine::Renderer::getInstance();
            renderer.flush();
            // The renderer's buffers and the built-in programs die with this context.
            engine::ShaderCache::getInstance().purge();
            renderer.releaseGLObjects();
            SDL_GL_MakeCurrent(m_window, nullptr);
        }
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Switches only when the context or the window differs, so repeated calls cost neither a flush nor
// the renderer's state cache.
bool SdlWindowSurface::makeCurrent() {
    if (SDL_GL_GetCurrentContext() == m_context && SDL_GL_GetCurrentWindow() == m_window)
        return true;
    if (SDL_GL_GetCurrentContext())
        engine::Renderer::getInstance().flush(); // the pending batch belongs to the old target
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "window: cannot make it current (%s)",
                         SDL_GetError());
        return false;
    }
    // The cached state describes the context used before; if it were kept, the renderer could skip
    // a GL call that this context still needs.
    engine::Renderer::getInstance().invalidateStateCache();
    return true;
}

void SdlWindowSurface::swapBuffers() {
    // Quads still in the batch must reach the back buffer before the swap, or they would show up a
    // frame late.
    engine::Renderer::getInstance().flush();
    SDL_GL_SwapWindow(m_window);
}

int SdlWindowSurface::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int SdlWindowSurface::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

int SdlWindowSurface::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int SdlWindowSurface::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

float SdlWindowSurface::pixelScale() const {
    const int window = windowWidth();
    // A 1366-wide window with a 2732-pixel drawable gives 2.0. A width of 0 gives 1 instead of
    // dividing by zero.
    return window > 0 ? static_cast<float>(width()) / window : 1.0f;
}

bool SdlWindowSurface::setVsync(bool enabled) {
    // Interval 1 waits for one display refresh per swap, 0 swaps at once.
    if (SDL_GL_SetSwapInterval(enabled ? 1 : 0) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "window: cannot switch vsync %s (%s)",
                         enabled ? "on" : "off", SDL_GetError());
        return false;
    }
    return true;
}

float SdlWindowSurface::displayDpi() const {
    // Looked up on each call because the window may have been moved to another display. A negative
    // index means SDL failed, and the test below keeps it from being passed on.
    const int display = SDL_GetWindowDisplayIndex(m_window);
    float diagonal = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0)
        return 0;
    return diagonal;
}

} // namespace desktop
