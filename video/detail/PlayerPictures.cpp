// The countdown and lock pictures.
#include "video/detail/PlayerPictures.h"

#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace playerpictures {

// Chooses the lock button's picture from two flags, and puts a picture file on a sprite through
// the texture cache.
const char* lockPicture(bool locked, bool held) {
    if (held)
        return locked ? kLockSelected : kUnlockSelected;
    return locked ? kLockNormal : kUnlockNormal;
}

bool showPicture(engine::Sprite* sprite, const std::string& file) {
    if (!sprite)
        return false;
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
    if (!texture) {
        engine::logPrint(engine::LogPriority::Debug, "MoviePlayerScene", "no picture %s",
                         file.c_str());
        return false;
    }
    sprite->setTexture(texture);
    // The rectangle follows the new texture's size, so a picture of another size than the last one
    // is shown whole.
    const engine::Size size = texture->getContentSize();
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    return true;
}

} // namespace playerpictures
