// GLSurface: where the engine draws. The headless surface (EGL on Mesa's surfaceless platform
// with a pbuffer and an 8-bit stencil buffer) serves tests, CI and screenshots; the desktop
// window supplies its own implementation later. The surface owns its GL context; the thread
// that calls makeCurrent() becomes the render thread.
#pragma once

#include <memory>

namespace engine {

class GLSurface {
public:
    virtual ~GLSurface() = default;
    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// Makes an offscreen surface of width × height pixels (RGBA8, depth 24, stencil 8) with a
// current OpenGL ES 2 context; nullptr (and a logged reason) when EGL cannot provide one.
// Every headless surface's context shares GL objects (textures, buffers, programs) with one
// process-wide root context, so the process-wide caches stay valid from one surface to the
// next; several surfaces may exist at once, makeCurrent() switches between them. The
// process's first surface draws with the root context itself, which outlives it.
std::unique_ptr<GLSurface> createHeadlessSurface(int width, int height);

} // namespace engine
