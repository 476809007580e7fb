// Render targets: drawing into one, reading it back upright, saving and decoding it again,
// nesting, and failures.
#include "tests/engine/renderer/RendererTestUtil.h"

#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace renderer_test;

namespace {

class FrameBufferTest : public testkit::GLTest {};

TEST_F(FrameBufferTest, RoundTripThroughPngKeepsThePixelsUpright) {
    FrameBuffer target;
    ASSERT_TRUE(target.init(40, 30)); // not a power of two
    Renderer& renderer = Renderer::getInstance();
    target.beginWithClear({0, 0, 0, 0});
    renderer.drawSolidRect({0, 15, 40, 15}, kRed, BlendFunc::alphaPremultiplied()); // top half
    renderer.drawSolidRect({0, 0, 20, 15}, kGreen, BlendFunc::alphaPremultiplied());
    // Half-transparent blue, already premultiplied; over cleared pixels the blend leaves it
    // unchanged.
    renderer.drawSolidRect({20, 0, 20, 15}, {0, 0, 128, 128}, BlendFunc::alphaPremultiplied());
    target.end();

    Image image;
    ASSERT_TRUE(target.readPixels(image));
    ASSERT_EQ(image.width(), 40);
    ASSERT_EQ(image.height(), 30);
    EXPECT_TRUE(image.isPremultiplied());
    const uint8_t* top = &image.pixels()[0];
    EXPECT_EQ(Color4B({top[0], top[1], top[2], top[3]}), kRed); // first row = top
    // pixelOf counts y from the bottom, so (5, 5) falls in the green quarter, while the raw buffer
    // above starts with the top row.
    EXPECT_EQ(testkit::pixelOf(image, 5, 5), kGreen);
    EXPECT_TRUE(testkit::colorsNear(testkit::pixelOf(image, 30, 5), {0, 0, 128, 128}, 1));

    const std::string path = testkit::testOutputDirectory() + "FrameBufferRoundTrip.png";
    ASSERT_TRUE(image.saveToFile(path));
    Image decoded;
    ASSERT_TRUE(decoded.initWithFile(path));
    ASSERT_EQ(decoded.width(), 40);
    ASSERT_EQ(decoded.height(), 30);
    ASSERT_TRUE(decoded.hasAlpha());
    // The blue {0, 0, 128, 128} is {0, 0, 255, 128} in straight alpha, and 255 × 128 / 255 gives
    // 128 again. Rounding in the two conversions is why a difference of 1 is accepted below.
    decoded.premultiplyAlpha(); // the file stores straight alpha
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const Color4B expected = testkit::pixelOf(image, x, y);
            const Color4B actual = testkit::pixelOf(decoded, x, y);
            // A fatal check stops at the first bad pixel instead of reporting up to 1200.
            ASSERT_TRUE(testkit::colorsNear(actual, expected, 1))
                << "pixel (" << x << ", " << y << ") is " << testkit::describeColor(actual)
                << ", was " << testkit::describeColor(expected);
        }
    }
}

TEST_F(FrameBufferTest, EndRestoresTheScreenTargetViewportAndProjection) {
    Renderer& renderer = Renderer::getInstance();
    const AffineTransform screenProjection = renderer.getProjection();
    FrameBuffer target;
    ASSERT_TRUE(target.init(16, 16));
    target.beginWithClear({1, 0, 0, 1});
    int viewport[4];
    renderer.getViewport(viewport);
    EXPECT_EQ(viewport[2], 16);
    // Beginning a target installs a projection of the target's own size, so one unit is one of its
    // pixels.
    EXPECT_EQ(renderer.getProjection(), Renderer::orthographic(16, 16));
    target.end();
    renderer.getViewport(viewport);
    EXPECT_EQ(viewport[2], surfaceWidth());
    EXPECT_EQ(renderer.getProjection(), screenProjection);

    // The screen is untouched by the target's clear, and draws land on it again.
    EXPECT_PIXEL_NEAR(8, 8, kClear, 0);
    // No explicit flush follows: the check below counts on the pending rectangle being drawn
    // before the pixel is read.
    renderer.drawSolidRect({100, 100, 10, 10}, kGreen, BlendFunc::alphaPremultiplied());
    EXPECT_PIXEL_NEAR(105, 105, kGreen, 0);
}

TEST_F(FrameBufferTest, TargetsNestAndItsTextureCanBeDrawn) {
    Renderer& renderer = Renderer::getInstance();
    FrameBuffer outer, inner;
    ASSERT_TRUE(outer.init(32, 32));
    ASSERT_TRUE(inner.init(8, 8));
    outer.beginWithClear({0, 0, 1, 1});
    inner.beginWithClear({1, 0, 0, 1});
    // end() must return to the outer target, not to the screen: otherwise the green square below
    // would miss outer and (8, 8) would stay blue.
    inner.end();
    // Back in the outer target, at its size.
    renderer.drawSolidRect({0, 0, 16, 16}, kGreen, BlendFunc::alphaPremultiplied());
    outer.end();

    Image innerImage, outerImage;
    ASSERT_TRUE(inner.readPixels(innerImage));
    ASSERT_TRUE(outer.readPixels(outerImage));
    EXPECT_EQ(testkit::pixelOf(innerImage, 4, 4), kRed);
    EXPECT_EQ(testkit::pixelOf(outerImage, 8, 8), kGreen);
    EXPECT_EQ(testkit::pixelOf(outerImage, 24, 24), kBlue);

    // The target's texture is stored bottom row first: drawn with v flipped it is upright.
    Quad quad = makeQuad({0, 0, 32, 32});
    std::swap(quad.bl.v, quad.tl.v);
    std::swap(quad.br.v, quad.tr.v);
    // 32 × 32 texels on a 32 × 32 quad, so screen and target coordinates match, and the checks
    // repeat the two read from outerImage.
    renderer.drawQuads(outer.texture(), nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    EXPECT_PIXEL_NEAR(8, 8, kGreen, 0);
    EXPECT_PIXEL_NEAR(24, 24, kBlue, 0);
}

TEST_F(FrameBufferTest, StencilWorksInsideATarget) {
    // The clip nodes draw into render targets too: the target has its own stencil buffer.
    Renderer& renderer = Renderer::getInstance();
    FrameBuffer target;
    ASSERT_TRUE(target.init(32, 32));
    // The target's stencil has to start at 0, or the right half, which the mask does not touch,
    // could pass the test for 1.
    target.beginWithClear({0, 0, 0, 0});
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NEVER, 1, 1);
    // With GL_NEVER no colour is written, and the failing fragments store the reference 1 at x 0
    // to 16.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    renderer.drawSolidRect({0, 0, 16, 32}, kWhite, BlendFunc::alphaPremultiplied());
    // Stencil state is set directly in GL while the renderer still holds the rectangle, so it must
    // be flushed before the functions change; otherwise the mask would be drawn under GL_EQUAL.
    renderer.flush();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    renderer.drawSolidRect({0, 0, 32, 32}, kRed, BlendFunc::alphaPremultiplied());
    renderer.flush();
    glDisable(GL_STENCIL_TEST);
    target.end();
    Image image;
    ASSERT_TRUE(target.readPixels(image));
    EXPECT_EQ(testkit::pixelOf(image, 8, 16), kRed);
    EXPECT_EQ(testkit::pixelOf(image, 24, 16), kClear);
}

TEST_F(FrameBufferTest, ScreenScissorAndStencilDoNotClipInsideATarget) {
    Renderer& renderer = Renderer::getInstance();
    // Drawing happens inside a clip on screen: scissor on a corner, stencil test on with a
    // bit the target's own stencil buffer does not have.
    renderer.setScissorBox(0, 0, 4, 4);
    renderer.setScissorEnabled(true);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 1);
    FrameBuffer target;
    ASSERT_TRUE(target.init(16, 16));
    // Both clips are still on at this point; beginning the target has to put them aside, and end()
    // has to bring them back.
    target.beginWithClear({0, 0, 0, 0});
    renderer.drawSolidRect({0, 0, 16, 16}, kRed, BlendFunc::alphaPremultiplied());
    target.end();
    EXPECT_TRUE(renderer.isScissorEnabled());
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    glDisable(GL_STENCIL_TEST);
    renderer.setScissorEnabled(false);

    Image image;
    ASSERT_TRUE(target.readPixels(image));
    // (12, 12) lies outside the 4 × 4 scissor box and shows whether that leaked in; (0, 0) lies
    // inside it, so there the stencil test alone could have stopped the red.
    EXPECT_EQ(testkit::pixelOf(image, 12, 12), kRed) << "the whole target is drawn";
    EXPECT_EQ(testkit::pixelOf(image, 0, 0), kRed);
}

TEST_F(FrameBufferTest, FailuresAreReportedNotFatal) {
    testing_support::LogCapture log;
    FrameBuffer zero, huge;
    EXPECT_FALSE(zero.init(0, 16));
    EXPECT_FALSE(huge.init(100000, 16));
    // After a failed init the object can still be called: begin() leaves it inactive and
    // readPixels() returns false.
    EXPECT_FALSE(huge.isValid());
    EXPECT_TRUE(log.containsFragment("larger than the GL limit"));
    huge.begin(); // ignored, logged
    EXPECT_FALSE(huge.isActive());
    Image image;
    EXPECT_FALSE(huge.readPixels(image));
    EXPECT_TRUE(log.containsFragment("failed to initialise"));
}

} // namespace
