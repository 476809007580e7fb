/*
 * Checks how composite actions divide time among their parts and when the call-backs inside them
 * fire. A typical test builds a tree of actions, hands it to the manager through run() and steps
 * virtual frames of 1/60 s, so that 0.5 s means 30 frames. Call-backs made by mark() append a name
 * and a frame number to one shared list, which is then compared with the expected order and
 * timing. Table tests reuse the fixture, so their loops clear that list and take a fresh node for
 * each case, while the frame counter runs on.
 */
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "tests/engine/actions/ActionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;
using testing_support::ActionFixture;

// The members are public because the factories of the overshoot table reach mark() through a
// CompositeActionTest reference, which protected access would not allow from the class that TEST_F
// derives.
class CompositeActionTest : public ActionFixture {
public:
    // A call-back that records the frame it ran in under `name`.
    CallFunc* mark(const std::string& name) {
        // The name is copied because the lambda runs after mark() has returned; the frame is read
        // when the call-back fires, not when it is made.
        return CallFunc::create([this, name] { marks.push_back({name, frames.frame()}); });
    }
    struct Mark {
        std::string name;
        int frame;
        bool operator==(const Mark& o) const { return name == o.name && frame == o.frame; }
    };
    std::vector<Mark> marks;
};

TEST_F(CompositeActionTest, SequenceRunsCallBacksOnceAtTheFrameTheirTurnComes) {
    // The move fills frames 1 to 30 and the delay 15 more, so "waited" is due in frame 45. Nothing
    // with a length follows it, so "right after" fires in that same frame.
    run(Sequence::create({MoveBy::create(0.5f, {100, 0}), mark("moved"), DelayTime::create(0.25f),
                          mark("waited"), mark("right after")}));
    Vec2 positionAtMark;
    frames.step(60, [&](int frame) {
        if (frame == 30)
            positionAtMark = node->getPosition();
    });
    const std::vector<Mark> expected = {{"moved", 30}, {"waited", 45}, {"right after", 45}};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(positionAtMark, Vec2(100, 0));
    EXPECT_EQ(running(), 0u);
}

TEST_F(CompositeActionTest, SequenceStartingWithInstantActionsRunsThemInTheFirstStep) {
    node->setVisible(false);
    // Place, Show and the mark take no time: one step passes through all three and starts the
    // fade, which still ends in frame 6 (0.1 s) as if they were not there.
    run(Sequence::create({Place::create({3, 4}), Show::create(), mark("shown"),
                          FadeOut::create(0.1f), Hide::create()}));
    frames.step(1);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(marks, (std::vector<Mark>{{"shown", 1}}));
    frames.step(5);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible()); // the hide comes in the frame the fade ends
    EXPECT_EQ(running(), 0u);
}

TEST_F(CompositeActionTest, OneLongStepRunsEveryPartInOrder) {
    run(Sequence::create({MoveBy::create(0.2f, {10, 0}), mark("a"), MoveBy::create(0.2f, {0, 5}),
                          mark("b"), Repeat::create(mark("r"), 3)}));
    manager.update(10.0f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 5));
    // One mark each for "a" and "b" and three from the repeat. The check is an ASSERT because the
    // indexing below would run past the end of a shorter list.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[0].name, "a");
    EXPECT_EQ(marks[1].name, "b");
    EXPECT_EQ(marks[4].name, "r");
    EXPECT_EQ(running(), 0u);
}

TEST_F(CompositeActionTest, EmptySequenceEndsInItsFirstStep) {
    // An empty list is legal and gives a sequence of length 0, unlike a list with a null part,
    // which create() refuses.
    Sequence* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getDuration(), 0);
    run(empty);
    frames.step(1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(CompositeActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    run(Spawn::create({MoveTo::create(0.5f, {100, 0}), FadeTo::create(0.25f, 0), mark("now")}));
    // At 0.25 s the fade is over while the move is half way, at 50; the spawn stays running until
    // the move ends in frame 30.
    frames.step(15);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(marks, (std::vector<Mark>{{"now", 1}}));
    frames.step(14);
    EXPECT_EQ(running(), 1u);
    frames.step(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(running(), 0u);
}

struct RepeatCase {
    const char* name;
    unsigned times;
    float each;
    // Counted from the start of the case, because the frame counter is not reset between cases.
    std::vector<int> expectedFrames; // frames of the call-back at the end of each run
    int doneFrame;
};

TEST_F(CompositeActionTest, RepeatCountsTable) {
    // A mark belongs to the frame in which its run ends. Runs of 0.01 s end at 0.01, 0.02 and 0.03
    // s; frame 1 reaches 0.0167 s and frame 2 reaches 0.0333 s, hence {1, 2, 2}. Starting each run
    // on a frame edge would give {1, 2, 3} instead.
    const RepeatCase cases[] = {
        {"three runs of 0.1 s", 3, 0.1f, {6, 12, 18}, 18},
        {"one run", 1, 0.5f, {30}, 30},
        {"no run", 0, 0.5f, {}, 1},
        {"four instant runs", 4, 0, {1, 1, 1, 1}, 1},
        {"runs shorter than a frame", 3, 0.01f, {1, 2, 2}, 2},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        marks.clear();
        RefPtr<NodeRGBA> target = NodeRGBA::create();
        Repeat* repeat =
            run(Repeat::create(Sequence::create({DelayTime::create(c.each), mark("run")}), c.times),
                target.get());
        RefPtr<Repeat> keep(repeat);
        int doneFrame = 0;
        const int start = frames.frame();
        frames.step(40, [&](int frame) {
            // Testing for zero keeps the first idle frame; otherwise later frames would overwrite
            // it, up to 40.
            if (!doneFrame && running(target.get()) == 0)
                doneFrame = frame - start;
        });
        std::vector<int> got;
        for (const Mark& m : marks)
            got.push_back(m.frame - start);
        EXPECT_EQ(got, c.expectedFrames);
        EXPECT_EQ(doneFrame, c.doneFrame);
        EXPECT_EQ(keep->getCompleted(), c.times);
    }
}

TEST_F(CompositeActionTest, RepeatedMoveAddsUpRunByRun) {
    run(Repeat::create(MoveBy::create(0.1f, {10, 0}), 4));
    // 9 frames are 0.15 s: one whole run and half of the next, 10 + 5 = 15. A run has to start
    // where the previous one left the node.
    frames.step(9);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3); // the second run is half way
    frames.step(15);
    EXPECT_EQ(node->getPositionX(), 40);
    EXPECT_EQ(running(), 0u);
}

TEST_F(CompositeActionTest, RepeatForeverRunsUntilStopped) {
    RepeatForever* forever =
        run(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), mark("tick")})));
    RefPtr<RepeatForever> keep(forever);
    frames.step(100);
    ASSERT_EQ(marks.size(), 6u); // frames 15, 30, ..., 90
    EXPECT_EQ(marks.back().frame, 90);
    EXPECT_EQ(forever->getCompleted(), 6u);
    EXPECT_EQ(running(), 1u);
    manager.removeAction(forever);
    frames.step(100);
    EXPECT_EQ(marks.size(), 6u);
    EXPECT_EQ(keep->getReferenceCount(), 2u); // ours and the pool's: the manager let go
    EXPECT_EQ(forever->getTarget(), nullptr);
}

TEST_F(CompositeActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    // 0.04 s does not divide a frame; the runs stay on the 0.04 s grid.
    RepeatForever* forever = run(RepeatForever::create(MoveBy::create(0.04f, {1, 0})));
    // A run lasts 2.4 frames. Restarted on a frame edge it would take 3, and only 20 runs would
    // fit into 60 frames; carrying the rest over gives 25.
    frames.step(60);
    EXPECT_EQ(forever->getCompleted(), 25u); // 1 s / 0.04 s
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    manager.update(0.2f); // a long step completes five more runs
    EXPECT_EQ(forever->getCompleted(), 30u);
}

TEST_F(CompositeActionTest, TargetedActionAfterAFadeAnimatesAnotherNode) {
    // A popup: the backdrop fades to half in 0.1 s, then the holder pops in with a back-out.
    RefPtr<NodeRGBA> holder = NodeRGBA::create();
    holder->setScale(0);
    node->setOpacity(0);
    run(Sequence::create(
        {FadeTo::create(0.1f, 128),
         TargetedAction::create(holder.get(), EaseBackOut::create(ScaleTo::create(0.3f, 1)))}));
    frames.step(6);
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_NEAR(holder->getScale(), 0, 1e-4); // the pop-in has just begun
    frames.step(1);
    EXPECT_GT(holder->getScale(), 0);
    frames.step(17);
    EXPECT_EQ(holder->getScale(), 1);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(running(holder.get()), 0u); // the holder itself never had an action
}

TEST_F(CompositeActionTest, TargetedActionReverseStaysOnItsNode) {
    RefPtr<NodeRGBA> other = NodeRGBA::create();
    TargetedAction* there = TargetedAction::create(other.get(), MoveBy::create(0.1f, {5, 0}));
    run(Sequence::create({there, there->reverse()}));
    frames.step(6);
    EXPECT_EQ(other->getPositionX(), 5);
    frames.step(6);
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(CompositeActionTest, TargetedActionKeepsItsNodeAlive) {
    const long before = Node::liveNodeCount();
    TargetedAction* targeted = nullptr;
    {
        // When this scope closes, the pool drops the references left by the create() calls. The
        // retain() then keeps the action alive, and the action keeps the node.
        ScopedAutoreleasePool inner;
        targeted = TargetedAction::create(NodeRGBA::create(), Show::create());
        targeted->retain();
    }
    EXPECT_EQ(Node::liveNodeCount(), before + 1);
    targeted->release();
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(CompositeActionTest, CallBackVariantsGetNodeAndObject) {
    Node* seen = nullptr;
    RefPtr<Node> object = Node::create();
    // This has to come before the actions are made, or it would let go of them before run() could
    // hold them. The fixture's node survives because a RefPtr holds it.
    pool.pool().drain(); // from here on only `object` holds it
    const unsigned refsBefore = object->getReferenceCount();
    Ref* seenObject = nullptr;
    run(Sequence::create({CallFuncN::create([&](Node* n) { seen = n; }),
                          CallFuncO::create([&](Ref* o) { seenObject = o; }, object.get())}));
    EXPECT_EQ(object->getReferenceCount(), refsBefore + 1); // retained by the call-back
    frames.step(1);
    EXPECT_EQ(seen, node.get());
    EXPECT_EQ(seenObject, object.get());
    pool.pool().drain(); // the pool lets go of the finished actions
    EXPECT_EQ(object->getReferenceCount(), refsBefore);
}

struct OvershootCase {
    const char* name;
    std::function<ActionInterval*(CompositeActionTest&)> make;
};

TEST_F(CompositeActionTest, OvershootCarriesIntoTheRunningPartAndCallBacksFireOnce) {
    // Each wraps a 0.3 s scale from 0 to 1 (the pop-in of a popup) in some composite, under
    // a back-out ease: the scale must go past 1 and settle on it, and the call-back inside
    // must run exactly once.
    const OvershootCase cases[] = {
        {"sequence",
         [](CompositeActionTest& t) {
             // The call-back takes no time, so the scale fills the whole 0.3 s, and progress
             // beyond 1 must be passed on to it rather than cut off at the part's end.
             return Sequence::create({t.mark("cb"), ScaleTo::create(0.3f, 1)});
         }},
        {"spawn",
         [](CompositeActionTest& t) {
             return Spawn::create(
                 {ScaleTo::create(0.3f, 1), t.mark("cb"), FadeTo::create(0.1f, 0)});
         }},
        {"repeat",
         [](CompositeActionTest& t) {
             // Here the overshoot crosses two levels, from the sequence to the repeat and from
             // there to its single run, without counting as another run.
             return Sequence::create({t.mark("cb"), Repeat::create(ScaleTo::create(0.3f, 1), 1)});
         }},
    };
    for (const OvershootCase& c : cases) {
        SCOPED_TRACE(c.name);
        marks.clear();
        RefPtr<NodeRGBA> target = NodeRGBA::create();
        target->setScale(0);
        run(EaseBackOut::create(c.make(*this)), target.get());
        float peak = 0;
        frames.step(18, [&](int) { peak = std::max(peak, target->getScale()); });
        EXPECT_GT(peak, 1.05f);
        EXPECT_EQ(target->getScale(), 1);
        EXPECT_EQ(marks.size(), 1u);
        EXPECT_EQ(running(target.get()), 0u);
    }
}

TEST_F(CompositeActionTest, BackInPullsTheFirstPartBelowItsStart) {
    run(EaseBackIn::create(Sequence::create({MoveBy::create(0.3f, {100, 0}), mark("end")})));
    float lowest = 0;
    // Starting at 0, the minimum records only motion to the left of the start, which appears when
    // the ease yields negative progress and the sequence hands it to its first part.
    frames.step(18, [&](int) { lowest = std::min(lowest, node->getPositionX()); });
    EXPECT_LT(lowest, -5); // about 10 % of the way, backwards
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(CompositeActionTest, SequenceReverseRunsBackwards) {
    run(Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.2f, {0, 10})}));
    frames.step(18);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    Sequence* forward =
        Sequence::create({MoveBy::create(0.1f, {10, 0}), DelayTime::create(0.1f), Show::create()});
    // The order is turned round and the parts are reversed: a hide, the 0.1 s delay, then a move
    // by (-10, 0). Its 0.2 s take 12 frames and bring the node from (10, 10) to (0, 10).
    Sequence* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_FLOAT_EQ(backward->getDuration(), forward->getDuration());
    run(Sequence::create({Hide::create(), backward}));
    frames.step(12);
    EXPECT_EQ(node->getPosition(), Vec2(0, 10));
    EXPECT_FALSE(node->isVisible()); // the reversed show is a hide, run first
    // A MoveTo has no reverse, and one such part makes the whole sequence return null instead of a
    // partial reverse.
    EXPECT_EQ(Sequence::create({MoveTo::create(1, {})})->reverse(), nullptr);
}

TEST_F(CompositeActionTest, ClonedCompositesAreIndependent) {
    Sequence* original = Sequence::create({MoveBy::create(0.1f, {10, 0}), mark("done")});
    RefPtr<NodeRGBA> other = NodeRGBA::create();
    run(original);
    // The clone has its own progress and target, but its call-back writes to the same list, hence
    // two marks at the end.
    run(original->clone(), other.get());
    frames.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_EQ(marks.size(), 2u);
}

} // namespace
