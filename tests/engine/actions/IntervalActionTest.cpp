/*
 * Checks that actions with a length reach their end state in the right frame, follow their ease
 * curves on the way, and can be reversed and cloned. Most tests start an action on a node through
 * run(), step virtual frames of 1/60 s and read the node's properties back; the curve table calls
 * ease() directly, with no node or stepping. End values are often compared exactly, since the last
 * step must land on the target and not merely near it. Arguments that create() cannot use must
 * give null and a log line.
 */
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "tests/engine/actions/ActionFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;
using testing_support::ActionFixture;

class IntervalActionTest : public ActionFixture {};

// An action that must reach its end state in frame `endFrame` and not one frame before.
struct EndFrameCase {
    const char* name;
    // A factory rather than a ready action, so that the action is made only when its case runs.
    std::function<FiniteTimeAction*()> make;
    int endFrame;
    // Must hold at the end and in no earlier frame, so it compares exactly: the back-out scale
    // from 1 to 0.5 passes its goal on the way and would satisfy a loose test too soon.
    std::function<bool(const NodeRGBA&)> atEnd;
};

TEST_F(IntervalActionTest, EndStateIsReachedInExactlyTheRightFrame) {
    // The end frame is the length times 60: 0.3 s gives 18 and 0.25 s gives 15. In the sequence
    // the delay takes 6 frames and the move 12. An action of length 0 still needs one step, so its
    // end frame is 1.
    const EndFrameCase cases[] = {
        {"0.3 s fade out", [] { return FadeOut::create(0.3f); }, 18,
         [](const NodeRGBA& n) { return n.getOpacity() == 0; }},
        {"0.3 s fade to 0", [] { return FadeTo::create(0.3f, 0); }, 18,
         [](const NodeRGBA& n) { return n.getOpacity() == 0; }},
        {"0.5 s move to",
         [] {
             return MoveTo::create(0.5f, {100, -50});
         },
         30, [](const NodeRGBA& n) { return n.getPosition() == Vec2(100, -50); }},
        {"0.25 s move by",
         [] {
             return MoveBy::create(0.25f, {10, 20});
         },
         15, [](const NodeRGBA& n) { return n.getPosition() == Vec2(10, 20); }},
        {"1 s scale to", [] { return ScaleTo::create(1.0f, 3, 0.5f); }, 60,
         [](const NodeRGBA& n) { return n.getScaleX() == 3 && n.getScaleY() == 0.5f; }},
        {"0.1 s scale by", [] { return ScaleBy::create(0.1f, 2); }, 6,
         [](const NodeRGBA& n) { return n.getScaleX() == 2 && n.getScaleY() == 2; }},
        {"0.2 s rotate to", [] { return RotateTo::create(0.2f, 350); }, 12,
         [](const NodeRGBA& n) { return n.getRotation() == 350; }},
        {"0.2 s rotate by", [] { return RotateBy::create(0.2f, -90); }, 12,
         [](const NodeRGBA& n) { return n.getRotation() == -90; }},
        {"0.3 s tint",
         [] {
             return TintTo::create(0.3f, {255, 0, 10});
         },
         18,
         [](const NodeRGBA& n) {
             return n.getColor() == Color3B{255, 0, 10};
         }},
        {"zero-length move",
         [] {
             return MoveTo::create(0, {7, 7});
         },
         1, [](const NodeRGBA& n) { return n.getPosition() == Vec2(7, 7); }},
        {"0.1 s delay then a 0.2 s move",
         [] {
             return Sequence::create({DelayTime::create(0.1f), MoveTo::create(0.2f, {5, 5})});
         },
         18, [](const NodeRGBA& n) { return n.getPosition() == Vec2(5, 5); }},
        {"eased 0.3 s fade (ease-out keeps the end)",
         [] { return EaseOut::create(FadeOut::create(0.3f), 2); }, 18,
         [](const NodeRGBA& n) { return n.getOpacity() == 0; }},
        {"back-out scale", [] { return EaseBackOut::create(ScaleTo::create(0.3f, 0.5f)); }, 18,
         [](const NodeRGBA& n) { return n.getScaleX() == 0.5f; }},
    };
    for (const EndFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<NodeRGBA> target = NodeRGBA::create();
        run(c.make(), target.get());
        // Stops one frame short of the end; with an end frame of 1 the loop is skipped and only
        // the final step below runs.
        for (int frame = 1; frame < c.endFrame; ++frame) {
            frames.step();
            EXPECT_FALSE(c.atEnd(*target)) << "already at the end in frame " << frame;
            EXPECT_EQ(running(target.get()), 1u) << "finished early in frame " << frame;
        }
        frames.step();
        EXPECT_TRUE(c.atEnd(*target)) << "not at the end in frame " << c.endFrame;
        // The manager must drop the action in the very frame that reaches the end state, not one
        // later.
        EXPECT_EQ(running(target.get()), 0u);
    }
}

TEST_F(IntervalActionTest, FadeOutGoesDownEvenlyOverItsFrames) {
    run(FadeOut::create(0.3f));
    int previous = 255;
    frames.step(18, [&](int frame) {
        // 255 × (1 − frame / 18), rounded.
        EXPECT_NEAR(node->getOpacity(), 255.0 * (1 - frame / 18.0), 0.5 + 1e-3) << frame;
        // A frame takes off about 14.2 (255 / 18), so even after rounding two neighbouring frames
        // can't show the same opacity.
        EXPECT_LT(node->getOpacity(), previous) << frame;
        previous = node->getOpacity();
    });
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(IntervalActionTest, FadesLeaveNodesWithoutOpacityAlone) {
    RefPtr<Node> plain = Node::create();
    // A plain Node has no opacity to change; the fade must still run its 6 frames and end like any
    // other action.
    run(FadeTo::create(0.1f, 0), plain.get());
    frames.step(6);
    EXPECT_EQ(running(plain.get()), 0u);
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(IntervalActionTest, FadeToStartsFromTheCurrentOpacityAndFadeInFromZero) {
    node->setOpacity(100);
    run(FadeTo::create(0.5f, 200));
    // Half way from 100 to 200 is 150; a fade that started from full opacity would show about 228
    // here.
    frames.step(15);
    EXPECT_EQ(node->getOpacity(), 150);
    frames.step(15);
    EXPECT_EQ(node->getOpacity(), 200);
    run(FadeIn::create(0.3f));
    frames.step(1);
    EXPECT_EQ(node->getOpacity(), 14); // 255 / 18, rounded: FadeIn ignores the 200 it found
}

struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    float t;
    float expected;
};

TEST_F(IntervalActionTest, EaseCurvesAtChosenTimes) {
    // Binds the rate and returns a factory of the shape the table needs. The rate is captured by
    // value because the inner lambda outlives this call.
    const auto in = [](float rate) {
        return [rate](ActionInterval* a) -> ActionEase* { return EaseIn::create(a, rate); };
    };
    const auto out = [](float rate) {
        return [rate](ActionInterval* a) -> ActionEase* { return EaseOut::create(a, rate); };
    };
    const auto inOut = [](float rate) {
        return [rate](ActionInterval* a) -> ActionEase* { return EaseInOut::create(a, rate); };
    };
    const auto backOut = [](ActionInterval* a) -> ActionEase* { return EaseBackOut::create(a); };
    const auto backIn = [](ActionInterval* a) -> ActionEase* { return EaseBackIn::create(a); };
    // The values fit t^rate for ease-in (0.5^3 = 0.125) and t^(1/rate) for ease-out (0.25^(1/2) =
    // 0.5). Ease-in-out joins two halves: 0.5 × (2 × 0.25)^2 = 0.125, and its mirror image 1 -
    // 0.125 = 0.875 at 0.75. Back-in mirrors back-out: 1 - 1.0876975 = -0.0876975.
    const EaseCase cases[] = {
        {"in 2 at 0.5", in(2), 0.5f, 0.25f},
        {"in 3 at 0.5", in(3), 0.5f, 0.125f},
        {"in 2 at 1", in(2), 1, 1},
        {"out 2 at 0.25", out(2), 0.25f, 0.5f},
        {"out 2 at 0.5", out(2), 0.5f, 0.70710678f},
        {"out 2 at 0", out(2), 0, 0},
        {"in-out 2 at 0.25", inOut(2), 0.25f, 0.125f},
        {"in-out 2 at 0.5", inOut(2), 0.5f, 0.5f},
        {"in-out 2 at 0.75", inOut(2), 0.75f, 0.875f},
        {"in-out 3 at 1", inOut(3), 1, 1},
        {"back-out at 0", backOut, 0, 0},
        {"back-out at 0.5", backOut, 0.5f, 1.0876975f},
        {"back-out at 1", backOut, 1, 1},
        {"back-in at 0.5", backIn, 0.5f, -0.0876975f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The delay only gives the ease something to wrap. Nothing is run, so the curve is tested
        // apart from any stepping.
        ActionEase* ease = c.make(DelayTime::create(1));
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-5);
    }
}

TEST_F(IntervalActionTest, EaseDrivesTheInnerActionInTime) {
    run(EaseOut::create(MoveBy::create(0.5f, {100, 0}), 2));
    frames.step(15); // t = 0.5
    EXPECT_NEAR(node->getPositionX(), 70.710678f, 1e-3);
    frames.step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(running(), 0u);
}

TEST_F(IntervalActionTest, BackOutOvershootsThenSettlesOnTheEnd) {
    // A popup's entry: from scale 0 to 1 in 0.3 s.
    node->setScale(0);
    run(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
    float peak = 0;
    int peakFrame = 0;
    frames.step(18, [&](int frame) {
        EXPECT_GE(node->getScale(), 0) << frame;
        // The strict comparison keeps the first frame that shows the highest scale.
        if (node->getScale() > peak) {
            peak = node->getScale();
            peakFrame = frame;
        }
    });
    EXPECT_NEAR(peak, 1.0989f, 1e-4); // t = 10/18, next to the curve's maximum at t = 0.58
    EXPECT_EQ(peakFrame, 10);
    EXPECT_EQ(node->getScale(), 1);
}

TEST_F(IntervalActionTest, OvershootingFadeIsClampedNotWrapped) {
    node->setOpacity(0);
    // The curve peaks near 1.099, which asks for an opacity of about 275. That has to stop at 255;
    // wrapped into a byte it would come out near 19, a visible flicker.
    run(EaseBackOut::create(FadeTo::create(0.3f, 250)));
    int highest = 0;
    // The braces turn the opacity into an int, as std::max needs both arguments to be of one type.
    frames.step(18, [&](int) { highest = std::max(highest, int{node->getOpacity()}); });
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(node->getOpacity(), 250);
}

// A node that is also a tween delegate and records what it is handed, one entry per call and in
// order.
struct TweenNode : NodeRGBA, ActionTweenDelegate {
    static TweenNode* create() {
        auto* node = new TweenNode();
        node->init();
        // The caller gets a pointer that the pool will let go of and must retain it to keep it, as
        // the RefPtr in the test does. The cast restores the type that autorelease() does not
        // return.
        return static_cast<TweenNode*>(node->autorelease());
    }
    void updateTweenAction(float value, const std::string& key) override {
        values.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, float>> values;
};

TEST_F(IntervalActionTest, TweenHandsTheNamedValueToItsDelegate) {
    RefPtr<TweenNode> tweened = TweenNode::create();
    ActionTween* tween = ActionTween::create(0.1f, "volume", 10, 20);
    run(tween, tweened.get());
    // 6 frames give 6 values. Index 2 is frame 3, half way from 10 to 20, so 15; index 5 is the
    // last frame and must be exactly 20.
    frames.step(6);
    ASSERT_EQ(tweened->values.size(), 6u);
    EXPECT_EQ(tweened->values[0].first, "volume");
    EXPECT_NEAR(tweened->values[2].second, 15, 1e-4);
    EXPECT_EQ(tweened->values[5].second, 20);

    tweened->values.clear();
    run(tween->reverse(), tweened.get());
    frames.step(6);
    ASSERT_EQ(tweened->values.size(), 6u);
    EXPECT_EQ(tweened->values[5].second, 10);

    // On a node that is no delegate the tween is harmless and says so.
    testing_support::LogCapture log;
    run(ActionTween::create(0.1f, "volume", 0, 1));
    frames.step(6);
    EXPECT_TRUE(log.containsFragment("does not implement ActionTweenDelegate"));
}

TEST_F(IntervalActionTest, ReversesUndoTheirAction) {
    node->setPosition(10, 10);
    node->setScale(2);
    MoveBy* move = MoveBy::create(0.1f, {30, -10});
    // Factors multiply the scale found at the start: x goes 2 × 4 = 8 and y 2 × 0.5 = 1. The
    // reverse uses 1/4 and 2, which brings both back to 2.
    ScaleBy* scale = ScaleBy::create(0.1f, 4, 0.5f);
    run(Spawn::create({move, scale}));
    frames.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
    EXPECT_FLOAT_EQ(node->getScaleX(), 8);
    run(Spawn::create({move->reverse(), scale->reverse()}));
    frames.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);

    testing_support::LogCapture log;
    // A factor of 0 has no inverse, so there is nothing to scale back by.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    // A MoveTo knows its destination but not where it will start, so it can't be reversed; an ease
    // around it passes the null on.
    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, {}), 2)->reverse(), nullptr);
    ActionInterval* fadeBack = FadeIn::create(0.2f)->reverse();
    // The type is checked as well as the length, because the opposite of a fade-in is another
    // class, not a fade-in with swapped values.
    EXPECT_NE(dynamic_cast<FadeOut*>(fadeBack), nullptr);
    EXPECT_FLOAT_EQ(fadeBack->getDuration(), 0.2f);
    EXPECT_NE(dynamic_cast<EaseBackIn*>(EaseBackOut::create(MoveBy::create(1, {}))->reverse()),
              nullptr);
}

TEST_F(IntervalActionTest, MoveByKeepsOffsetsMadeByOthersWhileItRuns) {
    run(MoveBy::create(0.1f, {10, 0}));
    frames.step(3);
    node->setPositionY(50); // the game moves the node meanwhile
    // The move has to add its share to the position it finds. Writing start plus progress would
    // put y back to 0 and lose the change made from outside.
    frames.step(3);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_EQ(node->getPositionY(), 50);
}

TEST_F(IntervalActionTest, ClonesRunOnTheirOwn) {
    RefPtr<NodeRGBA> other = NodeRGBA::create();
    other->setPosition(100, 0);
    MoveBy* move = MoveBy::create(0.5f, {10, 0});
    run(move);
    frames.step(15);
    // The clone is taken when the original is half way, yet starts from its own beginning: 15
    // frames later the original is done at 10 and the clone is at 105, half of its way from 100 to
    // 110.
    run(move->clone(), other.get());
    frames.step(15);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_FLOAT_EQ(other->getPositionX(), 105);
    frames.step(15);
    EXPECT_EQ(other->getPosition(), Vec2(110, 0));
}

TEST_F(IntervalActionTest, BadArgumentsGiveNullAndALogLine) {
    testing_support::LogCapture log;
    EXPECT_EQ(MoveTo::create(-1, {}), nullptr);
    // NaN compares false with every number, so a plain test for a negative length would let it
    // through.
    EXPECT_EQ(FadeOut::create(std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseOut::create(DelayTime::create(1), 0), nullptr);
    // One null part refuses the whole sequence, so a failed create() nested in the list is
    // reported and not silently left out.
    EXPECT_EQ(Sequence::create({DelayTime::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    // Ten calls are refused above, and each must leave at least one line.
    EXPECT_GE(log.lines().size(), 10u);
    EXPECT_TRUE(log.containsFragment("did its create() fail?"));
}

} // namespace
