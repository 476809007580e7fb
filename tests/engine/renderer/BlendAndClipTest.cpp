// Blend functions, the alpha-test program, a stencil clip made with direct GL calls between
// flushes (as the clip nodes do) and the scissor.
#include "tests/engine/renderer/RendererTestUtil.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace renderer_test;

namespace {

class BlendAndClipTest : public testkit::GLTest {
protected:
    int surfaceWidth() const override { return 256; }
    int surfaceHeight() const override { return 64; }
};

struct BlendCase {
    const char* name;
    Color4B background;
    Color4B source; // premultiplied
    BlendFunc blend;
    Color4B expected;
};

void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class BlendTest : public testkit::GLTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, TexturedAndSolidQuadsBlendOverTheBackground) {
    const BlendCase& c = GetParam();
    Renderer& renderer = Renderer::getInstance();
    renderer.clear({c.background.r / 255.0f, c.background.g / 255.0f, c.background.b / 255.0f,
                    c.background.a / 255.0f});
    auto texture = makeSolidTexture(c.source);
    const Quad quad = makeQuad({0, 0, 32, 32});
    renderer.drawQuads(texture, nullptr, c.blend, &quad, 1);
    renderer.drawSolidRect({32, 0, 32, 32}, c.source, c.blend);
    renderer.flush();
    EXPECT_PIXEL_NEAR(16, 16, c.expected, 1);
    EXPECT_PIXEL_NEAR(48, 16, c.expected, 1);
    EXPECT_PIXEL_NEAR(80, 16, c.background, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Blends, BlendTest,
    ::testing::Values(
        // Half-transparent red, premultiplied, over opaque blue.
        BlendCase{"PremultipliedOver",
                  kBlue,
                  {128, 0, 0, 128},
                  BlendFunc::alphaPremultiplied(),
                  {128, 0, 127, 255}},
        // Straight alpha: the source colour is multiplied by its alpha by the blender.
        BlendCase{"StraightAlphaOver",
                  kBlue,
                  {255, 0, 0, 128},
                  BlendFunc::alphaNonPremultiplied(),
                  {128, 0, 127, 191}},
        BlendCase{"Additive",
                  {0, 0, 200, 255},
                  {100, 0, 100, 255},
                  BlendFunc::additive(),
                  {100, 0, 255, 255}},
        // Blending off replaces the pixel, alpha included.
        BlendCase{"Disabled", kBlue, {10, 20, 30, 40}, BlendFunc::disabled(), {10, 20, 30, 40}},
        // (zero, source alpha): multiplies what is there by the source's alpha (masking).
        BlendCase{"MultiplyByAlpha",
                  kWhite,
                  {0, 0, 0, 64},
                  BlendFunc{blend::Zero, blend::SrcAlpha},
                  {64, 64, 64, 64}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 256 × 1 texture whose alpha rises by one per texel (white, premultiplied).
RefPtr<Texture2D> makeAlphaGradient() {
    std::vector<Color4B> pixels;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        pixels.push_back({v, v, v, v});
    }
    return makeTexture(256, 1, pixels);
}

TEST_F(BlendAndClipTest, AlphaTestDiscardsAtOrBelowTheReference) {
    Renderer& renderer = Renderer::getInstance();
    renderer.clear({0, 0, 1, 1});
    auto gradient = makeAlphaGradient();
    ShaderProgram* alphaTest =
        ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);

    // Two rows with different references and no flush between them: each keeps its own.
    const Quad top = makeQuad({0, 32, 256, 32});
    const Quad bottom = makeQuad({0, 0, 256, 32});
    alphaTest->setAlphaReference(0.5f);
    renderer.drawQuads(gradient, alphaTest, BlendFunc::disabled(), &top, 1);
    alphaTest->setAlphaReference(0.0f);
    renderer.drawQuads(gradient, alphaTest, BlendFunc::disabled(), &bottom, 1);
    renderer.flush();
    EXPECT_EQ(renderer.stats().drawCalls, 2u);

    // Texel i has alpha i / 255: with 0.5, texels up to 127 are discarded (blue stays).
    EXPECT_PIXEL_NEAR(0, 48, kBlue, 0);
    EXPECT_PIXEL_NEAR(127, 48, kBlue, 0);
    EXPECT_PIXEL_NEAR(128, 48, Color4B({128, 128, 128, 128}), 0);
    EXPECT_PIXEL_NEAR(255, 48, kWhite, 0);
    // With 0, only fully transparent texels go.
    EXPECT_PIXEL_NEAR(0, 16, kBlue, 0);
    EXPECT_PIXEL_NEAR(1, 16, Color4B({1, 1, 1, 1}), 0);
    alphaTest->setAlphaReference(0.0f);
}

TEST_F(BlendAndClipTest, StencilClipWithDirectGLCallsBetweenFlushes) {
    Renderer& renderer = Renderer::getInstance();
    // The mask: left half fully transparent, right half opaque; drawn with the alpha test so
    // only the opaque half marks the stencil.
    auto mask = makeTexture(2, 1, {kClear, kWhite});
    ShaderProgram* alphaTest =
        ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);
    alphaTest->setAlphaReference(0.0f);
    const GLuint bit = 1;

    renderer.flush();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    // Clear this bit over the whole screen: never pass, zero on fail, a full-screen quad with
    // identity projection and model-view.
    glStencilFunc(GL_NEVER, bit, bit);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    const AffineTransform projection = renderer.getProjection();
    renderer.setProjection(AffineTransform::identity());
    renderer.drawSolidRect({-1, -1, 2, 2}, kWhite, BlendFunc::alphaPremultiplied());
    renderer.setProjection(projection);
    renderer.flush();
    // Whatever is drawn now sets the bit and draws nothing visible.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    const Quad maskQuad = makeQuad({64, 0, 128, 64});
    renderer.drawQuads(mask, alphaTest, BlendFunc::alphaPremultiplied(), &maskQuad, 1);
    renderer.flush();
    // Children draw only where the bit is set.
    glStencilFunc(GL_EQUAL, bit, bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    renderer.drawSolidRect({0, 0, 256, 64}, kRed, BlendFunc::alphaPremultiplied());
    renderer.flush();
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);

    EXPECT_PIXEL_NEAR(160, 32, kRed, 0);   // under the opaque half of the mask
    EXPECT_PIXEL_NEAR(100, 32, kClear, 0); // under the transparent half: discarded
    EXPECT_PIXEL_NEAR(20, 32, kClear, 0);  // outside the mask
    EXPECT_PIXEL_NEAR(230, 32, kClear, 0);
}

TEST_F(BlendAndClipTest, ScissorClipsAndItsChangesKeepDrawOrder) {
    Renderer& renderer = Renderer::getInstance();
    renderer.drawSolidRect({0, 0, 256, 64}, kBlue, BlendFunc::alphaPremultiplied());
    // Enabling the scissor must not clip the blue rectangle submitted before it.
    renderer.setScissorBox(10, 10, 20, 20);
    renderer.setScissorEnabled(true);
    EXPECT_TRUE(renderer.isScissorEnabled());
    renderer.drawSolidRect({0, 0, 256, 64}, kRed, BlendFunc::alphaPremultiplied());
    renderer.setScissorBox(100, 10, 20, 20);
    renderer.drawSolidRect({0, 0, 256, 64}, kGreen, BlendFunc::alphaPremultiplied());
    renderer.setScissorEnabled(false);
    renderer.flush();

    int box[4];
    renderer.getScissorBox(box);
    EXPECT_EQ(box[0], 100);
    EXPECT_EQ(renderer.stats().drawCalls, 3u);
    EXPECT_EQ(renderer.stats().stateChanges, 3u);
    EXPECT_TRUE(regionNear(10, 10, 20, 20, kRed, 0));
    EXPECT_TRUE(regionNear(100, 10, 20, 20, kGreen, 0));
    EXPECT_PIXEL_NEAR(9, 15, kBlue, 0);
    EXPECT_PIXEL_NEAR(30, 15, kBlue, 0);
    EXPECT_PIXEL_NEAR(15, 30, kBlue, 0);
    EXPECT_PIXEL_NEAR(200, 50, kBlue, 0);
}

} // namespace
