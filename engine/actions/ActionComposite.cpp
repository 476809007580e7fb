/*
 * Builds actions out of other actions: in order, together, repeated, or aimed at another node. A
 * composite turns its own progress into its children's local progress and pairs each child's start
 * with a stop; RepeatForever instead passes on raw frame time. A child's update may call back and
 * stop or restart the composite, so the loops note m_runs before calling out and leave at once
 * when isStillRunning says that run is over. clone and reverse build a new composite from copied
 * or reversed children, so no running state carries over.
 */
#include "engine/actions/ActionComposite.h"

#include "engine/base/Create.h"
#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

using detail::reached;

namespace {

// The composite's time for progress t: exactly the duration at t = 1. An overshooting ease
// gives t above 1 or below 0; the time then lies past either end.
double timeAt(float t, float duration) {
    if (t == 1)
        return duration;
    return static_cast<double>(t) * duration;
}

// Progress of an action of `duration` that began at `start`, at time `now`; not clamped, so
// that an overshoot carries into the action.
float localProgress(double now, double start, float duration) {
    // An action without length counts as complete, which also avoids dividing by zero. One of 4 s
    // that began at 2 has progress 0.25 at time 3.
    if (duration <= 0)
        return 1;
    return static_cast<float>((now - start) / duration);
}

bool allPresent(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    for (const FiniteTimeAction* action : actions)
        ENGINE_FAIL_IF(!action, false, "%s: an action in the list is null (did its create() fail?)",
                       who);
    return true;
}

} // namespace

// --- Sequence ------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    return finishCreate(sequence, sequence->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions, "Sequence"))
        return false;
    // m_ends holds the running total, so a child spans from the previous entry to its own.
    // Durations 1, 0 and 2 give ends 1, 1 and 3. An empty list gives duration 0 and an update that
    // does nothing.
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        m_actions.emplace_back(action);
        end += action->getDuration();
        m_ends.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

// No child starts here. update starts each one when its turn comes, after the one before has
// reached its end and been stopped.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the current child can be running: update has already stopped the earlier ones, and
    // later ones have not started.
    if (m_currentStarted && m_current < m_actions.size())
        m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!m_target)
        return;
    const unsigned long run = m_runs;
    const double now = timeAt(t, m_duration);
    // One call may finish several children when a frame is long. With ends 1, 1 and 3 and the time
    // at 2, the first child gets update(1) and stops, the instant second one runs whole, and the
    // third starts at (2 - 1) / 2 = 0.5. m_current only grows, so if an ease moves back, the
    // current child gets a progress below 0 and finished ones stay finished.
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        const double start = m_current == 0 ? 0 : m_ends[m_current - 1];
        const bool last = m_current + 1 == m_actions.size();
        // While an ease overshoots past the end, the last action follows it and stays on.
        const bool overshooting = last && t > 1 && action->getDuration() > 0;
        if (!reached(now, m_ends[m_current]) || overshooting) {
            float local = localProgress(now, start, action->getDuration());
            // Keeps rounding from pushing a child past its end while others still follow it.
            if (!last && local > 1)
                local = 1;
            action->update(local);
            return;
        }
        // Brings the child exactly to its end, even when the frame jumped beyond it.
        action->update(1);
        // In that case stop() has already stopped the child. Going on would stop it a second time,
        // or advance m_current in the new run.
        if (!isStillRunning(run))
            return; // a call-back stopped (or restarted) the sequence
        action->stop();
        m_currentStarted = false;
        ++m_current;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

// Reverses both the order and each child: A, B becomes reversed B, reversed A. One child without a
// reverse makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        ENGINE_FAIL_IF(!back, nullptr, "Sequence::reverse: an action in it has no reverse");
        reversed.push_back(back);
    }
    return create(reversed);
}

// --- Spawn ---------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    return finishCreate(spawn, spawn->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions, "Spawn"))
        return false;
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    // One flag per child, at the same index as in m_actions.
    m_running.assign(m_actions.size(), false);
    return initWithDuration(longest);
}

// Unlike a sequence, all children start together, before the first update.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->startWithTarget(target);
        m_running[i] = true;
    }
}

// Children that ended early have their flag cleared, so they are not stopped twice.
void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_running[i])
            m_actions[i]->stop();
        m_running[i] = false;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!m_target)
        return;
    const unsigned long run = m_runs;
    const double now = timeAt(t, m_duration);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_running[i])
            continue;
        FiniteTimeAction* action = m_actions[i].get();
        const float duration = action->getDuration();
        if (duration <= 0) {
            // Instant (or empty): runs once, at the start, and is done.
            action->update(1);
            if (!isStillRunning(run))
                return;
            action->stop();
            m_running[i] = false;
            continue;
        }
        // The longest actions follow the spawn's progress, overshoot included, and are
        // stopped with the spawn; shorter ones end when their time is reached.
        const bool shorter = duration + detail::timeEpsilon < m_duration;
        const bool ends = shorter && reached(now, duration);
        // At t = 1 the children still running get exactly 1, free of the rounding a division could
        // leave.
        action->update(ends || t == 1 ? 1 : localProgress(now, 0, duration));
        if (!isStillRunning(run))
            return;
        if (ends) {
            action->stop();
            m_running[i] = false;
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const RefPtr<FiniteTimeAction>& action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

// The children keep their order, as they run together. Each reversed child still begins at time 0,
// so a short one runs in the first part of the spawn.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const RefPtr<FiniteTimeAction>& action : m_actions) {
        FiniteTimeAction* back = action->reverse();
        ENGINE_FAIL_IF(!back, nullptr, "Spawn::reverse: an action in it has no reverse");
        reversed.push_back(back);
    }
    return create(reversed);
}

// --- Repeat --------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat();
    return finishCreate(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    ENGINE_FAIL_IF(!action, false, "Repeat: the action is null (did its create() fail?)");
    m_inner = action;
    m_times = times;
    // The product is taken in double and rounded once. Zero times gives duration 0.
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerStarted = false;
    // With zero times the inner action is never started, and m_innerStarted keeps stop() away from
    // it. Later runs are started by update.
    if (m_times > 0) {
        m_inner->startWithTarget(target);
        m_innerStarted = true;
    }
}

void Repeat::stop() {
    if (m_innerStarted)
        m_inner->stop();
    m_innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!m_target)
        return;
    const unsigned long run = m_runs;
    const double now = timeAt(t, m_duration);
    const float each = m_inner->getDuration();
    // For four runs of 0.5 s, t = 0.6 gives the time 1.2: runs ending at 0.5 and 1.0 are
    // completed, and the third gets (1.2 - 1.0) / 0.5 = 0.4.
    while (m_completed < m_times) {
        if (!m_innerStarted) {
            m_inner->startWithTarget(m_target);
            m_innerStarted = true;
        }
        // Multiplied afresh for each run rather than added up, so rounding errors do not grow with
        // the count.
        const double start = static_cast<double>(each) * m_completed;
        const bool last = m_completed + 1 == m_times;
        // While an ease overshoots past the end, the last run follows it and stays on.
        const bool overshooting = last && t > 1 && each > 0;
        if (!reached(now, start + each) || overshooting) {
            float local = localProgress(now, start, each);
            if (!last && local > 1)
                local = 1;
            m_inner->update(local);
            return;
        }
        m_inner->update(1);
        // As in Sequence::update: after a stop or restart from inside, the inner action and the
        // counters no longer belong to this run.
        if (!isStillRunning(run))
            return;
        m_inner->stop();
        m_innerStarted = false;
        ++m_completed;
    }
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "Repeat::reverse: the repeated action has no reverse");
    return create(back, m_times);
}

// --- RepeatForever -------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    ENGINE_FAIL_IF(!action, nullptr, "RepeatForever: the action is null (did its create() fail?)");
    auto* repeat = new RepeatForever();
    repeat->m_inner = action;
    return finishCreate(repeat, true);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_completed = 0;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    // A set target means the inner action is started, so it must be stopped before Action::stop
    // clears the target. A second stop() leaves it alone.
    if (m_target)
        m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target)
        return;
    const unsigned long run = m_runs;
    const float each = m_inner->getDuration();
    m_inner->step(dt);
    if (!isStillRunning(run))
        return;
    // Without this branch the loop below might never end: subtracting a length of zero does not
    // shrink the time left.
    if (each <= detail::timeEpsilon) {
        // Nothing to carry over: one run per step.
        ++m_completed;
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        return;
    }
    while (m_inner->isDone()) {
        // Read before the restart, while the elapsed time still belongs to the finished run. A 0.5
        // s run with 0.6 s elapsed hands 0.1 s to the next, so the repeats do not drift from real
        // time. A long frame may complete several runs.
        const float left = m_inner->getElapsed() - each;
        ++m_completed;
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        m_inner->step(left); // the next run's share of this step (0 or less: its start)
        // Without this check, a stop made during the inner step could lead to a restart on a null
        // target.
        if (!isStillRunning(run))
            return;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "RepeatForever::reverse: the repeated action has no reverse");
    return create(back);
}

// --- TargetedAction ------------------------------------------------------------------------

TargetedAction::TargetedAction() = default;
TargetedAction::~TargetedAction() = default;

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    ENGINE_FAIL_IF(!target, nullptr, "TargetedAction: the target node is null");
    ENGINE_FAIL_IF(!action, nullptr, "TargetedAction: the action is null (did its create() fail?)");
    auto* targeted = new TargetedAction();
    targeted->m_forcedTarget = target;
    targeted->m_inner = action;
    // Taking the inner action's duration lets update pass t on unchanged, overshoot included.
    return finishCreate(targeted, targeted->initWithDuration(action->getDuration()));
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The action itself keeps the node it was started on as its target; only the inner one works
    // on the forced target.
    m_inner->startWithTarget(m_forcedTarget.get());
    m_innerRunning = true;
}

void TargetedAction::stop() {
    if (m_innerRunning)
        m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    // The flag makes an update before the start or after a stop do nothing.
    if (m_innerRunning)
        m_inner->update(t);
}

// The copy acts on the same node; only the inner action is duplicated. reverse keeps the node too.
TargetedAction* TargetedAction::clone() const {
    return create(m_forcedTarget.get(), m_inner->clone());
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "TargetedAction::reverse: the action has no reverse");
    return create(m_forcedTarget.get(), back);
}

} // namespace engine
