// RenderTexture: a node that is also a drawing target (snapshots of scenes, resized copies of
// sprites, offscreen masks).
//
// create(w, h) makes an RGBA8 texture of w × h pixels (one pixel per point) with a depth-24 /
// stencil-8 buffer. Between begin() and end() everything drawn lands in the texture: begin()
// flushes what was pending, saves the renderer's model-view matrix and sets it to identity,
// and redirects target, viewport and projection (an orthographic projection over w × h
// points, origin bottom-left); end() flushes and restores all of them, so scene->visit()
// between the two draws the scene into the texture exactly as it would appear on a w × h
// screen. Render textures nest.
//
// The node shows its texture through getSprite(), a Sprite flipped vertically so the picture
// appears upright, centred in the node's w × h content box; the sprite is retained by the
// render texture and may be taken away and used alone (it keeps the texture alive). Reading
// back gives an upright image; saveToFile() writes PNG or JPEG chosen by the extension
// (relative paths are under the writable directory).
//
// A failure to create (no GL, a size beyond the GL limit) gives nullptr and a logged line.
// Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

namespace engine {

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);
    ~RenderTexture() override;

    void begin();
    // begin() and clear to the colour (components 0..1).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return m_framebuffer && m_framebuffer->isActive(); }
    // Clears the whole texture (also outside begin()/end()).
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return m_sprite.get(); }
    void setSprite(Sprite* sprite) { m_sprite = sprite; }
    Texture2D* getTexture() const;
    int pixelsWide() const { return m_framebuffer ? m_framebuffer->width() : 0; }
    int pixelsHigh() const { return m_framebuffer ? m_framebuffer->height() : 0; }

    // The texture's pixels, upright, RGBA8 with premultiplied alpha; false when unreadable.
    bool readImage(Image& out) const;
    // The same as a new image; nullptr on failure.
    std::unique_ptr<Image> newImage() const;
    // PNG for ".png", JPEG for ".jpg" / ".jpeg"; false (logged) on failure.
    bool saveToFile(const std::string& path) const;

    // After the GL context was lost (the host re-created the surface): a new, transparent
    // target of the same size; the old GL objects are forgotten, never deleted. The sprite
    // shows the new texture. False (logged) when the new target cannot be made.
    bool recreateAfterContextLoss();

    // Draws the sprite (when visible), then the children.
    void draw() override;

protected:
    RenderTexture() = default;

private:
    std::unique_ptr<FrameBuffer> m_framebuffer;
    RefPtr<Sprite> m_sprite;
    bool m_matrixPushed = false;
};

} // namespace engine
