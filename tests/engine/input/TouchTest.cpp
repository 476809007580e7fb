#include "engine/input/Touch.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Every test leaves the process-wide mapping as it found it.
class TouchTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::setViewToDesignConversion({});
        engine::setTouchViewHeight(0);
    }
};

TEST_F(TouchTest, KeepsStartPreviousAndCurrentInViewPixels) {
    auto touch = engine::makeRef<engine::Touch>(7, Vec2(10, 20));
    EXPECT_EQ(touch->getId(), 7);
    EXPECT_EQ(touch->getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch->getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch->getLocationInView(), Vec2(10, 20));

    touch->moveTo({15, 25});
    touch->moveTo({40, 5});
    EXPECT_EQ(touch->getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch->getPreviousLocationInView(), Vec2(15, 25));
    EXPECT_EQ(touch->getLocationInView(), Vec2(40, 5));
}

TEST_F(TouchTest, DefaultMappingFlipsYAgainstTheViewHeight) {
    engine::setTouchViewHeight(768);
    auto touch = engine::makeRef<engine::Touch>(0, Vec2(100, 0));
    touch->moveTo({110, 700});
    EXPECT_EQ(touch->getStartLocation(), Vec2(100, 768));
    EXPECT_EQ(touch->getPreviousLocation(), Vec2(100, 768));
    EXPECT_EQ(touch->getLocation(), Vec2(110, 68));
    // Moving the finger down the window moves it down in design space (y up).
    EXPECT_EQ(touch->getDelta(), Vec2(10, -700));
}

TEST_F(TouchTest, InstalledMappingIsUsedForEveryLocationWhenAsked) {
    auto touch = engine::makeRef<engine::Touch>(0, Vec2(200, 100));
    touch->moveTo({400, 300});
    // A window twice the design size with a 768-point-high design: halve, then flip.
    engine::setViewToDesignConversion([](Vec2 p) { return Vec2(p.x / 2, 768 - p.y / 2); });
    EXPECT_EQ(touch->getStartLocation(), Vec2(100, 718));
    EXPECT_EQ(touch->getLocation(), Vec2(200, 618));
    EXPECT_EQ(touch->getLocationInView(), Vec2(400, 300));

    engine::setViewToDesignConversion({});
    engine::setTouchViewHeight(500);
    EXPECT_EQ(touch->getLocation(), Vec2(400, 200));
}

} // namespace
