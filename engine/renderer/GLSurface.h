// GLSurface: where the engine draws. The headless surface (EGL on Mesa's surfaceless platform
// with a pbuffer and an 8-bit stencil buffer) serves tests, CI and screenshots; the desktop
// window supplies its own implementation later. The surface owns its GL context; the thread
// that calls makeCurrent() becomes the render thread.
#pragma once

#include <functional>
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

// Readies the headless driver for the process's first surface, on the calling thread (any
// thread, before the first createHeadlessSurface): the display and the root context are made,
// and `firstDraw` runs once with the root context current on a width × height pbuffer and is
// waited for. On Mesa's software rasteriser a context's first draw builds the driver's code for
// the programs and states it uses (some 6 ms), and a fresh pbuffer's first frame faults its
// memory in from every rasteriser thread at once (some 10 ms at 1366 × 768); a first surface of
// the prepared size takes the prepared pbuffer. So a process that calls this while it is busy
// elsewhere takes both off its first frame, when that frame draws the same. The first
// createHeadlessSurface waits while it runs; a second call, or one after the first surface,
// does nothing. False when there is no display (the first surface logs why).
bool prepareHeadlessDriver(int width, int height,
                           const std::function<void(int width, int height)>& firstDraw);

} // namespace engine
