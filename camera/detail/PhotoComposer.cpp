#include "camera/detail/PhotoComposer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace camera_detail {
namespace {

constexpr const char* kTag = "CameraCaptureScene";

// A sprite of the photo's centred square, anchored at its bottom-left corner and scaled to
// fill `side` pixels.
engine::RefPtr<engine::Sprite> squareSprite(engine::Texture2D* photo, int side) {
    const engine::Rect square = centredSquare(photo->getContentSize());
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(photo, square);
    if (!sprite || square.size.width <= 0)
        return nullptr;
    sprite->setAnchorPoint(engine::Vec2::zero());
    sprite->setPosition(engine::Vec2::zero());
    sprite->setScale(static_cast<float>(side) / square.size.width);
    return sprite;
}

// Draws `sprites` in order into a new `side` x `side` target and reads it back.
std::unique_ptr<engine::Image> drawInto(int side, const TargetMaker& makeTarget,
                                        std::initializer_list<engine::Sprite*> sprites) {
    engine::RefPtr<engine::RenderTexture> target = makeTarget(side);
    if (!target)
        return nullptr;
    target->beginWithClear(0, 0, 0, 1);
    for (engine::Sprite* sprite : sprites)
        if (sprite)
            sprite->visit();
    target->end();
    return target->newImage();
}

} // namespace

engine::Rect centredSquare(const engine::Size& size) {
    const float side = std::min(size.width, size.height);
    return engine::Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
}

engine::RenderTexture* makeRenderTarget(int side) {
    return engine::RenderTexture::create(side, side);
}

std::unique_ptr<engine::Image> drawPhotoSquare(engine::Texture2D* photo, int side,
                                               const TargetMaker& makeTarget) {
    if (!photo)
        return nullptr;
    engine::RefPtr<engine::Sprite> sprite = squareSprite(photo, side);
    return sprite ? drawInto(side, makeTarget, {sprite.get()}) : nullptr;
}

std::vector<int> mergeSides(int photoSquareSide) {
    std::vector<int> sides;
    for (int side = std::min(photoSquareSide, kMaxMergeSide); side >= kMinMergeSide;
         side = side * 3 / 4)
        sides.push_back(side);
    return sides;
}

std::unique_ptr<engine::Image> mergePhoto(engine::Texture2D* photo,
                                          const CharacterPlacement& character, int& side,
                                          const TargetMaker& makeTarget) {
    side = 0;
    if (!photo || character.previewSide <= 0)
        return nullptr;
    const int square = static_cast<int>(centredSquare(photo->getContentSize()).size.width);
    for (int tried : mergeSides(square)) {
        // Merged pixels per preview point.
        const float k = static_cast<float>(tried) / character.previewSide;
        engine::RefPtr<engine::Sprite> photoSprite = squareSprite(photo, tried);
        engine::RefPtr<engine::Sprite> copy;
        if (character.texture) {
            copy = engine::Sprite::createWithTexture(character.texture);
            if (copy) {
                copy->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                copy->setScale(k * character.scale);
                copy->setPosition(engine::Vec2(character.centre.x * k, character.centre.y * k));
            }
        }
        if (std::unique_ptr<engine::Image> image =
                drawInto(tried, makeTarget, {photoSprite.get(), copy.get()})) {
            side = tried;
            return image;
        }
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "no %d x %d picture for the merged photo: trying smaller", tried, tried);
    }
    return nullptr;
}

} // namespace camera_detail
