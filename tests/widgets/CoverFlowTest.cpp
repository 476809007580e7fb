// The cover flow under real touches in virtual time: snapping, the tap rule, the step clamp,
// the no-click window after a snap, side-item taps with their sounds, and the empty widget.
#include "widgets/CoverFlow.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "framework/LumoSoundManager.h"
#include "tests/widgets/ScrollTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Records the callbacks instead of acting on them: clicks keep their order and the animation ends
// are counted, so a test can compare both after the touches. One instance serves both listener
// roles for every flow a fixture makes.
class Listener : public CoverFlowClickListener, public CoverFlowAnimationListener {
public:
    void onCoverFlowClick(int index) override { clicks.push_back(index); }
    void onCoverAnimationEnd() override { ++animationEnds; }
    std::vector<int> clicks;
    int animationEnds = 0;
};

// The nodes draw nothing. Only their size matters, to tell normal items from selected ones.
Node* box(float side) {
    Node* node = Node::create();
    node->setContentSize(Size(side, side));
    return node;
}

// A 400 × 200 strip at the origin, 40 points of overscroll, items 100 points apart with
// normal nodes of 80 × 80 and selected nodes of 100 × 100. Item i is centred at content
// offset 150 − 100 i, at x = 200 on the screen.
class CoverFlowTest : public scroll_test::ScrollTest {
protected:
    // The base fixture comes up first. The audio pointer is read after setBackend(nullptr), so it
    // refers to the backend this test will use and not to one left from before.
    void SetUp() override {
        ScrollTest::SetUp();
        LumoSoundManager::resetStateForTesting();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        audio = engine::AudioEngine::getInstance().getRecordingBackend();
    }
    void TearDown() override {
        LumoSoundManager::resetStateForTesting();
        ScrollTest::TearDown();
    }

    // Loads the items before the flow joins the scene. Zero items gives an empty but fully wired
    // flow. All flows report to the same listener, so a test that makes several must clear its
    // records or not depend on them.
    CoverFlow* makeFlow(int items) {
        CoverFlow* flow = CoverFlow::create(400, 200, 40, 100, 200);
        for (int i = 0; i < items; ++i)
            flow->loadMenu(box(80), box(100));
        flow->setOnCoverClickListener(&listener);
        flow->setOnCoverAnimationListener(&listener);
        scene()->addChild(flow);
        return flow;
    }
    // Each item shows exactly one node: the selected one for `current`, the normal for others.
    static void expectShowing(CoverFlow* flow, int current) {
        for (int i = 0; i < flow->getMenuNum(); ++i) {
            EXPECT_EQ(flow->getSelectedMenu(i)->isVisible(), i == current) << i;
            EXPECT_EQ(flow->getNormalMenu(i)->isVisible(), i != current) << i;
        }
    }
    // A press and release at one point with no move and no frame between them. Touch id 9 keeps it
    // apart from the ids 1 and 2 used elsewhere.
    void tap(Vec2 point) {
        down(9, point);
        up(9, point);
    }
    // Picks the playEffect calls out of the backend's log, in order, so preloading does not count
    // as playing. The log keeps growing until clearCalls.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> paths;
        for (const engine::AudioCall& call : audio->calls())
            if (call.operation == "playEffect")
                paths.push_back(call.path);
        return paths;
    }

    Listener listener;
    engine::RecordingAudioBackend* audio = nullptr;
};

TEST_F(CoverFlowTest, TheFirstItemStartsCentredAndSetCurMenuIndexCentresAnother) {
    CoverFlow* flow = makeFlow(5);
    EXPECT_EQ(flow->getMenuNum(), 5);
    // Item 0 is centred at 50 in the content, so an offset of 150 brings it to x = 200, the middle
    // of the strip.
    EXPECT_EQ(flow->getContentOffsetX(), 150.0f);
    EXPECT_EQ(flow->getCurMenuIndex(), 0);
    expectShowing(flow, 0);
    EXPECT_EQ(flow->getNormalMenu(3)->getPosition(), Vec2(350, 100));

    flow->setCurMenuIndex(3, false);
    // 150 − 100 × 3 = −150.
    EXPECT_EQ(flow->getContentOffsetX(), -150.0f);
    EXPECT_EQ(flow->getCurMenuIndex(), 3);
    expectShowing(flow, 3);
    flow->setCurMenuIndex(5, false); // the item count: ignored
    EXPECT_EQ(flow->getCurMenuIndex(), 3);
}

TEST_F(CoverFlowTest, ReleasingADragSnapsTheNearestItemToTheMiddle) {
    CoverFlow* flow = makeFlow(5);
    // Thirteen steps of −10 take the offset from 150 to 20. That is 30 from item 1's place (50)
    // and 70 from item 2's (−50), so item 1 wins.
    drag(1, Vec2(300, 100), std::vector<Vec2>(13, Vec2(-10, 0)), 16);
    EXPECT_TRUE(flow->getIsDrag());
    // 31 frames are just over half a second, enough for the snap to finish and the drag flag to
    // clear.
    runFrames(31);
    EXPECT_NEAR(flow->getContentOffsetX(), 50.0f, 0.01f); // item 1 in the middle
    EXPECT_EQ(flow->getCurMenuIndex(), 1);
    expectShowing(flow, 1);
    EXPECT_FALSE(flow->getIsDrag());
    EXPECT_EQ(listener.animationEnds, 1);
    EXPECT_TRUE(listener.clicks.empty());
}

TEST_F(CoverFlowTest, ACancelledDragSnapsWithoutAClick) {
    CoverFlow* flow = makeFlow(5);
    // The final false keeps the finger down, so that the cancel ends the touch and not a release.
    // The offset of 90 is nearer to 50 than to 150.
    drag(1, Vec2(200, 100), {{-20, 0}, {-20, 0}, {-20, 0}}, 16, false);
    ASSERT_EQ(flow->getContentOffsetX(), 90.0f);
    touchCancel(1, designToView(Vec2(140, 100)));
    runFrames(31);
    EXPECT_NEAR(flow->getContentOffsetX(), 50.0f, 0.01f);
    expectShowing(flow, 1);
    EXPECT_TRUE(listener.clicks.empty());
}

TEST_F(CoverFlowTest, OneMoveStepIsAtMostAQuarterItem) {
    struct Case {
        float move;
        float offset;
    };
    // A quarter of the 100-point spacing is 25: −100 is cut to −25 and gives 125, 60 is cut to 25
    // and gives 175, while −10 and exactly 25 pass unchanged.
    const Case cases[] = {{-100, 125}, {-10, 140}, {60, 175}, {25, 175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CoverFlow* flow = makeFlow(5);
        down(1, Vec2(200, 100));
        move(1, Vec2(200 + c.move, 100));
        // Checked before the release, which would start a snap and move the offset again.
        EXPECT_EQ(flow->getContentOffsetX(), c.offset);
        up(1, Vec2(200 + c.move, 100));
        flow->removeFromParent();
    }
}

TEST_F(CoverFlowTest, StepsSummingBelowTwentyPointsAreATap) {
    struct Case {
        std::vector<Vec2> steps;
        std::vector<int> clicks;
        bool snapping;
    };
    // The limit is strict: 19 points still click, 20 start a snap. Each step is cut to whole
    // points before it is added, so three steps of 6.9 count as 6 + 6 + 6.
    const Case cases[] = {
        {{{5, 0}, {5, 0}, {5, 0}, {4, 0}}, {0}, false},
        {{{5, 0}, {5, 0}, {5, 0}, {5, 0}}, {}, true},
        {{{6.9f, 0}, {6.9f, 0}, {6.9f, 0}}, {0}, false}, // 20.7 points, counted as 18
    };
    for (const Case& c : cases) {
        CoverFlow* flow = makeFlow(5);
        listener.clicks.clear();
        drag(1, Vec2(200, 100), c.steps, 16);
        EXPECT_EQ(listener.clicks, c.clicks);
        EXPECT_EQ(flow->getIsDrag(), c.snapping);
        flow->removeFromParent();
    }
}

TEST_F(CoverFlowTest, TheCurrentItemDoesNotClickDuringHalfASecondAfterASnap) {
    CoverFlow* flow = makeFlow(5);
    drag(1, Vec2(200, 100), {{-10, 0}, {-10, 0}, {-10, 0}}, 16); // snaps back to item 0
    ASSERT_TRUE(flow->getIsDrag());
    runFrames(18); // 0.3 s
    tap(Vec2(200, 100));
    EXPECT_TRUE(listener.clicks.empty());
    // The blocked tap must not start the half second again: counted from that tap only 0.3 s have
    // passed, yet the flag is already clear.
    runFrames(18); // 0.6 s
    EXPECT_FALSE(flow->getIsDrag());
    tap(Vec2(200, 100));
    EXPECT_EQ(listener.clicks, (std::vector<int>{0}));
}

TEST_F(CoverFlowTest, LeavingTheStageRightAfterASnapLeavesNoClickBlockedOnReturn) {
    CoverFlow* flow = makeFlow(5);
    // Holds the flow alive while it has no parent, so that the same object can be added again.
    engine::RefPtr<CoverFlow> keep(flow);
    drag(1, Vec2(200, 100), {{-10, 0}, {-10, 0}, {-10, 0}}, 16); // snaps back to item 0
    ASSERT_TRUE(flow->getIsDrag());
    runFrames(6); // 0.1 s: still within the half second
    flow->removeFromParentAndCleanup(true);
    scene()->addChild(flow);
    // Only about seven frames have passed since the snap began, so the flag cannot have cleared by
    // time. Leaving and returning must have reset it.
    runFrames(1);
    EXPECT_FALSE(flow->getIsDrag());
    tap(Vec2(200, 100));
    EXPECT_EQ(listener.clicks, (std::vector<int>{0}));
}

TEST_F(CoverFlowTest, TappingASideItemCentresItWithTheSoundOfItsSide) {
    CoverFlow* flow = makeFlow(5);
    flow->setFlingLeftSound("sound/fling_left.wav");
    flow->setFlingRightSound("sound/fling_right.wav");
    EXPECT_TRUE(audio->isEffectPreloaded("sound/fling_left.wav"));

    // At offset 150 item 1 (content x 150) is at screen x 300. Centring it moves the row left,
    // hence the left sound.
    tap(Vec2(300, 100)); // item 1, right of the current one
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sound/fling_left.wav"}));
    EXPECT_FALSE(flow->getIsDrag()); // a tap-move does not block clicks
    runFrames(31);
    EXPECT_NEAR(flow->getContentOffsetX(), 50.0f, 0.01f);
    EXPECT_EQ(flow->getCurMenuIndex(), 1);
    expectShowing(flow, 1);
    EXPECT_EQ(listener.animationEnds, 1);

    // The offset is now 50, so item 0 (content x 50) is at screen x 100.
    tap(Vec2(100, 100)); // item 0, left of it
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"sound/fling_left.wav", "sound/fling_right.wav"}));
    runFrames(31);
    EXPECT_NEAR(flow->getContentOffsetX(), 150.0f, 0.01f);
    // Taps on side items only move the row. Neither of the two was reported as a click.
    EXPECT_TRUE(listener.clicks.empty());

    flow->removeFromParent(); // leaving the stage unloads both sounds
    EXPECT_FALSE(audio->isEffectPreloaded("sound/fling_left.wav"));
    EXPECT_FALSE(audio->isEffectPreloaded("sound/fling_right.wav"));
}

TEST_F(CoverFlowTest, ADragWhooshesOnceForEveryItemItPassesAndAtItsEnd) {
    struct Case {
        int steps; // of 25 points to the left
        size_t sounds;
    };
    // 3 steps: only the release plays; 5 steps pass an item (the sound clears the last
    // step, so the release is silent); 6 steps: the item and the release.
    const Case cases[] = {{3, 1}, {5, 1}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // The backend outlives the flows, so sounds from the previous case would otherwise be
        // counted again.
        audio->clearCalls();
        CoverFlow* flow = makeFlow(5);
        flow->setFlingLeftSound("sound/fling_left.wav");
        // The steps end at offsets 75, 25 and 0, with item 1 centred at 50. Starting at x = 350
        // keeps even six steps inside the strip.
        drag(1, Vec2(350, 100), std::vector<Vec2>(static_cast<size_t>(c.steps), Vec2(-25, 0)), 16);
        EXPECT_EQ(effectsPlayed().size(), c.sounds);
        flow->removeFromParent();
    }
}

TEST_F(CoverFlowTest, WithOneItemTheRowMovesOnlyWithinTheOverscroll) {
    CoverFlow* flow = makeFlow(1);
    down(1, Vec2(200, 100));
    Vec2 point(200, 100);
    for (int i = 0; i < 4; ++i) {
        point += Vec2(25, 0);
        move(1, point);
    }
    // Four steps ask for 250, but the row stops at 150 + 40.
    EXPECT_EQ(flow->getContentOffsetX(), 190.0f);
    for (int i = 0; i < 8; ++i) {
        point += Vec2(-25, 0);
        move(1, point);
    }
    // Eight steps back would reach −10 from 190. The row stops at 150 − 40.
    EXPECT_EQ(flow->getContentOffsetX(), 110.0f);
    expectShowing(flow, 0);
    up(1, point);
    runFrames(31);
    EXPECT_NEAR(flow->getContentOffsetX(), 150.0f, 0.01f);
    expectShowing(flow, 0);
}

TEST_F(CoverFlowTest, AnEmptyCoverFlowHasNoCurrentItem) {
    CoverFlow* flow = makeFlow(0);
    EXPECT_EQ(flow->getMenuNum(), 0);
    EXPECT_EQ(flow->getCurMenuIndex(), -1);
    // Index 0 equals the item count here, so it is out of range and must change nothing.
    flow->setCurMenuIndex(0, true);
    flow->loadMenu(box(80), nullptr); // a missing node adds nothing
    EXPECT_EQ(flow->getMenuNum(), 0);
    tap(Vec2(200, 100));
    drag(1, Vec2(200, 100), {{-10, 0}, {-10, 0}, {-10, 0}}, 16);
    runFrames(31);
    EXPECT_EQ(flow->getCurMenuIndex(), -1);
    EXPECT_TRUE(listener.clicks.empty());
}

TEST_F(CoverFlowTest, TouchesOutsideTheStripOrWhileSwitchedOffAreNotTaken) {
    CoverFlow* flow = makeFlow(5);
    // y = 250 is beyond the strip's height of 200, so the flow must leave the touch unclaimed.
    down(1, Vec2(200, 250));
    EXPECT_EQ(claims(1), 0u);
    up(1, Vec2(200, 250));
    flow->setTouchEnable(false);
    // This point is inside the strip, so only the switch can be the reason for refusing it.
    down(2, Vec2(200, 100));
    EXPECT_EQ(claims(2), 0u);
    up(2, Vec2(200, 100));
    EXPECT_TRUE(listener.clicks.empty());
}

} // namespace
