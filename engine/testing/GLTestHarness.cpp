/*
 * Gives each rendering test a headless GL surface and the means to read back, compare and save
 * what it drew. SetUp makes the surface current before it puts the shared Renderer into a known
 * state, and TearDown flushes before the surface goes. The pixel checks read the framebuffer
 * through readPixels, compare with colorsNear and, on a mismatch, add the path of a saved snapshot
 * to the message.
 */
#include "engine/testing/GLTestHarness.h"

#include "engine/base/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine::testkit {

std::string testOutputDirectory() {
    const char* configured = std::getenv("PLAYROOM_TEST_OUTPUT");
    std::error_code error;
    // An unset or empty variable means "test-output" under the working directory. Passing `error`
    // keeps the filesystem calls from reporting failures by exception; a directory that could not
    // be created is not reported here.
    std::string directory =
        std::filesystem::absolute(configured && *configured ? configured : "test-output", error)
            .lexically_normal()
            .string();
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    std::filesystem::create_directories(directory, error);
    return directory;
}

std::unique_ptr<GLSurface> makeCurrentSurface(int width, int height) {
    auto surface = createHeadlessSurface(width, height);
    if (surface && !surface->makeCurrent())
        return nullptr;
    return surface;
}

Color4B pixelOf(const Image& image, int x, int y) {
    // The offset below assumes four bytes per pixel, so images without alpha are turned away along
    // with positions outside the image; both give transparent black.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || !image.hasAlpha())
        return {0, 0, 0, 0};
    // `y` counts from the bottom while rows are stored from the top: in an image 4 high, y 0 is
    // row 3.
    const size_t row = static_cast<size_t>(image.height() - 1 - y);
    const uint8_t* p = &image.pixels()[(row * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool colorsNear(Color4B actual, Color4B expected, int tolerance) {
    // The tolerance is inclusive and applies to each channel alone: 250 against 255 passes with 5.
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
           near(actual.a, expected.a);
}

std::string describeColor(Color4B color) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", color.r, color.g, color.b, color.a);
    return text;
}

void GLTest::SetUp() {
    m_surface = makeCurrentSurface(surfaceWidth(), surfaceHeight());
    // A failed assertion leaves SetUp here with no surface, the case TearDown checks for.
    ASSERT_TRUE(m_surface) << "no headless GL surface (EGL on Mesa's surfaceless platform)";
    Renderer& renderer = Renderer::getInstance();
    // The Renderer outlives each test's surface, so state it remembers from an earlier context
    // must be forgotten before new state is set.
    renderer.invalidateStateCache();
    renderer.loadMatrix(AffineTransform::identity());
    renderer.setViewport(0, 0, surfaceWidth(), surfaceHeight());
    renderer.setProjection(Renderer::orthographic(static_cast<float>(surfaceWidth()),
                                                  static_cast<float>(surfaceHeight())));
    renderer.setScissorEnabled(false);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    renderer.clear({0, 0, 0, 0});
    renderer.resetStats();
}

void GLTest::TearDown() {
    if (!m_surface)
        return;
    Renderer& renderer = Renderer::getInstance();
    // Pending drawing needs the context, so it is flushed while the surface still exists.
    renderer.flush();
    renderer.setScissorEnabled(false);
    m_surface.reset();
}

Image GLTest::readPixels(int x, int y, int width, int height) const {
    Image image;
    readFramebufferPixels(x, y, width, height, image);
    return image;
}

Image GLTest::readSurfacePixels() const {
    // For the surface itself the full size is read, whatever viewport a test has set. Only the
    // width and height entries are used.
    GLint viewport[4] = {0, 0, surfaceWidth(), surfaceHeight()};
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0)
        glGetIntegerv(GL_VIEWPORT, viewport); // a render target: read its whole viewport
    return readPixels(0, 0, viewport[2], viewport[3]);
}

Color4B GLTest::pixelAt(int x, int y) const {
    return pixelOf(readPixels(x, y, 1, 1), 0, 0);
}

std::string GLTest::failureSnapshot() {
    // The path is kept so that several failed checks in one test share the snapshot of the first.
    // A failed save leaves it empty, and the next failure tries again.
    if (m_snapshotPath.empty())
        m_snapshotPath = saveFramebuffer();
    return m_snapshotPath.empty() ? std::string("(framebuffer could not be saved)")
                                  : m_snapshotPath;
}

::testing::AssertionResult GLTest::pixelNear(int x, int y, Color4B expected, int tolerance) {
    const Color4B actual = pixelAt(x, y);
    if (colorsNear(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << describeColor(actual) << ", expected "
           << describeColor(expected) << " within " << tolerance << "; framebuffer saved to "
           << failureSnapshot();
}

::testing::AssertionResult GLTest::regionNear(int x, int y, int width, int height, Color4B expected,
                                              int tolerance) {
    // One read covers the whole region, so the pixels are looked up relative to its corner and x
    // and y are added back for the message. The scan stops at the first mismatch; an empty region
    // passes.
    const Image region = readPixels(x, y, width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const Color4B actual = pixelOf(region, column, row);
            if (!colorsNear(actual, expected, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel (" << x + column << ", " << y + row << ") of region (" << x << ", "
                       << y << ", " << width << " x " << height << ") is " << describeColor(actual)
                       << ", expected " << describeColor(expected) << " within " << tolerance
                       << "; framebuffer saved to " << failureSnapshot();
        }
    }
    return ::testing::AssertionSuccess();
}

std::string GLTest::saveFramebuffer(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "gl";
    // Parameterised tests have slashes in their names, which would act as directories:
    // "All/Draw.fills/0" becomes "All_Draw.fills_0".
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    const std::string path = testOutputDirectory() + name + suffix + ".png";
    const Image image = readSurfacePixels();
    if (!image.saveToFile(path))
        return {};
    return path;
}

} // namespace engine::testkit
