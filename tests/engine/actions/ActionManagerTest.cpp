#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "tests/engine/actions/ActionFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using testing_support::ActionFixture;

class ActionManagerTest : public ActionFixture {};

TEST_F(ActionManagerTest, KeepsActionAndTargetAliveUntilTheActionEnds) {
    const long before = Node::liveNodeCount();
    Action* move = nullptr;
    {
        ScopedAutoreleasePool inner; // nobody but the manager holds them after this scope
        NodeRGBA* lonely = NodeRGBA::create();
        move = MoveBy::create(0.1f, {1, 0});
        run(move, lonely);
    }
    EXPECT_EQ(Node::liveNodeCount(), before + 1);
    EXPECT_EQ(move->getReferenceCount(), 1u);
    EXPECT_EQ(manager.numberOfTargets(), 1u);
    frames.step(6); // the move ends: stopped and released, and its target with it
    EXPECT_EQ(Node::liveNodeCount(), before);
    EXPECT_EQ(manager.numberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, ActionRemovingItselfFromItsCallBackStopsThere) {
    Sequence* sequence = nullptr;
    int calls = 0;
    sequence =
        run(Sequence::create({CallFunc::create([&] {
                                  ++calls;
                                  manager.removeAction(sequence);
                              }),
                              MoveBy::create(0.1f, {50, 0}), CallFunc::create([&] { ++calls; })}));
    RefPtr<Sequence> keep(sequence);
    frames.step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)); // the move after the call-back never ran
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(sequence->getTarget(), nullptr); // stopped
}

TEST_F(ActionManagerTest, TargetRemovedMidStepIsNotSteppedAgain) {
    RefPtr<NodeRGBA> other = NodeRGBA::create();
    int laterSteps = 0;
    // The call-back of the first action removes every action of both targets; the move of
    // this node (after it in the list) and the one of the other node (a later target) must
    // not be stepped, in this frame or later.
    run(CallFunc::create([&] {
        manager.removeAllActionsFromTarget(node.get());
        manager.removeAllActionsFromTarget(other.get());
    }));
    run(Sequence::create({CallFunc::create([&] { ++laterSteps; }), DelayTime::create(1)}));
    run(Sequence::create({CallFunc::create([&] { ++laterSteps; }), DelayTime::create(1)}),
        other.get());
    frames.step(3);
    EXPECT_EQ(laterSteps, 0);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(running(other.get()), 0u);
    EXPECT_EQ(manager.numberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, CallBackThatStopsItsOwnLastlyHeldNode) {
    const long before = Node::liveNodeCount();
    bool movedAfterCleanup = false;
    {
        ScopedAutoreleasePool inner;
        NodeRGBA* doomed = NodeRGBA::create();
        run(Spawn::create({CallFuncN::create([&](Node* n) {
                               // Stops all its actions: the manager held the last reference.
                               manager.removeAllActionsFromTarget(n);
                               n->setPosition(1, 1); // still alive through the step
                           }),
                           MoveTo::create(1, {100, 100})}),
            doomed);
        run(CallFunc::create([&] { movedAfterCleanup = true; }), doomed);
    }
    frames.step(2);
    EXPECT_FALSE(movedAfterCleanup);
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(ActionManagerTest, ActionAddedDuringAStepStartsInTheNextFrame) {
    MoveBy* added = nullptr;
    run(CallFunc::create([&] { added = run(MoveBy::create(0.05f, {3, 0})); }));
    frames.step(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(node->getPositionX(), 0); // not stepped in the frame that added it
    frames.step(2);
    EXPECT_EQ(running(), 1u);
    frames.step(1);
    EXPECT_EQ(node->getPositionX(), 3); // three frames of 1/60 s: 0.05 s
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionManagerTest, ActionStartedByATimerStartsAtTheTimersTime) {
    // A timer at 0.5 s starts a 0.3 s fade: the fade ends at 0.8 s (frame 48), as if it had
    // started exactly when the timer fired.
    int zeroFrame = 0;
    scheduler.schedule([&](float) { run(FadeOut::create(0.3f)); }, this, 0, 0, 0.5f, false,
                       "start");
    frames.step(60, [&](int frame) {
        if (!zeroFrame && node->getOpacity() == 0)
            zeroFrame = frame;
        if (frame == 30) {
            EXPECT_EQ(node->getOpacity(), 255) << "stepped in the timer's own frame";
        }
    });
    EXPECT_EQ(zeroFrame, 48);
}

TEST_F(ActionManagerTest, PausedTargetKeepsItsProgress) {
    run(MoveBy::create(0.5f, {30, 0}));
    frames.step(10);
    manager.pauseTarget(node.get());
    EXPECT_TRUE(manager.isTargetPaused(node.get()));
    frames.step(20);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
    manager.resumeTarget(node.get());
    frames.step(19);
    EXPECT_EQ(running(), 1u);
    frames.step(1);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionManagerTest, PausedFlagAppliesToTargetsWithoutActions) {
    manager.addAction(MoveBy::create(0.1f, {10, 0}), node.get(), true); // a node not running
    frames.step(6);
    EXPECT_EQ(node->getPositionX(), 0);
    // More actions join the paused target, whatever their flag says.
    manager.addAction(MoveBy::create(0.1f, {0, 10}), node.get(), false);
    frames.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    manager.resumeTarget(node.get());
    frames.step(6);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4); // the two moves add up
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
    Action* first = run(DelayTime::create(1));
    Action* second = run(DelayTime::create(1));
    Action* untagged = run(DelayTime::create(1));
    first->setTag(7);
    second->setTag(7);
    (void)untagged;
    EXPECT_EQ(manager.getActionByTag(7, node.get()), first);
    manager.removeActionByTag(7, node.get());
    EXPECT_EQ(manager.getActionByTag(7, node.get()), second);
    EXPECT_EQ(running(), 2u);
    EXPECT_EQ(first->getTarget(), nullptr);
    EXPECT_EQ(manager.getActionByTag(3, node.get()), nullptr);
    manager.removeActionByTag(3, node.get());
    EXPECT_EQ(running(), 2u);
}

TEST_F(ActionManagerTest, MisuseIsRefusedAndLogged) {
    testing_support::LogCapture log;
    Action* move = run(MoveBy::create(1, {1, 0}));
    manager.addAction(move, node.get(), false); // already running
    EXPECT_EQ(running(), 1u);
    EXPECT_TRUE(log.containsFragment("already running"));
    manager.addAction(nullptr, node.get(), false);
    manager.addAction(DelayTime::create(1), nullptr, false);
    EXPECT_EQ(manager.numberOfTargets(), 1u);
    // A step from inside a step is refused; the outer one goes on.
    run(CallFunc::create([&] { manager.update(1); }));
    frames.step(1);
    EXPECT_TRUE(log.containsFragment("inside an action"));
    EXPECT_NEAR(node->getPositionX(), 1.0f / 60, 1e-5);
    // A finished action can be run again.
    Action* instant = run(Show::create());
    frames.step(1);
    run(instant);
    EXPECT_EQ(running(), 2u);
}

TEST_F(ActionManagerTest, RemoveAllActionsDuringAStep) {
    RefPtr<NodeRGBA> other = NodeRGBA::create();
    int later = 0;
    run(CallFunc::create([&] { manager.removeAllActions(); }));
    run(CallFunc::create([&] { ++later; }), other.get());
    frames.step(2);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(manager.numberOfTargets(), 0u);
}

} // namespace
