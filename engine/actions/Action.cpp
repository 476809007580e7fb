/*
 * Gives actions their base behaviour: remembering the target, counting runs, and being done at
 * once with empty steps.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
    ++m_runs;
}

void Action::stop() {
    m_target = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::step(float dt) {
    (void)dt;
}

void Action::update(float t) {
    (void)t;
}

} // namespace engine
