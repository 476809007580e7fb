/*
 * Plays a short effect over a pressed button and holds the button's action back until the effect's
 * timeline has run.
 */
#include "scenes/MenuEffect.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoScene.h"

namespace scenes {

bool playMenuEffect(LumoScene* scene, engine::Node* layer, engine::Node* button,
                    engine::RefPtr<engine::Node>& slot, std::function<void()> followUp,
                    const char* tag) {
    if (!scene || !layer || !button)
        return false;
    engine::Node* effect = scene->loadLayoutFile(kMenuEffectFile);
    engine::TimelineManager* timelines = effect ? engine::TimelineManager::of(effect) : nullptr;
    const int autoPlay = timelines ? timelines->getAutoPlayTimeline() : -1;
    // The -1 covers a missing layout or timeline manager, while index 0 is usable. Leaving here
    // keeps `slot` as it was.
    if (autoPlay < 0) {
        engine::logPrint(engine::LogPriority::Debug, tag, "no usable %s", kMenuEffectFile);
        return false;
    }
    if (slot)
        slot->removeFromParent();
    // The position is copied without conversion, so `layer` must share the coordinate space of the
    // button's parent.
    effect->setPosition(button->getPosition());
    layer->addChild(effect);
    slot = effect;
    // The callback holds `slot` by reference, so the caller's variable must outlive the running
    // effect.
    effect->runAction(engine::Sequence::create(
        {engine::DelayTime::create(timelines->getTimelineDuration(autoPlay)),
         engine::CallFunc::create([&slot, followUp = std::move(followUp)] {
             slot->removeFromParent();
             slot.reset();
             followUp();
         })}));
    return true;
}

} // namespace scenes
