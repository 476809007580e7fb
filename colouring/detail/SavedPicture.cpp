/*
 * Draws up to four layers into an off-screen target and reads the result back into an image. The
 * border is loaded first, because its size sets the target's size and so the centre that the
 * layers share. The layers are then visited from bottom to top between beginWithClear and end, and
 * only after that are the pixels read. The painting and the border are required, while the paper
 * and the line art may be absent.
 */
#include "colouring/detail/SavedPicture.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace colouring_detail {

namespace {

constexpr const char* kTag = "GameDrawScene";

// A sprite of `picture` at `centre`, scaled, with premultiplied blending; nullptr (logged)
// when the picture does not load.
engine::RefPtr<engine::Sprite> pictureSprite(const std::string& picture, const engine::Vec2& centre,
                                             float scale) {
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create(picture));
    if (!sprite) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "the saved picture goes without \"%s\": it does not load",
                         picture.c_str());
        // Returns the null pointer, which composeSavedPicture skips when it draws the layers.
        return sprite;
    }
    sprite->setPosition(centre);
    sprite->setScale(scale);
    sprite->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
    return sprite;
}

} // namespace

bool composeSavedPicture(const SavedPictureParts& parts, engine::Image& out) {
    if (!parts.painting) {
        engine::logPrint(engine::LogPriority::Error, kTag, "nothing painted to save");
        return false;
    }
    engine::RefPtr<engine::Sprite> border(engine::Sprite::create(parts.borderPicture));
    if (!border) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "cannot save: the border \"%s\" is missing", parts.borderPicture.c_str());
        return false;
    }
    const engine::Size size = border->getContentSize();
    engine::RefPtr<engine::RenderTexture> target(
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    if (!target)
        return false; // logged by the render texture
    // With a 1000 x 800 border the centre is (500, 400), and a painting of the same size, scaled
    // to 700 x 560, leaves 150 pixels at each side and 120 above and below.
    const engine::Vec2 centre(static_cast<float>(target->pixelsWide()) * 0.5f,
                              static_cast<float>(target->pixelsHigh()) * 0.5f);
    border->setPosition(centre);
    border->setBlendFunc(engine::BlendFunc::alphaPremultiplied());

    engine::RefPtr<engine::Sprite> painting(engine::Sprite::createWithTexture(parts.painting));
    if (!painting)
        return false;
    painting->setPosition(centre);
    painting->setScale(kSavedPictureScale);
    painting->setFlipY(true);
    painting->setBlendFunc(engine::BlendFunc::alphaPremultiplied());

    // The order is the stacking order, bottom first: the line art must follow the painting to stay
    // visible over the colours. The array's references keep the sprites alive until the pass is
    // over.
    const engine::RefPtr<engine::Sprite> layers[] = {
        pictureSprite(parts.paperPicture, centre, kSavedPictureScale), painting,
        pictureSprite(parts.sketchPicture, centre, kSavedPictureScale), border};
    target->beginWithClear(0, 0, 0, 0);
    for (const auto& layer : layers)
        if (layer)
            layer->visit();
    target->end();
    return target->readImage(out);
}

} // namespace colouring_detail
