// The on-screen-only node: its subtree is skipped in frames where its rectangle lies off the
// window (touching an edge counts as on), children sticking out of the rectangle go with it,
// and its view rectangle follows the scales of its ancestors and stays positive when mirrored.
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace widget_test;

namespace {

class LumoOnlyInScreenDrawNodeTest : public WidgetTest {};

TEST_F(LumoOnlyInScreenDrawNodeTest, DrawsOnlyWhileItsRectangleTouchesTheWindow) {
    // A 20 × 20 wrapper whose red child reaches 30 points beyond its left and bottom edges,
    // where the child would be visible on screen while the wrapper's own box is not.
    struct Case {
        std::string name;
        Vec2 position;
        Vec2 probe; // on screen, covered by the child
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"one point beyond the right edge", {129, 50}, {110, 55}, false},
        {"left edge on the window's right edge", {128, 50}, {110, 55}, true},
        {"one point above the top edge", {50, 129}, {55, 110}, false},
        {"bottom edge on the window's top edge", {50, 128}, {55, 110}, true},
        {"inside", {50, 50}, {55, 55}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = startScene();
        LumoOnlyInScreenDrawNode* wrapper = LumoOnlyInScreenDrawNode::create();
        ASSERT_TRUE(wrapper);
        wrapper->setContentSize(Size(20, 20));
        wrapper->setPosition(c.position);
        wrapper->addChild(colorRect(kRed, Rect(-30, -30, 50, 50)));
        scene->addChild(wrapper);
        drawFrame();
        EXPECT_PIXEL_NEAR(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y),
                          c.drawn ? kRed : kBlue, 2);
        director()->reset();
    }
}

TEST_F(LumoOnlyInScreenDrawNodeTest, AnInvisibleWrapperDrawsNothing) {
    Scene* scene = startScene();
    LumoOnlyInScreenDrawNode* wrapper = LumoOnlyInScreenDrawNode::create();
    ASSERT_TRUE(wrapper);
    wrapper->setContentSize(Size(20, 20));
    wrapper->addChild(colorRect(kRed, Rect(0, 0, 20, 20)));
    wrapper->setVisible(false);
    scene->addChild(wrapper);
    drawFrame();
    EXPECT_PIXEL_NEAR(10, 10, kBlue, 2);
}

TEST_F(LumoOnlyInScreenDrawNodeTest, ViewRectangleFollowsScalesAndStaysPositiveWhenMirrored) {
    struct Case {
        std::string name;
        float parentScaleX, parentScaleY, scaleX, scaleY;
        Size content;
        Rect expected;
    };
    // The wrapper sits at (50, 40) in a parent placed at (10, 0).
    const std::vector<Case> cases = {
        {"plain", 1, 1, 1, 1, {20, 10}, {60, 40, 20, 10}},
        {"mirrored on x: starts w to the left", 1, 1, -1, 1, {20, 10}, {40, 40, 20, 10}},
        {"mirrored on y", 1, 1, 1, -1, {20, 10}, {60, 30, 20, 10}},
        {"a parent scaled by 2", 2, 2, 1, 1, {20, 10}, {110, 80, 40, 20}},
        {"a mirrored parent", -1, 1, 1, 1, {20, 10}, {-60, 40, 20, 10}},
        {"no content size: a point", 1, 1, 1, 1, {0, 0}, {60, 40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        RefPtr<LumoOnlyInScreenDrawNode> wrapper = LumoOnlyInScreenDrawNode::create();
        parent->setPosition(10, 0);
        parent->setScaleX(c.parentScaleX);
        parent->setScaleY(c.parentScaleY);
        wrapper->setPosition(50, 40);
        wrapper->setScaleX(c.scaleX);
        wrapper->setScaleY(c.scaleY);
        wrapper->setContentSize(c.content);
        parent->addChild(wrapper);
        const Rect rect = wrapper->getViewRect();
        EXPECT_FLOAT_EQ(rect.origin.x, c.expected.origin.x);
        EXPECT_FLOAT_EQ(rect.origin.y, c.expected.origin.y);
        EXPECT_FLOAT_EQ(rect.size.width, c.expected.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.expected.size.height);
    }
}

TEST_F(LumoOnlyInScreenDrawNodeTest, AMirroredWrapperJustLeftOfTheWindowIsSkipped) {
    // Mirrored on x at x = -1, the 20-point box spans -21..-1: off screen, child included.
    Scene* scene = startScene();
    LumoOnlyInScreenDrawNode* wrapper = LumoOnlyInScreenDrawNode::create();
    ASSERT_TRUE(wrapper);
    wrapper->setContentSize(Size(20, 20));
    wrapper->setScaleX(-1);
    wrapper->setPosition(-1, 50);
    // In the wrapper's mirrored space, negative x is to the right on screen.
    wrapper->addChild(colorRect(kRed, Rect(-30, 0, 30, 20)));
    scene->addChild(wrapper);
    drawFrame();
    EXPECT_PIXEL_NEAR(10, 60, kBlue, 2);
    wrapper->setPosition(0, 50); // right edge on the window's left edge
    drawFrame();
    EXPECT_PIXEL_NEAR(10, 60, kRed, 2);
}

} // namespace
