// Actions made of actions: Sequence (one after another), Spawn (together), Repeat (n times),
// RepeatForever (until stopped) and TargetedAction (an action run on another node).
//
// A composite retains its inner actions; it starts, updates and stops them itself, on its
// own target. Every inner action is started once per run, gets update(1) exactly when its
// time is reached (however long the step: a long step runs every action it passes over, in
// order, so each call-back fires exactly once), and is stopped after that. Instant actions
// in a sequence run at the moment the actions before them end. When a call-back stops the
// composite from inside (stopAllActions, removal of the node), nothing after it runs.
//
// An ease around a composite may overshoot (progress above 1 or below 0, as back eases do):
// the overshoot carries into the action that is running at the time (the last action of a
// sequence, the last run of a repeat, the longest actions of a spawn), which goes past its
// end and back. Otherwise time in a composite only moves forward: actions that have ended do
// not restart when the progress comes back.
//
// Every create() returns an autoreleased action (nullptr, logged, when an inner action is
// null); clone() and reverse() too. Render thread only.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Any number of actions, instant ones included (none: a sequence of duration 0).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; nullptr when one has no reverse.
    Sequence* reverse() const override;
    size_t size() const { return m_actions.size(); }

protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_ends; // the time at which each action ends
    size_t m_current = 0;       // the first action that has not ended
    bool m_currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // Each action reversed; nullptr when one has no reverse.
    Spawn* reverse() const override;

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_running; // started and not yet stopped, per action
};

// Runs an action `times` times in a row (0: not at all).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    unsigned getTimes() const { return m_times; }
    // Runs completed in the current run of the repeat.
    unsigned getCompleted() const { return m_completed; }

protected:
    Repeat() = default;
    bool initWithAction(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 0;
    unsigned m_completed = 0;
    bool m_innerStarted = false;
};

// Runs an interval action again and again until the action is removed. Time left over when
// a run ends carries into the next one, so runs stay on their grid; a long step completes
// every run it passes over. An inner action of duration 0 runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    // Runs completed since the action started.
    unsigned long getCompleted() const { return m_completed; }

protected:
    RepeatForever() = default;

    RefPtr<ActionInterval> m_inner;
    unsigned long m_completed = 0;
};

// Runs `action` on `target` (retained) instead of on the node the targeted action runs on;
// for example, one step of a sequence on a parent that animates a child.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    TargetedAction* clone() const override;
    // The reversed action on the same node; nullptr when the action has no reverse.
    TargetedAction* reverse() const override;
    Node* getForcedTarget() const { return m_forcedTarget.get(); }

protected:
    TargetedAction();
    ~TargetedAction() override;

    RefPtr<Node> m_forcedTarget;
    RefPtr<FiniteTimeAction> m_inner;
    bool m_innerRunning = false;
};

} // namespace engine
