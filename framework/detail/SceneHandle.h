// A weak handle on a LumoScene: a small engine object that the scene owns and clears when it is
// destroyed. Actions that call back into a scene (LumoCommandAction) hold the handle instead of
// the scene, so they neither keep the scene alive (a scene's layout roots keep their timeline
// managers, which keep the callback actions: retaining the scene would close a cycle) nor call
// a scene that is gone. Render thread only.
#pragma once

#include "engine/base/Ref.h"

class LumoScene;

namespace lumo_detail {

class SceneHandle : public engine::Ref {
public:
    // A handle on `scene`, owned by the caller (one reference, not autoreleased).
    static SceneHandle* make(LumoScene* scene) { return new SceneHandle(scene); }

    // The scene, or nullptr once it has been destroyed.
    LumoScene* get() const { return m_scene; }
    void clear() { m_scene = nullptr; }

private:
    explicit SceneHandle(LumoScene* scene) : m_scene(scene) {}

    LumoScene* m_scene;
};

} // namespace lumo_detail
