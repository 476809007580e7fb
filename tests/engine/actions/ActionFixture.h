// A fixture for action tests: a scheduler and an action manager of the test's own, stepped
// together in virtual time, an autorelease pool drained when the test ends, and a colour node
// to run actions on.
#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "tests/engine/actions/VirtualFrames.h"

#include <gtest/gtest.h>

namespace testing_support {

class ActionFixture : public ::testing::Test {
protected:
    // Runs `action` on `target` (the fixture's node by default), not paused.
    template <typename T>
    T* run(T* action, engine::Node* target = nullptr) {
        manager.addAction(action, target ? target : node.get(), false);
        return action;
    }
    size_t running(engine::Node* target = nullptr) const {
        return manager.numberOfRunningActionsInTarget(target ? target : node.get());
    }

    engine::ScopedAutoreleasePool pool;
    engine::Scheduler scheduler;
    engine::ActionManager manager;
    VirtualFrames frames{&scheduler, &manager};
    engine::RefPtr<engine::NodeRGBA> node = engine::NodeRGBA::create();
};

} // namespace testing_support
