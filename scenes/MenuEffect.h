// The effect a menu button plays before it acts ("effect/menu_effect.ccbi"), shared by the
// album and the camera album.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>

class LumoScene;

namespace scenes {

inline constexpr const char* kMenuEffectFile = "effect/menu_effect.ccbi";

// Loads the effect through `scene`, plays it over `button` in `layer` and runs `followUp` once
// its auto-play timeline has run. Meanwhile `slot` holds the effect (the scenes ignore presses
// while it does); it is emptied before `followUp` runs. False, logged under `tag`, when the
// effect or its timeline is missing: nothing is played and `followUp` is not run.
bool playMenuEffect(LumoScene* scene, engine::Node* layer, engine::Node* button,
                    engine::RefPtr<engine::Node>& slot, std::function<void()> followUp,
                    const char* tag);

} // namespace scenes
