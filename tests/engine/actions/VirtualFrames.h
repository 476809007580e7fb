// Test helper: steps a scheduler and an action manager in virtual time, frame by frame, in
// the order the director uses (timers, then actions), with dt = 1/60 s exactly.
#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"

#include <functional>

namespace testing_support {

constexpr float frameDt = 1.0f / 60;

class VirtualFrames {
public:
    VirtualFrames(engine::Scheduler* scheduler, engine::ActionManager* actions)
        : m_scheduler(scheduler), m_actions(actions) {}

    // One frame; returns its number (the first frame is 1).
    int step() {
        ++m_frame;
        if (m_scheduler)
            m_scheduler->update(frameDt);
        if (m_actions)
            m_actions->update(frameDt);
        return m_frame;
    }

    // `count` frames; `afterEach(frame)` runs after each one.
    void step(int count, const std::function<void(int frame)>& afterEach = {}) {
        for (int i = 0; i < count; ++i) {
            const int frame = step();
            if (afterEach)
                afterEach(frame);
        }
    }

    int frame() const { return m_frame; }

private:
    engine::Scheduler* m_scheduler;
    engine::ActionManager* m_actions;
    int m_frame = 0;
};

} // namespace testing_support
