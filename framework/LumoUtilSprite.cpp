// LumoUtil: resized copies of sprites through a render texture.
#include "framework/LumoUtil.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

engine::Sprite* LumoUtil::newResizedSprite(engine::Sprite* source, int width, int height) {
    if (!source)
        return nullptr;
    engine::RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(width, height);
    if (!target) {
        engine::logPrint(engine::LogPriority::Debug, "LumoUtil",
                         "newResizedSprite: no %d x %d render texture", width, height);
        return nullptr;
    }

    // A stand-in showing the same frame, so the source keeps its own place, transform and
    // parent while the frame is drawn filling the target.
    target->beginWithClear(0, 0, 0, 0);
    if (source->getTexture()) {
        engine::RefPtr<engine::Sprite> frame =
            engine::Sprite::createWithSpriteFrame(source->displayFrame());
        const engine::Size size = frame ? frame->getContentSize() : engine::Size();
        if (frame && size.width > 0 && size.height > 0) {
            frame->setAnchorPoint(engine::Vec2::zero());
            frame->setPosition(engine::Vec2::zero());
            frame->setScaleX(static_cast<float>(width) / size.width);
            frame->setScaleY(static_cast<float>(height) / size.height);
            frame->visit();
        }
    }
    target->end();

    // Detach the render texture's sprite: it keeps the texture alive on its own. Render-texture
    // sprites are flipped vertically to show GL's bottom-up rows upright; keep it so.
    engine::RefPtr<engine::Sprite> result = target->getSprite();
    target->setSprite(nullptr);
    result->setFlipY(true);
    result->setPosition(engine::Vec2::zero());
    result->retain(); // the caller's reference
    return result.get();
}
