// The launcher's VM agent (libplayroom_driver_warmup.so, given to the JVM with -agentpath by a
// headless run's launcher): it starts the GL driver while the VM starts.
//
// A headless run's first surface is a pbuffer of Mesa's surfaceless EGL display, and making the
// display ready loads the driver (the software rasteriser and LLVM, some 30 ms of mapping,
// relocating and setting up) before anything can be drawn. The VM's own start and the app's
// first Java steps do not need it, so the agent, loaded before the VM makes its heap, does that
// work on a thread of its own: the display the engine asks for later (the same surfaceless
// default display, which EGL hands out once per process) is then ready, or its initialisation
// is under way and eglInitialize waits for it.
//
// The thread also makes a small context and compiles and links a small program in it: Mesa sets
// up its GLSL compiler (the built-in functions, the shader cache) for the first context and
// takes it down with the last one, so the context is kept for the run and the engine's first
// program is compiled against a ready compiler. Nothing else of the engine's is touched: the
// engine makes its own contexts, surfaces and programs as before.
//
// A VM that ends while the warm-up still runs (a bad command line, --help) waits for it in
// Agent_OnUnload: the driver must not be half loaded while the process's exit runs the
// libraries' destructors. Every failure is silent; the engine meets it again and reports it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <thread>

namespace {

std::thread g_warmUp;

// Compiles and links a trivial program in the current context; true when it linked.
bool compileSmallProgram() {
    static const char* const kVertex = "attribute vec4 a_position;\n"
                                       "void main() { gl_Position = a_position; }\n";
    static const char* const kFragment = "precision mediump float;\n"
                                         "void main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(vertex, 1, &kVertex, nullptr);
    glCompileShader(vertex);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(fragment, 1, &kFragment, nullptr);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return linked == GL_TRUE;
}

void warmUpDriver() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) ||
        !eglBindAPI(EGL_OPENGL_ES_API))
        return;

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // Kept for the run (see above); never current again after this thread.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        compileSmallProgram();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    eglReleaseThread();
}

} // namespace

extern "C" JNIEXPORT jint JNICALL Agent_OnLoad(JavaVM*, char*, void*) {
    g_warmUp = std::thread(warmUpDriver);
    return JNI_OK;
}

extern "C" JNIEXPORT void JNICALL Agent_OnUnload(JavaVM*) {
    if (g_warmUp.joinable())
        g_warmUp.join();
}
