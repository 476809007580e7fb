// Action: something a node does over time (move, fade, a sequence...). An action is started
// on a target node by the action manager, stepped every frame with dt, and stopped when done.
// Interval actions map elapsed time to a progress t in [0, 1] and call update(t).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int invalidTag = -1;

    // Called by the action manager when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // One frame of dt seconds.
    virtual void step(float dt);
    // Progress t in [0, 1].
    virtual void update(float t);
    // A fresh copy, autoreleased (actions are not shared between targets while running).
    virtual Action* clone() const = 0;
    // The reverse action (autoreleased) where one exists, else nullptr.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return m_target; }
    // The node the action was started on (a targeted action may point `target` elsewhere).
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    // True while the run numbered `run` (a value of m_runs taken before calling out) goes
    // on: a call-back may stop or restart this action from inside its own update.
    bool isStillRunning(unsigned long run) const { return m_target && m_runs == run; }

    Node* m_target = nullptr; // not retained: the action manager keeps the target alive
    Node* m_originalTarget = nullptr;
    int m_tag = invalidTag;
    unsigned long m_runs = 0; // startWithTarget counts the runs
};

// An action with a duration; t = elapsed / duration. Interval actions (ActionInterval.h) and
// instant actions (ActionInstant.h) are the two kinds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float m_duration = 0;
};

} // namespace engine
