// Nodes run their actions and timers through the director's action manager and scheduler:
// paused while the node is not running, resumed on enter, paused on exit, gone on clean-up.
#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "tests/engine/actions/VirtualFrames.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class NodeActionsTest : public ::testing::Test {
protected:
    // The action manager and scheduler belong to the shared director, so whatever a test leaves
    // running would carry over into the next one. Cleaning up while the node is still held removes
    // its actions and timers first, and only then is the reference dropped.
    void TearDown() override {
        node->cleanup();
        node.reset();
    }
    // Declared first, so the pool exists before `Node::create()` runs and is destroyed after the
    // other members.
    ScopedAutoreleasePool pool;
    testing_support::VirtualFrames frames{Director::getInstance()->getScheduler(),
                                          Director::getInstance()->getActionManager()};
    RefPtr<Node> node = Node::create();
};

TEST_F(NodeActionsTest, ActionsRunOnlyWhileTheNodeIsRunning) {
    node->runAction(MoveBy::create(0.1f, {12, 0}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Six frames are 0.1 s, the whole length of the move, so an unpaused action would already have
    // reached 12. After `onEnter`, three frames are half the duration and give 6.
    frames.step(6);
    EXPECT_EQ(node->getPositionX(), 0); // not running yet: paused
    node->onEnter();
    frames.step(3);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-4);
    node->onExit();
    frames.step(3);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-4);
    node->onEnter();
    frames.step(3);
    EXPECT_EQ(node->getPositionX(), 12);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(NodeActionsTest, TimersFollowTheNodeAndCleanupRemovesEverything) {
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, "once", 0.05f);
    node->schedule([&](float) { ++fired; }, "every", 0.5f);
    node->runAction(DelayTime::create(10));
    // Five frames are longer than the 0.05 s delay. Nothing fires, and the timer still needs its
    // own three frames after `onEnter`.
    frames.step(5);
    EXPECT_EQ(fired, 0);
    node->onEnter();
    frames.step(3);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_TRUE(node->isScheduled("every"));
    node->cleanup();
    EXPECT_FALSE(node->isScheduled("every"));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // One second would hold two more firings of the 0.5 s timer.
    frames.step(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(NodeActionsTest, StopActionByTagAndGetActionByTag) {
    node->onEnter();
    Action* action = node->runAction(DelayTime::create(1));
    action->setTag(4);
    EXPECT_EQ(node->getActionByTag(4), action);
    // No frame is stepped here, so the action disappears through the stop call and not by
    // finishing.
    node->stopActionByTag(4);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

} // namespace
