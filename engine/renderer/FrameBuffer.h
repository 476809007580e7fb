// FrameBuffer: an offscreen render target: an RGBA8 texture with a combined depth-24 /
// stencil-8 renderbuffer. begin() redirects drawing into it (viewport and projection set to
// its size; the previous target, viewport and projection are restored by end()). Targets
// nest (each target restores what was bound before its own begin()). Creation failure is
// reported (false + a logged line), never fatal. Render thread only.
//
// The screen's scissor and stencil tests do not apply inside a target: begin() switches both
// off (a clip around the node that draws into the target refers to the screen's buffers) and
// end() puts them back; clipping set up after begin() works inside the target as usual.
//
// The texture holds the picture bottom row first (GL's order), so a sprite showing it flips
// it vertically; readPixels() returns it upright.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Image;

class FrameBuffer {
public:
    FrameBuffer() = default;
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    bool init(int width, int height);
    bool isValid() const { return m_framebuffer != 0; }
    bool isActive() const { return m_active; }

    // Points-to-clip projection for the target; the default is orthographic over
    // width × height pixels.
    void begin(const AffineTransform* projection = nullptr);
    void beginWithClear(Color4F color);
    void end();
    // Clears the whole target (with depth and stencil), also outside begin()/end().
    void clear(Color4F color);

    Texture2D* texture() const { return m_texture.get(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels, upright (first row = top of the picture), RGBA8, premultiplied as drawn.
    bool readPixels(Image& out) const;
    // The GL context that held the target is gone: forgets its GL objects without deleting
    // them (their names may already belong to objects of a new context). Invalid afterwards.
    void abandonGLObjects();

private:
    RefPtr<Texture2D> m_texture;
    unsigned m_framebuffer = 0;
    unsigned m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_active = false;
    // Saved by begin(), restored by end().
    int m_previousFramebuffer = 0;
    int m_previousViewport[4] = {0, 0, 0, 0};
    AffineTransform m_previousProjection;
    bool m_previousScissor = false;
    bool m_previousStencil = false;
};

// Reads the currently bound framebuffer's pixels (x, y from the bottom-left) into an upright
// RGBA image.
bool readFramebufferPixels(int x, int y, int width, int height, Image& out);

} // namespace engine
