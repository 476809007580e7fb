// The GL half of the headless test harness.
//
// GLTest is a GoogleTest fixture that gives each test a current headless surface (EGL on
// Mesa, RGBA8 + depth 24 + stencil 8) of surfaceWidth() × surfaceHeight() pixels, with the
// renderer reset to an orthographic projection over the surface (one point = one pixel,
// origin bottom-left), identity model-view, no scissor and fresh statistics; the surface is
// cleared to transparent black. Pixel helpers read whatever framebuffer is bound.
//
// Pixel coordinates are GL's: (0, 0) is the bottom-left pixel. When a pixel assertion fails,
// the framebuffer is written once per test as a PNG into testOutputDirectory() and the
// message names the file.
//
// Render thread only (the thread that runs the test).
#pragma once

#include "engine/base/Types.h"
#include "engine/image/Image.h"
#include "engine/renderer/GLSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::testkit {

// $PLAYROOM_TEST_OUTPUT, else "test-output" under the working directory (ctest runs tests in
// the build folder); absolute, created on demand, ends with "/".
std::string testOutputDirectory();

// A surface made current, or nullptr with a logged reason.
std::unique_ptr<GLSurface> makeCurrentSurface(int width, int height);

// The pixel at (x, y), bottom-left origin, of an upright RGBA image (as read back).
Color4B pixelOf(const Image& image, int x, int y);

// Whether every channel of `actual` is within `tolerance` of `expected`.
bool colorsNear(Color4B actual, Color4B expected, int tolerance);

std::string describeColor(Color4B color);

class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Override to choose another size.
    virtual int surfaceWidth() const { return 128; }
    virtual int surfaceHeight() const { return 128; }

    GLSurface* surface() const { return m_surface.get(); }

    // The bound framebuffer's pixels (flushes the renderer first), upright.
    Image readPixels(int x, int y, int width, int height) const;
    Image readSurfacePixels() const;
    // One pixel of the bound framebuffer, bottom-left origin.
    Color4B pixelAt(int x, int y) const;

    // Success when the pixel at (x, y) is within `tolerance` of `expected` on every channel;
    // on failure the framebuffer is saved and the message names the pixel, both colours and
    // the PNG.
    ::testing::AssertionResult pixelNear(int x, int y, Color4B expected, int tolerance = 2);
    // The same for every pixel of a rectangle (x, y, width, height); names the first miss.
    ::testing::AssertionResult regionNear(int x, int y, int width, int height, Color4B expected,
                                          int tolerance = 2);

    // Writes the bound framebuffer as <output>/<Suite>.<Test><suffix>.png; the path, or ""
    // when the write failed.
    std::string saveFramebuffer(const std::string& suffix = "");

private:
    std::string failureSnapshot();

    std::unique_ptr<GLSurface> m_surface;
    std::string m_snapshotPath; // written at most once per test
};

} // namespace engine::testkit

#define EXPECT_PIXEL_NEAR(x, y, expected, tolerance)                                               \
    EXPECT_TRUE(pixelNear((x), (y), (expected), (tolerance)))
#define ASSERT_PIXEL_NEAR(x, y, expected, tolerance)                                               \
    ASSERT_TRUE(pixelNear((x), (y), (expected), (tolerance)))
