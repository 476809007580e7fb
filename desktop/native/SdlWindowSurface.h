// SdlWindowSurface: the desktop window the engine draws into, an SDL2 window with an
// OpenGL ES 2.0 context (RGBA8, depth 24, stencil 8). The window is resizable; width() and
// height() are the drawable's size in pixels, which on a high-density display is larger
// than the window's size in screen coordinates (see pixelScale()).
//
// create() initialises SDL's video subsystem (reference counted) and returns null, with the
// reason logged, when there is no display or no GLES 2 context can be made: callers fall back
// to the headless surface. The surface owns its window and context; the thread that created
// it is the render thread and the only one that may use it. GL objects made in its context
// (textures, the renderer's buffers, the built-in programs) die with it: the app keeps one
// window surface for its whole run. Creation and destruction both make the renderer forget
// its buffers and drop the built-in programs, which are made again in the context in use;
// textures made in another context are not carried over.
#pragma once

#include "engine/renderer/GLSurface.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace desktop {

struct WindowDesc {
    std::string title = "Playroom";
    int width = 1366; // in screen coordinates
    int height = 768;
    bool resizable = true;
    bool vsync = true;
    bool highDpi = true;
};

class SdlWindowSurface final : public engine::GLSurface {
    struct Token {}; // only create() makes one

public:
    explicit SdlWindowSurface(Token) {}
    static std::unique_ptr<SdlWindowSurface> create(const WindowDesc& desc = {});
    ~SdlWindowSurface() override;
    SdlWindowSurface(const SdlWindowSurface&) = delete;
    SdlWindowSurface& operator=(const SdlWindowSurface&) = delete;

    bool makeCurrent() override;
    void swapBuffers() override;
    // The drawable's size in pixels.
    int width() const override;
    int height() const override;

    // The window's size in screen coordinates (mouse positions are given in these).
    int windowWidth() const;
    int windowHeight() const;
    // Drawable pixels per screen coordinate, horizontally (1 on most displays).
    float pixelScale() const;

    // Swaps wait for the display's refresh when on; false when the driver refuses.
    bool setVsync(bool enabled);
    SDL_Window* window() const { return m_window; }
    // The display's dots per inch (diagonal), or 0 when SDL cannot tell.
    float displayDpi() const;

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr; // SDL_GLContext
};

} // namespace desktop
