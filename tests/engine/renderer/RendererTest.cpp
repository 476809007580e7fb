// Quad placement, texture orientation, vertex colours, the model-view stack and batching.
#include "tests/engine/renderer/RendererTestUtil.h"

#include "engine/renderer/GL.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace renderer_test;

namespace {

class RendererTest : public testkit::GLTest {};

TEST_F(RendererTest, TexturedQuadKeepsImageOrientationAndPlacement) {
    // 2 × 2 picture: red, green on the top row; blue, white below.
    auto texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    ASSERT_TRUE(texture);
    Renderer& renderer = Renderer::getInstance();
    // y points up: the quad spans x 10 to 50 and y 20 to 60, so each texel covers 20 × 20 pixels
    // and the picture's top row lands at y 40 to 60.
    const Quad quad = makeQuad({10, 20, 40, 40});
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();

    EXPECT_PIXEL_NEAR(15, 55, kRed, 0);   // top-left
    EXPECT_PIXEL_NEAR(45, 55, kGreen, 0); // top-right
    EXPECT_PIXEL_NEAR(15, 25, kBlue, 0);  // bottom-left
    EXPECT_PIXEL_NEAR(45, 25, kWhite, 0); // bottom-right
    // Edges: pixel centres inside [10, 50) × [20, 60) are covered, the next ones are not.
    EXPECT_PIXEL_NEAR(10, 20, kBlue, 0);
    EXPECT_PIXEL_NEAR(49, 59, kGreen, 0);
    EXPECT_PIXEL_NEAR(9, 30, kClear, 0);
    EXPECT_PIXEL_NEAR(50, 30, kClear, 0);
    EXPECT_PIXEL_NEAR(30, 19, kClear, 0);
    EXPECT_PIXEL_NEAR(30, 60, kClear, 0);
}

TEST_F(RendererTest, VertexColourModulatesTheTexture) {
    auto texture = makeSolidTexture(kWhite);
    Renderer& renderer = Renderer::getInstance();
    // Over a white texture the product is the vertex colour itself.
    const Quad quad = makeQuad({0, 0, 32, 32}, {255, 128, 0, 255});
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();
    EXPECT_PIXEL_NEAR(16, 16, Color4B({255, 128, 0, 255}), 1);
}

TEST_F(RendererTest, ModelViewStackTransformsQuadsOnTheCpu) {
    auto texture = makeSolidTexture(kRed);
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 10, 10});

    renderer.pushMatrix();
    renderer.multMatrix(AffineTransform::translation(50, 40));
    renderer.pushMatrix();
    // The child's transform is applied in the parent's space: scale 2 then the parent's move.
    renderer.multMatrix({2, 0, 0, 2, 5, 0});
    // x runs from 0 to 10, becomes 5 to 25 by the inner matrix (2x + 5) and 55 to 75 by the outer
    // move; y becomes 0 to 20, then 40 to 60. The opposite order would scale the move as well and
    // start x at 105.
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.popMatrix();
    renderer.popMatrix();
    EXPECT_EQ(renderer.getModelView(), AffineTransform::identity());
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();

    // Child quad covers x 55..75, y 40..60.
    EXPECT_PIXEL_NEAR(56, 41, kRed, 0);
    EXPECT_PIXEL_NEAR(74, 59, kRed, 0);
    EXPECT_PIXEL_NEAR(76, 50, kClear, 0);
    EXPECT_PIXEL_NEAR(54, 50, kClear, 0);
    // The untransformed one at the origin, drawn in the same batch.
    EXPECT_PIXEL_NEAR(5, 5, kRed, 0);
    // Vertices are transformed when a quad is submitted, so a change of the model-view matrix does
    // not end a batch: two quads, one draw call.
    EXPECT_EQ(renderer.stats().drawCalls, 1u);
}

TEST_F(RendererTest, PopWithoutPushIsReportedAndHarmless) {
    testing_support::LogCapture log;
    Renderer::getInstance().popMatrix();
    EXPECT_TRUE(log.containsFragment("popMatrix without pushMatrix"));
    EXPECT_EQ(Renderer::getInstance().getModelView(), AffineTransform::identity());
}

// Batching: what ends a batch and how many draw calls a frame costs.
struct BatchCase {
    const char* name;
    int quads;
    int textures;       // quads cycle through this many textures
    int flushEvery;     // an explicit flush after this many quads (0: never)
    unsigned drawCalls; // expected
    // Counts batches ended by a change such as another texture, blend or program. The first batch
    // has nothing to differ from, so 10 alternating quads give 10 draws but 9 changes; explicit
    // flushes and index-limit splits add draws without changes.
    unsigned stateChanges;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes.
void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

class RendererBatchTest : public testkit::GLTest,
                          public ::testing::WithParamInterface<BatchCase> {};

TEST_P(RendererBatchTest, CountsDrawCallsAndStateChanges) {
    const BatchCase& c = GetParam();
    std::vector<RefPtr<Texture2D>> textures;
    for (int i = 0; i < c.textures; ++i)
        textures.push_back(makeSolidTexture(i % 2 ? kGreen : kRed));
    Renderer& renderer = Renderer::getInstance();
    renderer.resetStats();
    for (int i = 0; i < c.quads; ++i) {
        // Quads fill a grid of 16 × 16 cells, 8 pixels wide, and start over after 256. Quad 300
        // gives 300 % 16 = 12 and (300 / 16) % 16 = 18 % 16 = 2, so it sits at (96, 16).
        const float x = static_cast<float>(i % 16) * 8;
        const float y = static_cast<float>((i / 16) % 16) * 8;
        const Quad quad = makeQuad({x, y, 8, 8});
        renderer.drawQuads(textures[i % c.textures], nullptr, BlendFunc::alphaPremultiplied(),
                           &quad, 1);
        if (c.flushEvery > 0 && (i + 1) % c.flushEvery == 0)
            renderer.flush();
    }
    // With 2000 quads and flushEvery 1000 the loop has just flushed, so this call finds nothing
    // pending and must not count as a draw call.
    renderer.flush();
    EXPECT_EQ(renderer.stats().drawCalls, c.drawCalls);
    EXPECT_EQ(renderer.stats().stateChanges, c.stateChanges);
    EXPECT_EQ(renderer.stats().quads, static_cast<unsigned>(c.quads));
    // The last quad drawn (over everything before it at the same place) shows its texture.
    const int last = c.quads - 1;
    const Color4B lastColor = (last % c.textures) % 2 ? kGreen : kRed;
    // For 2000 quads the last is 1999: column 15, row 124 % 16 = 12, so its centre is (124, 100).
    EXPECT_PIXEL_NEAR((last % 16) * 8 + 4, ((last / 16) % 16) * 8 + 4, lastColor, 0);
}

// At four vertices a quad, 16383 quads use indices up to 65531. 20000 quads therefore split into
// 16383 and 3617, two draws, while exactly 16383 must not leave an empty second one.
INSTANTIATE_TEST_SUITE_P(Batches, RendererBatchTest,
                         ::testing::Values(BatchCase{"OneTexture2000Quads", 2000, 1, 0, 1, 0},
                                           BatchCase{"AlternatingTextures", 10, 2, 0, 10, 9},
                                           BatchCase{"FlushInTheMiddle", 2000, 1, 1000, 2, 0},
                                           // 16-bit indices: at most 16383 quads per draw call.
                                           BatchCase{"SplitAbove16383Quads", 20000, 1, 0, 2, 0},
                                           BatchCase{"ExactlyOneFullDraw", 16383, 1, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, BlendAndProgramChangesEndBatches) {
    auto texture = makeSolidTexture(kRed);
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 8, 8});
    ShaderProgram* alphaTest =
        ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.drawQuads(texture, nullptr, BlendFunc::additive(), &quad, 1);
    renderer.drawQuads(texture, alphaTest, BlendFunc::additive(), &quad, 1);
    renderer.drawSolidRect({0, 0, 4, 4}, kBlue, BlendFunc::additive());
    renderer.drawSolidRect({4, 4, 4, 4}, kBlue, BlendFunc::additive()); // same batch
    renderer.flush();
    // Five quads in four batches: premultiplied blend, additive blend, alpha-test program, then
    // both rectangles together. The first batch is not a change, hence 3.
    EXPECT_EQ(renderer.stats().drawCalls, 4u);
    EXPECT_EQ(renderer.stats().stateChanges, 3u);
    EXPECT_EQ(renderer.stats().quads, 5u);
}

// Coverage-fill quads: the colour is the fill where the fragment lies on the target (not where
// the quad's own texture coordinates point), times the vertex colour, scaled by the quad
// texture's alpha; a new fill ends the batch; no fill, no quads.
TEST_F(RendererTest, CoverageFillQuadsPaintTheFillWhereTheyLie) {
    Renderer& renderer = Renderer::getInstance();
    ShaderProgram* coverageFill = ShaderCache::getInstance().getProgram(ShaderKind::CoverageFill);
    ASSERT_NE(coverageFill, nullptr);
    // The fill laid over (0, 0)-(64, 64): red, green on the top row; blue, white below.
    auto fill = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    auto halfCover = makeSolidTexture({0, 0, 0, 128}); // only its alpha counts
    auto fullCover = makeSolidTexture({0, 255, 0, 255});
    const Quad topLeft = makeQuad({0, 32, 32, 32});
    const Quad bottomRight = makeQuad({32, 0, 32, 32}, {255, 128, 0, 255});
    const Quad topRight = makeQuad({40, 40, 16, 16});
    {
        testing_support::LogCapture log;
        renderer.drawQuads(fullCover, coverageFill, BlendFunc::alphaPremultiplied(), &topLeft, 1);
        EXPECT_TRUE(log.containsFragment("without a fill"));
    }
    renderer.flush();
    EXPECT_EQ(renderer.stats().quads, 0u);

    renderer.setCoverageFill(fill, FillMapping::forQuad(makeQuad({0, 0, 64, 64})));
    renderer.drawQuads(fullCover, coverageFill, BlendFunc::alphaPremultiplied(), &topLeft, 1);
    renderer.drawQuads(halfCover, coverageFill, BlendFunc::alphaPremultiplied(), &bottomRight, 1);
    // The same fill placed a quarter higher: the top-right quad shows its bottom row.
    renderer.setCoverageFill(fill, FillMapping::forQuad(makeQuad({0, 16, 64, 64})));
    renderer.drawQuads(fullCover, coverageFill, BlendFunc::alphaPremultiplied(), &topRight, 1);
    renderer.flush();
    renderer.setCoverageFill(nullptr, FillMapping());

    EXPECT_PIXEL_NEAR(8, 56, kRed, 0);
    EXPECT_PIXEL_NEAR(24, 40, kRed, 0);
    EXPECT_PIXEL_NEAR(48, 16, Color4B({128, 64, 0, 128}), 1); // white x tint x half
    EXPECT_PIXEL_NEAR(44, 44, kWhite, 0);
    EXPECT_PIXEL_NEAR(36, 48, kClear, 0);
    EXPECT_EQ(renderer.stats().drawCalls, 3u); // two quad textures under the first fill, one more
}

TEST_F(RendererTest, ProjectionChangeFlushesTheBatchDrawnUnderTheOldOne) {
    auto texture = makeSolidTexture(kRed);
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 16, 16});
    renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    // The same quad under a projection twice as coarse lands twice as big.
    renderer.setProjection(Renderer::orthographic(64, 64));
    // The handle to the green texture is a temporary that is gone after this statement, yet the
    // quad is drawn at the flush below, so the renderer has to keep the texture alive until then.
    renderer.drawQuads(makeSolidTexture(kGreen), nullptr, BlendFunc::alphaPremultiplied(), &quad,
                       1);
    renderer.flush();
    EXPECT_PIXEL_NEAR(8, 8, kGreen, 0);
    // Under the old projection the quad would end at 16; the new one doubles that to 32, so (24,
    // 24) is covered and (40, 40) is not.
    EXPECT_PIXEL_NEAR(24, 24, kGreen, 0);
    EXPECT_PIXEL_NEAR(40, 40, kClear, 0);
    EXPECT_EQ(renderer.stats().drawCalls, 2u);
}

TEST_F(RendererTest, StateCacheSkipsRedundantGLCalls) {
    auto red = makeSolidTexture(kRed);
    auto green = makeSolidTexture(kGreen);
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 16, 16});
    // Each draw is flushed on its own, and red follows green from one frame to the next as well,
    // so all four need a new bind in later frames.
    auto frame = [&] {
        renderer.resetStats();
        for (Texture2D* texture : {red.get(), green.get(), red.get(), green.get()}) {
            renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
            renderer.flush();
        }
    };
    frame();
    // First frame: program, projection, blend and the four texture binds at most.
    EXPECT_LE(renderer.stats().glStateCalls, 7u);
    frame();
    // Same program, projection and blend as before: only the textures change.
    EXPECT_EQ(renderer.stats().drawCalls, 4u);
    EXPECT_EQ(renderer.stats().glStateCalls, 4u);
    // A new projection reaches GL once; the same one again is skipped.
    renderer.setProjection(Renderer::orthographic(64, 64));
    frame();
    // Four binds plus the one new projection.
    EXPECT_EQ(renderer.stats().glStateCalls, 5u);
    frame();
    EXPECT_EQ(renderer.stats().glStateCalls, 4u);
    // After invalidation everything is set again.
    renderer.invalidateStateCache();
    frame();
    // An exact count this time: program, projection and blend are sent again, and 3 + 4 binds = 7.
    EXPECT_EQ(renderer.stats().glStateCalls, 7u);
    EXPECT_PIXEL_NEAR(8, 8, kGreen, 0);
}

TEST_F(RendererTest, ForeignGLBindingsAreRepairedAfterInvalidation) {
    auto red = makeSolidTexture(kRed);
    auto green = makeSolidTexture(kGreen);
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 16, 16});
    renderer.drawQuads(red, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();
    // Somebody binds another texture and program behind the renderer's back.
    glBindTexture(GL_TEXTURE_2D, green->glName());
    glUseProgram(0);
    // The cache still believes that the red texture and the program are current; without this call
    // the next draw would skip both as redundant and run with green and program 0.
    renderer.invalidateStateCache();
    renderer.drawQuads(red, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();
    EXPECT_PIXEL_NEAR(8, 8, kRed, 0);
}

TEST_F(RendererTest, DrawWithoutTextureIsReportedAndDrawsNothing) {
    testing_support::LogCapture log;
    Renderer& renderer = Renderer::getInstance();
    const Quad quad = makeQuad({0, 0, 16, 16});
    // Constructed but not initialised, so it has no GL texture; it must be refused just like null.
    Texture2D empty;
    renderer.drawQuads(nullptr, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.drawQuads(&empty, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    renderer.flush();
    EXPECT_TRUE(log.containsFragment("without a texture"));
    EXPECT_EQ(renderer.stats().drawCalls, 0u);
    EXPECT_PIXEL_NEAR(8, 8, kClear, 0);
}

TEST_F(RendererTest, TexturesFromImages) {
    Renderer& renderer = Renderer::getInstance();
    // RGB image (widened to RGBA on upload): opaque; straight-alpha RGBA: premultiplied on upload;
    // odd (non-power-of-two) sizes.
    Image rgb;
    ASSERT_TRUE(rgb.initWithPixels(3, 5, false, std::vector<uint8_t>(3 * 5 * 3, 0)));
    for (size_t i = 0; i < rgb.pixels().size(); i += 3)
        rgb.pixels()[i + 2] = 200;
    Image rgba;
    ASSERT_TRUE(rgba.initWithPixels(5, 3, true, std::vector<uint8_t>(5 * 3 * 4, 0)));
    // Straight alpha: red 255 at alpha 128, which the upload turns into 255 × 128 / 255 = 128.
    for (size_t i = 0; i < rgba.pixels().size(); i += 4) {
        rgba.pixels()[i] = 255;
        rgba.pixels()[i + 3] = 128;
    }
    Texture2D fromRgb, fromRgba;
    ASSERT_TRUE(fromRgb.initWithImage(rgb, 2.0f));
    ASSERT_TRUE(fromRgba.initWithImage(rgba));
    EXPECT_FALSE(fromRgb.hasAlpha());
    // The 3 × 5 pixels divided by the scale of 2.
    EXPECT_EQ(fromRgb.getContentSize(), Size(1.5f, 2.5f));
    EXPECT_EQ(fromRgba.pixelsWide(), 5);

    const Quad left = makeQuad({0, 0, 32, 32});
    const Quad right = makeQuad({32, 0, 32, 32});
    // With blending off the stored texels reach the screen as they are, alpha included, so the
    // checks see what the upload made of them. The textures are locals, so the flush must come
    // before they go out of scope.
    renderer.drawQuads(&fromRgb, nullptr, BlendFunc::disabled(), &left, 1);
    renderer.drawQuads(&fromRgba, nullptr, BlendFunc::disabled(), &right, 1);
    renderer.flush();
    EXPECT_PIXEL_NEAR(16, 16, Color4B({0, 0, 200, 255}), 0);
    EXPECT_PIXEL_NEAR(48, 16, Color4B({128, 0, 0, 128}), 1);
}

TEST_F(RendererTest, BadTextureInputFailsWithoutAGLObject) {
    testing_support::LogCapture log;
    Image empty;
    Texture2D texture;
    EXPECT_FALSE(texture.initWithImage(empty));
    EXPECT_FALSE(texture.initEmpty(0, 10));
    // One full row of 20000 × 4 bytes, so it is the width that gets refused, not a short buffer.
    std::vector<uint8_t> row(20000 * 4, 255);
    EXPECT_FALSE(texture.initWithRgbaPixels(row.data(), 20000, 1, true));
    // All three failures used the same object, and it must still have no GL name.
    EXPECT_EQ(texture.glName(), 0u);
    EXPECT_TRUE(log.containsFragment("larger than the GL limit"));
}

} // namespace
