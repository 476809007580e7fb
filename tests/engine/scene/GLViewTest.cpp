/*
 * Checks how a view turns a frame size in pixels and a design size into a scale and a viewport,
 * and how positions in view pixels map back to design points. Each test sets the frame size first,
 * then the design resolution with its policy, and reads the results from the view without any
 * drawing.
 */
#include "engine/scene/GLView.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    float frameWidth, frameHeight;
    engine::ResolutionPolicy policy;
    float expectedDesignWidth, expectedDesignHeight, expectedScale;
};

TEST(GLView, DesignResolutionPolicies) {
    using engine::ResolutionPolicy;
    // With a fixed height the scale is the frame height over 768: 1080 / 768 = 1.40625, and 2340 /
    // 1.40625 = 1664 points of width.
    const FitCase cases[] = {
        // Fixed height: 768 points high, the width follows the frame (truncated).
        {"wide phone", 2340, 1080, ResolutionPolicy::FixedHeight, 1664, 768, 1080.0f / 768},
        {"tablet", 1024, 768, ResolutionPolicy::FixedHeight, 1024, 768, 1},
        {"exact", 1366, 768, ResolutionPolicy::FixedHeight, 1366, 768, 1},
        {"show all keeps the design", 2732, 2048, ResolutionPolicy::ShowAll, 1366, 768, 2},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GLView view;
        view.setFrameSize(c.frameWidth, c.frameHeight);
        view.setDesignResolutionSize(1366, 768, c.policy);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.expectedDesignWidth);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.expectedDesignHeight);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.expectedScale);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.expectedScale);
    }
}

TEST(GLView, ViewPixelsToDesignPointsFlipsAndScales) {
    engine::GLView view;
    view.setFrameSize(2732, 1536);
    view.setDesignResolutionSize(1366, 768, engine::ResolutionPolicy::FixedHeight);
    // The frame is twice the design. View y runs down and design y runs up, so the view's top row
    // maps to 768.
    const engine::Vec2 topLeft = view.viewToDesign({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 768);
    const engine::Vec2 middle = view.viewToDesign({1366, 768});
    EXPECT_FLOAT_EQ(middle.x, 683);
    EXPECT_FLOAT_EQ(middle.y, 384);
}

TEST(GLView, ShowAllCentresTheDesignWithBars) {
    engine::GLView view;
    view.setFrameSize(1366, 1024);
    view.setDesignResolutionSize(1366, 768, engine::ResolutionPolicy::ShowAll);
    // The scale is the smaller of 1366 / 1366 and 1024 / 768, so 1. That leaves 1024 - 768 = 256
    // pixels, 128 for each bar.
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.y, 128);
    EXPECT_FLOAT_EQ(view.viewToDesign({0, 128}).y, 768);
}

} // namespace
