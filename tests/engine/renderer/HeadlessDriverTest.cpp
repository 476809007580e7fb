// Readying the headless driver on another thread before the first surface. Each case needs a
// process of its own in which no surface was made yet, as ctest runs them (one process per case).
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Renderer.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};

// The left half green, drawn through the renderer (its colour program made on that thread).
void drawLeftHalfGreen(int width, int height) {
    Renderer& renderer = Renderer::getInstance();
    renderer.setViewport(0, 0, width, height);
    renderer.setProjection(
        Renderer::orthographic(static_cast<float>(width), static_cast<float>(height)));
    renderer.loadMatrix(AffineTransform::identity());
    renderer.drawSolidRect({0, 0, width / 2.0f, static_cast<float>(height)}, kGreen,
                           BlendFunc::alphaPremultiplied());
}

bool prepareOnAnotherThread(int width, int height) {
    bool prepared = false;
    std::thread([&] { prepared = prepareHeadlessDriver(width, height, drawLeftHalfGreen); }).join();
    return prepared;
}

Image surfacePixels(const GLSurface& surface) {
    Renderer::getInstance().flush();
    Image image;
    EXPECT_TRUE(readFramebufferPixels(0, 0, surface.width(), surface.height(), image));
    return image;
}

TEST(HeadlessDriverTest, AFirstSurfaceOfThePreparedSizeStartsFromTheFirstDrawAndDrawsOnIt) {
    ASSERT_TRUE(prepareOnAnotherThread(64, 32));
    const std::unique_ptr<GLSurface> surface = createHeadlessSurface(64, 32);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(testkit::pixelOf(surfacePixels(*surface), 10, 10), kGreen);

    // The renderer's objects made on the other thread serve this one.
    Renderer::getInstance().drawSolidRect({32, 0, 32, 32}, kRed, BlendFunc::alphaPremultiplied());
    const Image image = surfacePixels(*surface);
    EXPECT_EQ(testkit::pixelOf(image, 10, 10), kGreen);
    EXPECT_EQ(testkit::pixelOf(image, 50, 10), kRed);
}

TEST(HeadlessDriverTest, AFirstSurfaceOfAnotherSizeIsAPbufferOfItsOwn) {
    ASSERT_TRUE(prepareOnAnotherThread(64, 32));
    const std::unique_ptr<GLSurface> surface = createHeadlessSurface(48, 40);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 48);
    EXPECT_EQ(surface->height(), 40);
    // Row 38 lies outside the prepared 64 x 32 pbuffer: drawn there, it reads back only from a
    // pbuffer of the size asked for (a fresh one's other pixels are undefined).
    Renderer& renderer = Renderer::getInstance();
    renderer.setViewport(0, 0, 48, 40);
    renderer.setProjection(Renderer::orthographic(48, 40));
    renderer.drawSolidRect({44, 36, 4, 4}, kRed, BlendFunc::alphaPremultiplied());
    const Image image = surfacePixels(*surface);
    EXPECT_EQ(image.width(), 48);
    EXPECT_EQ(testkit::pixelOf(image, 46, 38), kRed);
}

TEST(HeadlessDriverTest, OnceASurfaceIsMadePreparingDrawsNothing) {
    const std::unique_ptr<GLSurface> surface = createHeadlessSurface(16, 16);
    ASSERT_NE(surface, nullptr);
    bool drawn = false;
    EXPECT_TRUE(prepareHeadlessDriver(16, 16, [&](int, int) { drawn = true; }));
    EXPECT_FALSE(drawn);
}

} // namespace
