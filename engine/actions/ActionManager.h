// ActionManager: runs the actions of every node, stepped by the director once per frame
// (after the scheduler).
//
// It retains each running action and its target until the action is done or removed; an
// action that finishes is stopped and released in the step that finished it. Actions of one
// target run in the order they were added, targets in the order they got their first action.
// Actions added or removed while the manager steps (from an action's own update or a
// call-back) are handled safely: a removed action, or every action of a removed target, is
// not stepped again, not even later in the same step; an added one takes its first step in
// the next frame. An action started between frames (a touch, a scene change) takes its first
// step in the next frame with that frame's whole dt, so a 0.3 s action run before frame 1
// ends in frame 18 at 60 frames per second. One started by a timer callback starts at the
// time the timer fired: it also waits for the next frame instead of stepping in the frame
// whose timer phase started it. Render thread only.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (startWithTarget) and retains both. `paused`
    // applies when the target has no actions yet; otherwise the target keeps its current
    // paused state. Refused (logged) when the action is already running somewhere.
    void addAction(Action* action, Node* target, bool paused);
    // Removing stops the action (it forgets its target) and releases it.
    void removeAction(Action* action);
    // The first action of `target` with `tag`, in the order they were added.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    // Targets that have at least one action.
    size_t numberOfTargets() const;

    // A paused target's actions keep their progress; a target with no actions has no paused
    // state to keep.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // One step of dt seconds for every running action of every target that is not paused.
    // A step started from inside an action is refused (logged).
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
