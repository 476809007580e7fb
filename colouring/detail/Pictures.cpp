/*
 * Swaps a sprite's picture, resetting the texture rectangle as well, because the one left from the
 * former picture could cut the new one.
 */
#include "colouring/detail/Pictures.h"

#include "engine/renderer/TextureCache.h"

namespace colouring_detail {

bool showWholePicture(engine::Sprite* sprite, const std::string& path) {
    if (!sprite)
        return false;
    engine::Texture2D* texture =
        path.empty() ? nullptr : engine::TextureCache::getInstance().addImage(path);
    sprite->setTexture(texture);
    if (!texture)
        return false;
    sprite->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
    return true;
}

} // namespace colouring_detail
