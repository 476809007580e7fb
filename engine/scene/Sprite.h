// Sprite: a textured rectangle, the node most pictures on screen are.
//
// A sprite shows a rectangle of a texture (its texture rect, in points with the origin at the
// texture's top-left, y down; optionally stored rotated a quarter turn clockwise, as atlases
// pack pictures). Its content size is the untrimmed size of what it shows; a trimmed frame is
// placed at its offset inside that box. Flips mirror the picture inside the content box
// without moving the node. Colour and opacity tint the picture through the vertex colour,
// premultiplied when the texture is (every texture the engine loads). The default blend
// function matches the texture: (one, one minus source alpha) for premultiplied textures,
// (source alpha, one minus source alpha) otherwise; setTexture() resets it, setBlendFunc()
// overrides it.
//
// draw() submits one quad through the renderer with getShaderProgram() (the textured,
// vertex-coloured program unless somebody swapped it, as clip nodes do for their masks), so
// consecutive sprites of one texture batch into one draw call. A sprite without a texture
// draws nothing. The sprite retains its texture. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

class Sprite : public NodeRGBA {
public:
    // An empty sprite (no texture): a container that draws nothing itself.
    static Sprite* create();
    // The image file through the texture cache; nullptr (logged) when it does not load.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Through the sprite-frame cache (which falls back to an image file of that name).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // --- texture and rect ---
    // Changes the texture, keeping the rect (the rect of an empty sprite becomes the whole
    // texture); resets the blend function and opacity-modifies-colour to suit the texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // The content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    // The content size becomes `untrimmedSize`; the rect is placed at the frame offset.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Shows the frame: its texture, rect, rotation, offset and original size.
    virtual void setDisplayFrame(SpriteFrame* frame);
    // True when the sprite shows exactly this frame's texture and rect.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame (autoreleased) describing what the sprite shows.
    SpriteFrame* displayFrame() const;
    // The trimmed picture's position inside the content box (bottom-left corner, points).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    // --- flips ---
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    // --- blending ---
    void setBlendFunc(BlendFunc blend) { m_blendFunc = blend; }
    BlendFunc getBlendFunc() const { return m_blendFunc; }

    // --- drawing ---
    void draw() override;
    // The quad as it will be submitted (node space, colours of the displayed colour/opacity).
    Quad currentQuad() const;

protected:
    Sprite() = default;
    // Recomputes vertex positions and texture coordinates after a rect, flip or texture change.
    void updateQuad();

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_unflippedOffsetPositionFromCenter;
    Vec2 m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
    Quad m_quad;
};

} // namespace engine
