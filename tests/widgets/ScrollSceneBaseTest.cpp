// The list-scene base under real touches: pictures at both ends of the list whose heights are
// the pull margins, and the head picture that changes only after a pull of more than 100
// points has come back to the top.
#include "widgets/ScrollSceneBase.h"

#include "engine/image/Image.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/SceneTest.h"
#include "tests/framework/TemporaryResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;

namespace {

// Drives a list scene with simulated touches and checks which picture hangs at each end and what
// pull margin it gives. The setup writes pictures of different heights, so a height alone tells
// which one is shown and can be compared with the view's margins. Each test calls setScrollView
// itself, because the lists differ and that call already picks the first index. The pull helper
// moves the finger and the clock by hand, then runs frames until the list has settled.
class ScrollSceneBaseTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 600; }
    int surfaceHeight() const override { return 600; }

    void SetUp() override {
        SceneTest::SetUp();
        // A fixed density keeps anything derived from it the same on every machine; TearDown sets
        // 0 so that this value does not carry over into other tests.
        engine::Device::setDpi(160);
        writePicture("head_a.png", 150);
        writePicture("head_b.png", 120);
        writePicture("tail.png", 130);
        scene = ScrollSceneBase::create();
        view = LumoScrollView::create(Size(500, 500), nullptr);
        view->setContentSize(Size(500, 1000));
        scene->addChild(view);
        director()->runWithScene(scene.get());
        runFrames(1);
    }
    void TearDown() override {
        scene = nullptr;
        engine::Device::setDpi(0);
        SceneTest::TearDown();
    }

    void writePicture(const std::string& name, int height) {
        engine::Image image;
        std::vector<uint8_t> pixels(static_cast<size_t>(40 * height * 4), 255);
        ASSERT_TRUE(image.initWithPixels(40, height, true, pixels));
        ASSERT_TRUE(image.saveToFile(resources.fullPath(name)));
        // Drops cached lookups, which could otherwise still hold an answer from before the file
        // was written.
        engine::FileUtils::getInstance().purgeCachedEntries();
    }

    // The top of the list is the smallest offset: a view of 500 over content of 1000 gives -500,
    // and the bottom end is 0.
    float top() const { return view->minContainerOffset().y; }

    // Pulls the list `distance` points down past its top, holds still, and lets go.
    void pullDownAndRelease(float distance) {
        Vec2 finger(250, 450);
        touchBegin(1, designToView(finger));
        // The first 10 points only start the drag and do not move the list. For a distance of 110
        // the finger goes from 450 to 440, 385 and 330, and the list ends 110 past its top. The
        // half-point wobbles cancel out; they keep moves coming at almost no speed, so the release
        // does not throw the list.
        const std::vector<Vec2> steps = {{0, -10},  {0, -distance / 2}, {0, -distance / 2},
                                         {0, 0.5f}, {0, -0.5f},         {0, 0.5f},
                                         {0, -0.5f}};
        for (const Vec2& step : steps) {
            clock().advance(0.016);
            finger += step;
            touchMove(1, designToView(finger));
        }
        ASSERT_NEAR(view->getContentOffset().y, top() - distance, 0.01f);
        touchEnd(1, designToView(finger));
        ASSERT_TRUE(runFramesUntil([this] { return !view->isFlingingY(); }, 300));
        ASSERT_EQ(view->getContentOffset().y, top());
    }

    // The height of the picture the holder shows, or −1 for an empty holder.
    static float shownHeight(engine::Node* holder) {
        // Any count but one gives -1, so an old picture left beside the new one is caught as well.
        if (holder->getChildrenCount() != 1)
            return -1;
        return holder->getChildren().at(0)->getContentSize().height;
    }

    framework_test::TemporaryResources resources;
    engine::RefPtr<ScrollSceneBase> scene;
    // Not owned here: the scene keeps the view alive as its child.
    LumoScrollView* view = nullptr;
};

TEST_F(ScrollSceneBaseTest, ThePicturesSitAtTheEndsAndSetThePullMargins) {
    scene->setScrollView(view, {"head_a.png", "head_b.png"}, {"tail.png"});
    EXPECT_FALSE(view->isClippingToBounds());
    EXPECT_EQ(view->getContentOffset().y, top());
    // The first call shows the second picture of a list of two.
    EXPECT_EQ(scene->getHeadIndex(), 1);
    EXPECT_EQ(shownHeight(scene->getHeadHolder()), 120.0f);
    EXPECT_EQ(view->getHeadBounceHeight(), 120.0f);
    EXPECT_EQ(scene->getTailIndex(), 0);
    EXPECT_EQ(shownHeight(scene->getTailHolder()), 130.0f);
    EXPECT_EQ(view->getTailBounceHeight(), 130.0f);
    EXPECT_EQ(scene->getHeadHolder()->getParent(), view->getContainer());
    EXPECT_EQ(scene->getHeadHolder()->getPosition(), Vec2(250, 1000));
    EXPECT_EQ(scene->getTailHolder()->getPosition(), Vec2(250, 0));
    // Anchored at its bottom edge, the head picture stands on the content's top, from 1000 to
    // 1120; the tail picture, anchored at its top edge, hangs from 0 down to -130.
    EXPECT_EQ(scene->getHeadHolder()->getChildren().at(0)->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(scene->getTailHolder()->getChildren().at(0)->getAnchorPoint(), Vec2(0.5f, 1));
}

TEST_F(ScrollSceneBaseTest, OnlyAPullOfMoreThanOneHundredPointsChangesTheHeadPicture) {
    scene->setScrollView(view, {"head_a.png", "head_b.png"}, {"tail.png"});
    ASSERT_EQ(scene->getHeadIndex(), 1);

    pullDownAndRelease(90);
    EXPECT_EQ(scene->getHeadIndex(), 1);
    EXPECT_FALSE(scene->isPulledPastTop());

    // Past the threshold of 100 but still within the 120-point margin of the picture shown.
    pullDownAndRelease(110);
    EXPECT_FALSE(scene->isPulledPastTop());
    EXPECT_EQ(scene->getHeadIndex(), 0); // once, back at the top
    EXPECT_EQ(shownHeight(scene->getHeadHolder()), 150.0f);
    EXPECT_EQ(view->getHeadBounceHeight(), 150.0f);
    EXPECT_EQ(scene->getTailIndex(), 0);
}

TEST_F(ScrollSceneBaseTest, TheTailPictureNeverChangesAndMissingPicturesChangeNothing) {
    // With two tail pictures the first call shows the second, here head_a.png, hence the height of
    // 150 below.
    scene->setScrollView(view, {"missing.png"}, {"tail.png", "head_a.png"});
    EXPECT_EQ(shownHeight(scene->getHeadHolder()), -1.0f);
    EXPECT_EQ(view->getHeadBounceHeight(), 0.0f);
    ASSERT_EQ(scene->getTailIndex(), 1);
    // Through the bottom end and past it.
    view->setContentOffset(Vec2(0, 100), false);
    // No finger was involved, so no release starts the way back; this call does, from 100 past the
    // bottom end to 0.
    view->checkAndDoUnOverScroll();
    ASSERT_TRUE(runFramesUntil([this] { return !view->isFlingingY(); }, 300));
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
    EXPECT_EQ(scene->getTailIndex(), 1);
    EXPECT_EQ(shownHeight(scene->getTailHolder()), 150.0f);
}

} // namespace
