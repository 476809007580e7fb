// LumoCommandAction: an instant action that runs a command set on a scene, as a layout file's
// callback keyframe does when its timeline reaches it ("@play(star); removeself()").
//
// It is a call-back action (engine::CallFuncO) whose target is a LumoScene, whose function is
// the scene's onCallBackRunLumoCommand and whose stored object is the set (retained; may be
// null: the scene then reports the null set when the action runs). A copy runs the same set
// on the same scene.
//
// Ownership: the action reaches its scene through the scene's weak handle: it does not keep
// the scene alive (the scene's layout roots keep their timeline managers, which keep these
// actions) and does nothing once the scene is gone. Commands do not retain their nodes; an
// action that may run after the current call (a menu item's commands) keeps them with
// holdNodes(). Render thread only.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "framework/detail/SceneHandle.h"

#include <string>

class LumoCommandSet;
class LumoScene;

namespace engine {
class Node;
}

class LumoCommandAction : public engine::CallFuncO {
public:
    // An action running `set` on `scene`; autoreleased, or nullptr without a scene.
    static LumoCommandAction* create(LumoScene* scene, LumoCommandSet* set);
    // Parses `text` as a command set for `node`, hands every piece that fails to the scene's
    // showLog, then create(scene, set), also when no set came out.
    static LumoCommandAction* create(LumoScene* scene, const std::string& text, engine::Node* node);

    // --- in slot order ---
    // The same scene and set (and held nodes).
    LumoCommandAction* clone() const override;
    // The call-back step: the scene's onCallBackRunLumoCommand(set), when the scene lives.
    void execute() override;
    virtual bool initWithTarget(LumoScene* scene, LumoCommandSet* set);

    // The scene, or nullptr once it has been destroyed.
    LumoScene* getScene() const;
    LumoCommandSet* getCommandSet() const;
    // Keeps the node of every command of the set alive until the action is destroyed. Not
    // for actions held by a node's own timelines (that would keep the node alive forever).
    void holdNodes();
    size_t getHeldNodeCount() const { return m_heldNodes.size(); }

protected:
    LumoCommandAction() = default;

private:
    bool initWithHandle(lumo_detail::SceneHandle* handle, LumoCommandSet* set);

    engine::RefPtr<lumo_detail::SceneHandle> m_handle;
    engine::RefVector<engine::Node> m_heldNodes;
};
