/*
 * Builds frames that pair a texture with a rectangle and trim data. The factories funnel into the
 * five-argument createWithTexture, which allocates a frame, runs initWithTexture on it and returns
 * it autoreleased, so a caller that wants to keep the frame must retain it. A missing texture
 * gives nullptr, never a half-filled frame.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    ENGINE_FAIL_IF(!texture, nullptr, "sprite frame: no texture (did the image load?)");
    // The null check has to come first, because the texture's size supplies the rectangle.
    return createWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Zero offset with an original size equal to the rectangle describes an untrimmed picture.
    return createWithTexture(texture, rect, false, Vec2::zero(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->release();
        return nullptr;
    }
    return static_cast<SpriteFrame*>(frame->autorelease());
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    // A failed load passes null on, and createWithTexture turns it into nullptr.
    return createWithTexture(TextureCache::getInstance().addImage(file));
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    ENGINE_FAIL_IF(!texture, nullptr, "sprite frame: cannot load '%s'", file.c_str());
    return createWithTexture(texture, rect);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
    ENGINE_FAIL_IF(!texture, false, "sprite frame: no texture (did the image load?)");
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

} // namespace engine
