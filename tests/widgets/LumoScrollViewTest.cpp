// The scroll view under real touches in virtual time: threshold, release speed, fling travel,
// margins and the spring back, multi-touch rules, clipping and nested scissor drawing.
#include "widgets/LumoScrollView.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "tests/widgets/ScrollTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Size;
using engine::Vec2;

namespace {

// Drives LumoScrollView with scripted fingers and frames, then compares its offset, speed and
// state flags with values worked out by hand. Most tests build a view with makeView, which shows
// the top of the content, move a finger with drag, down, move and up, and let settle run frames
// until the fling has ended. OffsetRecorder listens as the view's delegate, so that a test can
// also judge the path between two offsets. Offsets grow upwards: the top of tall content is the
// most negative offset and its bottom is 0. The last fixture draws on a small surface and reads
// pixels back to check the scissor.
constexpr float kEaseDistance = 666.6667f;

// Records every offset the view reports.
class OffsetRecorder : public LumoScrollViewDelegate {
public:
    void scrollViewDidScroll(LumoScrollView* view) override {
        // The offset is read inside the callback, so the list holds the path the content took and
        // not just where it came to rest.
        offsets.push_back(view->getContentOffset());
    }
    void scrollViewDidZoom(LumoScrollView* view) override {
        (void)view;
        ++zooms;
    }
    std::vector<Vec2> offsets;
    int zooms = 0;
};

// Claims every touch, as the scene behind a scroll view does.
class ClaimAll : public engine::TargetedTouchDelegate {
public:
    bool onTouchBegan(engine::Touch* touch) override {
        (void)touch;
        return true;
    }
};

class LumoScrollViewTest : public scroll_test::ScrollTest {
protected:
    // A vertical view of `view` at the origin with content of `content`, showing the top.
    LumoScrollView* makeView(Size view, Size content) {
        // The order matters: the minimum offset depends on the content size, so the size is set
        // first. The delegate comes after the placement, so an offset reported while the view is
        // being set up cannot reach the recorder and upset the tests that check the range of all
        // recorded offsets.
        LumoScrollView* scroll = LumoScrollView::create(view, nullptr);
        scroll->setContentSize(content);
        scroll->setContentOffset(scroll->minContainerOffset(), false);
        scroll->setDelegate(&recorder);
        scene()->addChild(scroll);
        return scroll;
    }
    // Runs frames until both fling steps have stopped.
    bool settle(LumoScrollView* view, int maxFrames = 300) {
        // Both axes are checked because a release starts a fling step on each of them, even in a
        // vertical view. The result must be asserted: otherwise a fling still running after
        // maxFrames would be taken for one at rest.
        return runFramesUntil([view] { return !view->isFlingingX() && !view->isFlingingY(); },
                              maxFrames);
    }

    OffsetRecorder recorder;
};

TEST_F(LumoScrollViewTest, OffsetLimitsKeepShortContentAtTheTopAndNarrowAtTheLeft) {
    LumoScrollView* view = makeView(Size(400, 500), Size(300, 300));
    // Content shorter than the view has one resting place, 500 - 300 = 200, which puts its top at
    // the view's top, so both limits are equal. Larger content gets a range from view minus
    // content up to 0: 400 - 1000 = -600 on x and 500 - 2000 = -1500 on y.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 200));
    view->setContentSize(Size(1000, 2000));
    EXPECT_EQ(view->minContainerOffset(), Vec2(-600, -1500));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    // The view's own node size stays the view size.
    EXPECT_EQ(view->engine::Node::getContentSize(), Size(400, 500));
    EXPECT_EQ(view->getContentSize(), Size(1000, 2000));
}

TEST_F(LumoScrollViewTest, ReleaseSpeedComesFromTheLastThreeMovesAndIsClamped) {
    struct Case {
        const char* name;
        std::vector<Vec2> steps; // the first only passes the threshold
        float expected;
    };
    // The speed is the sum of the last three moves over their 48 ms: 60 / 0.048 = 1250, while 200
    // / 0.048 is about 4167 and is held at 4000. In the second case, counting the 2-point move as
    // well would give 62 / 0.064, about 969.
    const Case cases[] = {
        {"three 20-point moves in 48 ms", {{0, 20}, {0, 20}, {0, 20}, {0, 20}}, 1250.0f},
        {"only the last three moves count", {{0, 20}, {0, 2}, {0, 20}, {0, 20}, {0, 20}}, 1250.0f},
        {"200 points in 48 ms", {{0, 20}, {0, 60}, {0, 70}, {0, 70}}, 4000.0f},
        {"200 points down in 48 ms", {{0, -20}, {0, -60}, {0, -70}, {0, -70}}, -4000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumoScrollView* view = makeView(Size(500, 500), Size(500, 5000));
        // The longest drags cover 220 points, so upward ones start low and downward ones high to
        // keep the finger inside the 500-point view.
        const float startY = c.expected > 0 ? 100.0f : 400.0f;
        drag(1, Vec2(250, startY), c.steps, 16);
        // In the downward case the content already lies at its minimum offset and cannot follow,
        // yet the speed is still -4000: it is taken from the finger's moves, not from the
        // content's.
        EXPECT_NEAR(view->getVelocity().y, c.expected, 0.01f);
        EXPECT_EQ(view->getVelocity().x, 0.0f);
        EXPECT_TRUE(view->isFlingingY());
        // Each case has its own view; one left in the scene would take part in the next case's
        // touches as well.
        view->removeFromParent();
        runFrames(1);
    }
}

TEST_F(LumoScrollViewTest, AFlickTravelsTheEaseOutDistanceOfItsSpeed) {
    // Release speeds of 1250 and (clamped) 4000 points per second.
    const std::vector<std::vector<Vec2>> flicks = {{{0, 20}, {0, 20}, {0, 20}, {0, 20}},
                                                   {{0, 20}, {0, 60}, {0, 70}, {0, 70}}};
    for (const auto& steps : flicks) {
        LumoScrollView* view = makeView(Size(500, 500), Size(500, 5000));
        drag(1, Vec2(250, 100), steps, 16);
        const float speed = view->getVelocity().y;
        // Read after the release, so the travel leaves out the 60 or 200 points by which the
        // finger itself moved the content.
        const float released = view->getContentOffset().y;
        ASSERT_TRUE(settle(view));
        const float travel = view->getContentOffset().y - released;
        // The constant is the travel at 2000 points per second, and other speeds scale it by the
        // power 1.5: 1250 gives about 329 points and 4000 about 1886. From -4500 neither flick
        // comes near the edge at 0, which would cut the travel short.
        const float expected = kEaseDistance * std::pow(speed / 2000.0f, 1.5f);
        SCOPED_TRACE(speed);
        // The motion stops once a frame moves less than a point: it never overshoots the
        // ease-out's distance and falls short by what is left below a point per frame.
        EXPECT_LE(travel, expected + 0.01f);
        EXPECT_GE(travel, expected - 4.0f);
        view->removeFromParent();
        runFrames(1);
    }
}

TEST_F(LumoScrollViewTest, ShortContentPulledPastTheTopSpringsBackToItsPlace) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 300));
    ASSERT_EQ(view->getContentOffset().y, 200.0f);
    // The head margin extends the range below the minimum offset, here from 200 down to 130.
    view->setHeadBounceHeight(70);
    // Drag the content down 100 points: the margin stops it 70 points below its place.
    drag(1, Vec2(250, 400), {{0, -10}, {0, -50}, {0, -50}}, 16, false);
    EXPECT_EQ(view->getContentOffset().y, 130.0f);
    // The finger's last place: 400 - 10 - 50 - 50 = 290.
    up(1, Vec2(250, 290));
    runFrames(10);
    const float midway = view->getContentOffset().y;
    EXPECT_GT(midway, 130.0f);
    EXPECT_LT(midway, 200.0f);
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(view->getContentOffset().y, 200.0f);
    // The final value alone would not show a spring that swings past 200 and comes back, so each
    // reported offset is checked.
    for (const Vec2& offset : recorder.offsets) {
        EXPECT_GE(offset.y, 130.0f);
        EXPECT_LE(offset.y, 200.0f);
    }
}

TEST_F(LumoScrollViewTest, WithoutMarginsAFlingStopsExactlyAtTheEdge) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    ASSERT_EQ(view->getContentOffset().y, -500.0f);
    // A 4000-point-per-second flick would carry the content about 1886 points; 300 are left.
    drag(1, Vec2(250, 100), {{0, 20}, {0, 60}, {0, 70}, {0, 70}}, 16);
    // The first step only passes the threshold; the other three have lifted the content from -500
    // to -300 by now.
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
    for (const Vec2& offset : recorder.offsets)
        EXPECT_LE(offset.y, 0.0f);
}

TEST_F(LumoScrollViewTest, CheckAndDoUnOverScrollReturnsToTheNearestEdge) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    // The content's upper limit is 0, so an offset of 80 lies past the edge but within the tail
    // margin of 100.
    view->setTailBounceHeight(100);
    view->setContentOffset(Vec2(0, 80), false);
    ASSERT_EQ(view->getContentOffset().y, 80.0f);
    // No touch is involved here: this call alone has to start the way back, and settle then waits
    // for it as for a fling.
    view->checkAndDoUnOverScroll();
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(LumoScrollViewTest, AnAnimatedOffsetTakesAFewFramesAndIsNotClamped) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    // Cleared so that the count below covers the animation alone.
    recorder.offsets.clear();
    view->setContentOffset(Vec2(0, 300), true); // 300 points beyond the end
    runFrames(4);
    EXPECT_GT(view->getContentOffset().y, -500.0f);
    EXPECT_LT(view->getContentOffset().y, 300.0f);
    runFrames(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 300));
    EXPECT_GE(recorder.offsets.size(), 9u); // told every frame, and once more at the end
    EXPECT_EQ(recorder.offsets.back(), Vec2(0, 300));
    // The limits are -500 and 0, so 300 goes to the nearer one, 0. Without animation this happens
    // at once, and no frame is run before the check.
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(LumoScrollViewTest, AHorizontalViewFollowsOnlyTheHorizontalMovement) {
    LumoScrollView* view = makeView(Size(500, 500), Size(2000, 500));
    view->setDirection(LumoScrollView::kHorizontal);
    // makeView leaves the view at the minimum offset, which on x is 500 - 2000 = -1500, the right
    // edge. From there a drag to the left would have nowhere to go.
    view->setContentOffset(view->maxContainerOffset(), false); // the left edge
    ASSERT_EQ(view->getContentOffset(), Vec2(0, 0));
    drag(1, Vec2(400, 200), {{-20, 20}, {-20, 20}, {-20, 20}, {-20, 20}}, 16);
    // Three of the four steps count, 3 × -20 = -60 on x, and the equal movement on y is dropped.
    // The fling then adds about 329 points, to roughly -389, well past the -300 asked for below.
    EXPECT_EQ(view->getContentOffset(), Vec2(-60, 0));
    EXPECT_NEAR(view->getVelocity().x, -1250.0f, 0.01f);
    EXPECT_EQ(view->getVelocity().y, 0.0f);
    ASSERT_TRUE(settle(view));
    EXPECT_LT(view->getContentOffset().x, -300.0f);
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(LumoScrollViewTest, SmallMovesBelowSevenOneHundredSixtiethsOfAnInchDoNotScroll) {
    struct Case {
        float dpi;
        float points;
        bool moved;
    };
    // The threshold is 7 / 160 = 0.04375 inch, which is 7 points at 160 dpi and 14 at 320. The
    // cases lie closely on both sides of it.
    const Case cases[] = {
        {160, 6.4f, false}, // 0.04 inch
        {160, 8.0f, true},  // 0.05 inch: passes, but this first move scrolls nothing
        {320, 12.8f, false},
        {320, 16.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        engine::Device::setDpi(c.dpi);
        LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
        const Vec2 before = view->getContentOffset();
        drag(1, Vec2(250, 200), {{0, c.points}}, 16, false);
        EXPECT_EQ(view->isTouchMoved(), c.moved);
        EXPECT_EQ(view->getContentOffset(), before);
        up(1, Vec2(250, 200 + c.points));
        runFrames(2);
        // Passing the threshold gives no speed either: a release right after that first move must
        // not carry the content on.
        EXPECT_EQ(view->getContentOffset(), before);
        view->removeFromParent();
    }
}

TEST_F(LumoScrollViewTest, ATapClaimsTheTouchAndItsFlingStopsOnTheFirstFrame) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    const Vec2 before = view->getContentOffset();
    down(1, Vec2(250, 250));
    EXPECT_EQ(claims(1), 1u);
    EXPECT_TRUE(view->isDragging());
    up(1, Vec2(250, 250));
    // A release starts both fling steps even at zero speed. They end on the first frame that moves
    // less than a point, so the flags have to be read before any frame runs.
    EXPECT_TRUE(view->isFlingingY());
    EXPECT_TRUE(view->isFlingingX());
    runFrames(1);
    EXPECT_FALSE(view->isFlingingY());
    EXPECT_FALSE(view->isFlingingX());
    EXPECT_EQ(view->getContentOffset(), before);
}

TEST_F(LumoScrollViewTest, TouchesOutsideTheViewAreNotClaimedAndClaimedOnesAreShared) {
    LumoScrollView* view = makeView(Size(300, 300), Size(300, 1000));
    view->setPosition(Vec2(100, 100));
    ClaimAll behind;
    engine::TouchDispatcher::getInstance().addTargetedDelegate(&behind, 1, true);
    down(1, Vec2(50, 50));
    EXPECT_EQ(view->getTouchCount(), 0u);
    // The view covers 100 to 400 on both axes, so (50, 50) misses it and (150, 150) below hits it.
    EXPECT_EQ(claims(1), 1u); // only the receiver behind
    up(1, Vec2(50, 50));
    down(2, Vec2(150, 150));
    EXPECT_EQ(view->getTouchCount(), 1u);
    EXPECT_EQ(claims(2), 2u); // the view does not swallow
    up(2, Vec2(150, 150));
    // The dispatcher was given the address of a local object, which must be taken out before the
    // test returns.
    engine::TouchDispatcher::getInstance().removeDelegate(&behind);
}

TEST_F(LumoScrollViewTest, ASecondFingerIsClaimedBeforeTheFirstMovesButNotAfter) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    down(1, Vec2(200, 200));
    down(2, Vec2(300, 300));
    EXPECT_EQ(claims(2), 1u);
    // The touch is claimed although dragging ends: the view now tracks two fingers and treats them
    // as a pinch.
    EXPECT_FALSE(view->isDragging()); // two fingers: a pinch
    up(2, Vec2(300, 300));
    up(1, Vec2(200, 200));

    // The first step passes the threshold and the second scrolls. From then on the gesture belongs
    // to this finger, so a further one is turned away and the touch count stays at 1.
    drag(3, Vec2(200, 200), {{0, 20}, {0, 20}}, 16, false);
    ASSERT_TRUE(view->isTouchMoved());
    down(4, Vec2(300, 300));
    EXPECT_EQ(claims(4), 0u);
    EXPECT_EQ(view->getTouchCount(), 1u);
    up(4, Vec2(300, 300));
    up(3, Vec2(200, 240));
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(LumoScrollViewTest, APinchZoomsOnlyAViewWithAScaleRange) {
    LumoScrollView* fixed = makeView(Size(500, 500), Size(500, 1000));
    const Vec2 before = fixed->getContentOffset();
    down(1, Vec2(200, 250));
    down(2, Vec2(300, 250));
    move(2, Vec2(400, 250));
    EXPECT_EQ(fixed->getZoomScale(), 1.0f);
    EXPECT_EQ(fixed->getContentOffset(), before);
    EXPECT_EQ(recorder.zooms, 0);
    up(2, Vec2(400, 250));
    up(1, Vec2(200, 250));
    // Removed before the second half, or both views would receive the same two fingers.
    fixed->removeFromParent();

    // makeView uses the create overload without a scale range, so the zooming view is set up by
    // hand.
    LumoScrollView* zooming = LumoScrollView::create(Size(500, 500), 0.5f, 4.0f, nullptr);
    zooming->setContentSize(Size(500, 500));
    zooming->setDelegate(&recorder);
    scene()->addChild(zooming);
    down(1, Vec2(200, 250));
    down(2, Vec2(300, 250));
    move(2, Vec2(400, 250)); // the fingers' distance doubles
    EXPECT_FLOAT_EQ(zooming->getZoomScale(), 2.0f);
    EXPECT_EQ(recorder.zooms, 1);
    // The fingers are now 1100 points apart against 100 at the start. The second finger is far
    // outside the view, but a claimed touch is still followed there.
    move(2, Vec2(1300, 250)); // 11 times the distance: held at the range's top
    EXPECT_FLOAT_EQ(zooming->getZoomScale(), 4.0f);
    up(2, Vec2(1300, 250));
    up(1, Vec2(200, 250));
}

TEST_F(LumoScrollViewTest, APinchKeepsTheContentUnderTheFingersMidpoint) {
    // A view away from the world origin: the midpoint is a view point, not a world point.
    LumoScrollView* view = LumoScrollView::create(Size(400, 400), 0.5f, 4.0f, nullptr);
    view->setContentSize(Size(400, 400));
    view->setPosition(Vec2(100, 100));
    scene()->addChild(view);
    const Vec2 midpoint(250, 300);
    // Kept in container coordinates, which do not change with zoom or offset: the same content
    // point can be mapped back to the world afterwards and compared.
    const Vec2 under = view->getContainer()->convertToNodeSpace(midpoint);
    down(1, Vec2(200, 300));
    down(2, Vec2(300, 300));
    move(2, Vec2(400, 300));
    // Distances are measured in the zoomed container: 300 points at scale 2 are 150.
    move(1, Vec2(100, 300));
    // The pinch began with 100 points between the fingers. The first move makes it 200, so the
    // scale is 2; the second makes it 300, measured as 150 in the zoomed container, and 2 × 150 /
    // 100 = 3. The fingers end at x 100 and 400, so their midpoint is (250, 300) again.
    ASSERT_FLOAT_EQ(view->getZoomScale(), 3.0f);
    const Vec2 now = view->getContainer()->convertToWorldSpace(under);
    EXPECT_NEAR(now.x, midpoint.x, 0.01f);
    EXPECT_NEAR(now.y, midpoint.y, 0.01f);
    up(1, Vec2(100, 300));
    up(2, Vec2(400, 300));
}

TEST_F(LumoScrollViewTest, AViewHiddenDuringADragLetsGoOfTheTouch) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    drag(1, Vec2(250, 200), {{0, 20}, {0, 20}}, 16, false);
    ASSERT_TRUE(view->isTouchMoved());
    view->setVisible(false);
    up(1, Vec2(250, 240));
    EXPECT_EQ(view->getTouchCount(), 0u);
    EXPECT_FALSE(view->isFlingingY());
    view->setVisible(true);
    // A touch kept from the hidden drag would count as a moved first finger, and the view would
    // then refuse this new one.
    down(2, Vec2(250, 250));
    EXPECT_EQ(claims(2), 1u);
    up(2, Vec2(250, 250));
}

TEST_F(LumoScrollViewTest, SwitchingTouchOffForgetsTheGesture) {
    LumoScrollView* view = makeView(Size(500, 500), Size(500, 1000));
    drag(1, Vec2(250, 200), {{0, 20}}, 16, false);
    ASSERT_TRUE(view->isTouchMoved());
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getTouchCount(), 0u);
    // The dispatcher's claim must go too, not just the view's own state, so that the later release
    // of this finger no longer reaches the view.
    EXPECT_EQ(claims(1), 0u);
    up(1, Vec2(250, 220));
}

TEST_F(LumoScrollViewTest, TheClippingQueryFollowsTheViewRectangle) {
    LumoScrollView* view = makeView(Size(200, 100), Size(200, 1000));
    view->setPosition(Vec2(50, 50));
    engine::Node* child = engine::Node::create();
    view->addChild(child);
    ASSERT_EQ(child->getParent(), view->getContainer());
    // The offset is (0, 100 - 1000) = (0, -900), so the first point below is (10, 910) in the
    // container and (10, 10) in the view. The second lands at view height 150, above the view's
    // 100.
    const Vec2 offset = view->getContentOffset();
    // Container points that land inside and outside the view.
    EXPECT_FALSE(child->checkClipped(Vec2(10, 10) - offset));
    EXPECT_TRUE(child->checkClipped(Vec2(10, 150) - offset));
    EXPECT_TRUE(view->hasClippingArea());
    view->setClippingToBounds(false);
    // The same point as before, so the changed answer can come only from the clipping switch.
    EXPECT_FALSE(child->checkClipped(Vec2(10, 150) - offset));
    EXPECT_EQ(view->getViewRect(), engine::Rect(50, 50, 200, 100));
}

class LumoScrollViewDrawingTest : public scroll_test::ScrollTest {
protected:
    // The test reads pixels back, and 128 × 128 is enough for both views and the green square,
    // which ends at 120.
    int surfaceWidth() const override { return 128; }
    int surfaceHeight() const override { return 128; }
};

TEST_F(LumoScrollViewDrawingTest, ANestedViewDrawsOnlyWhereBothScissorBoxesMeet) {
    const engine::Color4B blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    scene()->addChild(engine::LayerColor::create(blue, 128, 128), -10);
    LumoScrollView* outer = LumoScrollView::create(Size(60, 60), nullptr);
    outer->setContentSize(Size(60, 60));
    outer->setPosition(Vec2(10, 10));
    scene()->addChild(outer);
    // The inner view covers world (40, 40) to (100, 100) and is filled with red far beyond.
    LumoScrollView* inner = LumoScrollView::create(Size(60, 60), nullptr);
    inner->setContentSize(Size(60, 60));
    inner->setPosition(Vec2(30, 30));
    engine::LayerColor* fill = engine::LayerColor::create(red, 300, 300);
    inner->addChild(fill);
    // In world space the fill spans -60 to 240 on both axes and so covers the whole surface.
    // Wherever red is missing, a scissor box has cut it.
    fill->setPosition(Vec2(-100, -100));
    outer->addChild(inner);
    // Drawn after both views: the scissor must be off again.
    engine::LayerColor* after = engine::LayerColor::create(green, 10, 10);
    // This square lies outside both views' boxes, so a scissor left on by either of them would
    // make it disappear.
    after->setPosition(Vec2(110, 110));
    scene()->addChild(after, 10);
    runFrames(1);

    // The outer view covers 10 to 70 and the inner one 40 to 100, so they share 40 to 70. An inner
    // view that replaced the outer's box instead of intersecting it would also paint the next two
    // regions red.
    EXPECT_TRUE(regionNear(40, 40, 30, 30, red));  // the intersection
    EXPECT_TRUE(regionNear(70, 40, 30, 60, blue)); // inner only
    EXPECT_TRUE(regionNear(40, 70, 30, 30, blue)); // inner only
    EXPECT_TRUE(regionNear(10, 10, 30, 60, blue)); // outer only
    EXPECT_TRUE(regionNear(0, 0, 128, 10, blue));  // neither
    EXPECT_TRUE(regionNear(110, 110, 10, 10, green));
    EXPECT_FALSE(engine::Renderer::getInstance().isScissorEnabled());
}

TEST_F(LumoScrollViewDrawingTest, ANestedViewOutsideTheOuterBoxDrawsNothing) {
    const engine::Color4B blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    scene()->addChild(engine::LayerColor::create(blue, 128, 128), -10);
    LumoScrollView* outer = LumoScrollView::create(Size(40, 40), nullptr);
    outer->setContentSize(Size(40, 40));
    outer->setPosition(Vec2(10, 10));
    scene()->addChild(outer);
    // The inner view lies at world (70, 70) to (100, 100), wholly outside the outer box; its
    // red fill reaches over the whole surface.
    LumoScrollView* inner = LumoScrollView::create(Size(30, 30), nullptr);
    inner->setContentSize(Size(30, 30));
    inner->setPosition(Vec2(60, 60));
    engine::LayerColor* fill = engine::LayerColor::create(red, 300, 300);
    inner->addChild(fill);
    fill->setPosition(Vec2(-150, -150));
    outer->addChild(inner);
    // Drawn inside the outer view after the inner one, in its right half: the outer box is
    // back for it.
    engine::LayerColor* sibling = engine::LayerColor::create(green, 100, 100);
    sibling->setPosition(Vec2(20, -50));
    outer->addChild(sibling);
    runFrames(1);

    EXPECT_TRUE(regionNear(10, 10, 20, 40, blue));  // nothing of the inner view in the outer box
    EXPECT_TRUE(regionNear(30, 10, 20, 40, green)); // the sibling, clipped by the outer box
    EXPECT_TRUE(regionNear(50, 0, 78, 128, blue));  // nor anywhere else
    EXPECT_TRUE(regionNear(0, 50, 128, 78, blue));
    EXPECT_FALSE(engine::Renderer::getInstance().isScissorEnabled());
}

} // namespace
