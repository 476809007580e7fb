// SpriteFrame: a picture inside a texture, the unit sprites display.
//
// A frame names a texture, the rectangle of the picture in it (in points, origin at the top-left
// of the texture, y down, as atlas tools write them), whether the picture is stored rotated a
// quarter turn clockwise, and how it was trimmed: `offset` is the trimmed picture's centre
// relative to the centre of the untrimmed picture (y up), `originalSize` the untrimmed size.
// Frames retain their texture. Render thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/Texture2D.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // The texture named by an image file, through the texture cache; nullptr when it fails.
    static SpriteFrame* create(const std::string& file);
    static SpriteFrame* create(const std::string& file, const Rect& rect);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Vec2& getOffset() const { return m_offset; }
    void setOffset(const Vec2& offset) { m_offset = offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace engine
