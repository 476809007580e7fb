/*
 * Runs a command set on a scene that may be gone by then. Both create functions and clone end in
 * initWithHandle, which captures the scene's weak handle in the base class function and also
 * stores it in m_handle for execute, clone and getScene. When the action runs, runOnScene asks the
 * handle for the scene and does nothing if it gets null.
 */
#include "framework/LumoCommandAction.h"

#include "engine/base/Log.h"
#include "framework/LumoCommandSet.h"
#include "framework/LumoScene.h"

#include <vector>

namespace {

// The call-back through the weak handle: nothing once the scene is gone.
void runOnScene(lumo_detail::SceneHandle* handle, engine::Ref* set) {
    if (LumoScene* scene = handle->get()) {
        // A command may drop the last other reference to the scene, so this one keeps it alive
        // until the call-back returns.
        engine::RefPtr<LumoScene> keepAlive(scene);
        scene->onCallBackRunLumoCommand(set);
    }
}

} // namespace

LumoCommandAction* LumoCommandAction::create(LumoScene* scene, LumoCommandSet* set) {
    auto* action = new LumoCommandAction();
    if (!action->initWithTarget(scene, set)) {
        // The action is not in the autorelease pool yet, so the reference from new has to be given
        // up by hand.
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

LumoCommandAction* LumoCommandAction::create(LumoScene* scene, const std::string& text,
                                             engine::Node* node) {
    std::vector<std::string> errors;
    LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText(text, &errors, node);
    // A null scene is refused only later, by initWithTarget, so the log loop must be skipped for
    // it here.
    if (scene)
        for (const std::string& error : errors)
            scene->showLog(error);
    return create(scene, set);
}

bool LumoCommandAction::initWithTarget(LumoScene* scene, LumoCommandSet* set) {
    ENGINE_FAIL_IF(!scene, false, "LumoCommandAction: no scene to run the commands on");
    return initWithHandle(scene->getHandle(), set);
}

bool LumoCommandAction::initWithHandle(lumo_detail::SceneHandle* handle, LumoCommandSet* set) {
    // The lambda captures this counted reference by value, so the handle lives as long as the
    // stored function does, independently of m_handle.
    engine::RefPtr<lumo_detail::SceneHandle> keep(handle);
    if (!initWithFunction([keep](engine::Ref* object) { runOnScene(keep, object); }, set))
        return false;
    m_handle = handle;
    return true;
}

LumoCommandAction* LumoCommandAction::clone() const {
    auto* copy = new LumoCommandAction();
    // Copying goes through the handle, not the scene, so an action can still be cloned after its
    // scene has gone; initWithTarget would refuse the null scene.
    if (!copy->initWithHandle(m_handle, getCommandSet())) {
        copy->release();
        return nullptr;
    }
    for (const auto& node : m_heldNodes)
        copy->m_heldNodes.pushBack(node.get());
    copy->autorelease();
    return copy;
}

void LumoCommandAction::execute() {
    // The scene may stop this action and drop the last reference to the set elsewhere.
    engine::RefPtr<engine::Ref> set = getObject();
    if (m_handle)
        runOnScene(m_handle, set);
}

LumoScene* LumoCommandAction::getScene() const {
    return m_handle ? m_handle->get() : nullptr;
}

LumoCommandSet* LumoCommandAction::getCommandSet() const {
    // The base class stores a plain Ref, so the cast gives null both when there is no set and when
    // the object is of another type.
    return dynamic_cast<LumoCommandSet*>(getObject());
}

// Nodes are read at the time of the call, so a later setNode or added command is not covered until
// this is called again. Commands that share a node hold it once.
void LumoCommandAction::holdNodes() {
    const LumoCommandSet* set = getCommandSet();
    if (!set)
        return;
    for (const auto& command : set->getCommands())
        if (engine::Node* node = command->getNode())
            if (!m_heldNodes.contains(node))
                m_heldNodes.pushBack(node);
}
