// The headless GL harness: surfaces, pixel assertions and the PNG written when one fails.
#include "engine/testing/GLTestHarness.h"

#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Draws plain colours through the renderer into small offscreen GL surfaces and reads the pixels
// back, to check a surface's size, origin and starting state, and the message and PNG that a
// failed pixel check yields. The fixture tests draw on the surface that testkit::GLTest supplies
// at the size the fixture's overrides return. The HeadlessSurfaceTest cases have no fixture and
// make surfaces by hand, so they must set the viewport, and before drawing the projection, for
// whichever surface is current.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

class GLTestHarnessTest : public testkit::GLTest {
protected:
    // The sides differ, so swapped width and height would fail the size checks. The coordinates
    // below depend on these values: column 47 and row 31 are the last ones.
    int surfaceWidth() const override { return 48; }
    int surfaceHeight() const override { return 32; }
};

TEST_F(GLTestHarnessTest, SurfaceHasTheRequestedSizeAndAStencilBuffer) {
    ASSERT_NE(surface(), nullptr);
    EXPECT_EQ(surface()->width(), 48);
    EXPECT_EQ(surface()->height(), 32);
    GLint stencilBits = 0, depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_GE(depthBits, 24);
    EXPECT_TRUE(regionNear(0, 0, 48, 32, {0, 0, 0, 0}, 0)) << "starts cleared";
}

TEST_F(GLTestHarnessTest, PixelCoordinatesStartBottomLeft) {
    // The strip is one pixel high and fills row 0 alone, so red at y 0 and transparent at y 1 and
    // y 31 pin down both the origin and the row order of the image read back.
    Renderer::getInstance().drawSolidRect({0, 0, 48, 1}, kRed, BlendFunc::alphaPremultiplied());
    EXPECT_PIXEL_NEAR(47, 0, kRed, 0);
    EXPECT_PIXEL_NEAR(0, 31, Color4B({0, 0, 0, 0}), 0);
    const Image image = readSurfacePixels();
    EXPECT_EQ(testkit::pixelOf(image, 10, 0), kRed);
    EXPECT_EQ(testkit::pixelOf(image, 10, 1), Color4B({0, 0, 0, 0}));
    EXPECT_EQ(testkit::pixelOf(image, 100, 0), Color4B({0, 0, 0, 0})) << "outside: transparent";
}

TEST_F(GLTestHarnessTest, FailedPixelAssertionNamesThePixelAndSavesAPng) {
    Renderer::getInstance().drawSolidRect({0, 0, 24, 32}, kRed, BlendFunc::alphaPremultiplied());
    // Called directly rather than through the EXPECT macro, so the failure comes back as a value
    // to inspect and does not fail this test.
    const ::testing::AssertionResult result = pixelNear(5, 6, kGreen, 10);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("pixel (5, 6) is (255, 0, 0, 255), expected (0, 255, 0, 255)"),
              std::string::npos)
        << message;
    // The file name is the suite name, a dot and the test name, so renaming either one means
    // changing this string too.
    const std::string path = testkit::testOutputDirectory() +
                             "GLTestHarnessTest.FailedPixelAssertionNamesThePixelAndSavesAPng.png";
    EXPECT_NE(message.find(path), std::string::npos) << message;

    Image saved;
    ASSERT_TRUE(saved.initWithFile(path));
    EXPECT_EQ(saved.width(), 48);
    EXPECT_EQ(saved.height(), 32);
    EXPECT_EQ(testkit::pixelOf(saved, 5, 6), kRed);
    EXPECT_EQ(testkit::pixelOf(saved, 30, 6), Color4B({0, 0, 0, 0}));
    std::filesystem::remove(path);

    // Red covers x 0 to 23 and the region x 20 to 27, so (24, 0) is the first mismatch along the
    // bottom row.
    const ::testing::AssertionResult region = regionNear(20, 0, 8, 8, kRed, 0);
    ASSERT_FALSE(region);
    EXPECT_NE(std::string(region.message()).find("pixel (24, 0)"), std::string::npos)
        << region.message();
}

TEST(HeadlessSurfaceTest, SeveralSurfacesShareTexturesAndKeepTheirOwnPixels) {
    auto first = testkit::makeCurrentSurface(16, 16);
    ASSERT_TRUE(first);
    Renderer& renderer = Renderer::getInstance();
    const uint8_t red[4] = {255, 0, 0, 255};
    auto texture = makeRef<Texture2D>();
    ASSERT_TRUE(texture->initWithRgbaPixels(red, 1, 1, true));

    auto second = testkit::makeCurrentSurface(32, 8);
    ASSERT_TRUE(second);
    renderer.setViewport(0, 0, 32, 8);
    renderer.setProjection(Renderer::orthographic(32, 8));
    renderer.clear({0, 1, 0, 1});
    // The quad covers the 8 x 8 corner, with white vertices that leave the texel's red as it is:
    // (4, 4) lies inside it and (20, 4) shows the clear colour.
    Quad quad;
    quad.bl = {0, 0, {255, 255, 255, 255}, 0, 1};
    quad.br = {8, 0, {255, 255, 255, 255}, 1, 1};
    quad.tl = {0, 8, {255, 255, 255, 255}, 0, 0};
    quad.tr = {8, 8, {255, 255, 255, 255}, 1, 0};
    // The texture made under the first surface's context draws under the second one.
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    Image image;
    ASSERT_TRUE(readFramebufferPixels(0, 0, 32, 8, image));
    EXPECT_EQ(testkit::pixelOf(image, 4, 4), kRed);
    EXPECT_EQ(testkit::pixelOf(image, 20, 4), kGreen);

    // Back to the first surface: untouched by the second's drawing.
    ASSERT_TRUE(first->makeCurrent());
    renderer.setViewport(0, 0, 16, 16);
    ASSERT_TRUE(readFramebufferPixels(0, 0, 16, 16, image));
    EXPECT_NE(testkit::pixelOf(image, 4, 4), kRed);
    // The texture goes before the first surface, whose context is current, so a context still
    // exists if releasing it deletes GL objects.
    second.reset();
    texture.reset();
    first.reset();
}

TEST(HeadlessSurfaceTest, BadSizeIsRefused) {
    testing_support::LogCapture log;
    EXPECT_EQ(createHeadlessSurface(0, 10), nullptr);
    EXPECT_EQ(createHeadlessSurface(10, -1), nullptr);
    EXPECT_TRUE(log.containsFragment("bad size"));
}

} // namespace
