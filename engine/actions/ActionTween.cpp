/*
 * Drives a float on the target through a delegate pointer that startWithTarget finds and stop
 * clears; outside that span update does nothing.
 */
#include "engine/actions/ActionTween.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* tween = new ActionTween();
    tween->m_key = key;
    tween->m_from = from;
    tween->m_to = to;
    return finishCreate(tween, tween->initWithDuration(duration));
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cross-cast between unrelated bases, so it needs the run-time type; a null target gives null.
    m_delegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (target && !m_delegate)
        logPrint(LogPriority::Warn, "engine",
                 "ActionTween \"%s\": the target does not implement ActionTweenDelegate",
                 m_key.c_str());
}

void ActionTween::stop() {
    m_delegate = nullptr;
    ActionInterval::stop();
}

void ActionTween::update(float t) {
    // The formula can miss m_to by rounding, hence the exact case; t beyond 1 extrapolates: 10 to
    // 20 at 1.1 gives 21.
    if (m_delegate)
        m_delegate->updateTweenAction(t == 1 ? m_to : m_from + (m_to - m_from) * t, m_key);
}

ActionTween* ActionTween::clone() const {
    return create(m_duration, m_key, m_from, m_to);
}

ActionTween* ActionTween::reverse() const {
    return create(m_duration, m_key, m_to, m_from);
}

} // namespace engine
