// Render textures: drawing into one, reading it back upright, saving it and decoding it again,
// its sprite showing the picture upright, the renderer state it restores, and failures.
#include "tests/engine/scene/DrawTestUtil.h"

#include "engine/image/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace draw_test;

namespace {

// Gives the tests one known picture, drawn by hand-visiting nodes that are not children of the
// render texture. The sprite's quadrants are 10 × 10 pixels, red and green above blue and white.
class RenderTextureTest : public DrawTest {
protected:
    // Into a 40 × 30 texture: a blue band along the bottom (a colour layer) and the quadrant
    // sprite, 20 × 20, at the top-left corner.
    RenderTexture* drawPicture() {
        RenderTexture* target = RenderTexture::create(40, 30);
        if (!target)
            return nullptr;
        // Kept in a member so that the texture stays referenced after this function returns and
        // while the test goes on using the picture.
        m_texture = makeQuadrantTexture();
        Sprite* sprite = Sprite::createWithTexture(m_texture);
        sprite->setAnchorPoint({0, 1});
        // With the anchor at the sprite's top-left corner, y = 30 puts its top on the texture's
        // top edge. The 2 × 2 sprite at scale 10 then covers (0, 10)-(20, 30), clear of the band
        // below y = 5.
        sprite->setPosition(0, 30);
        sprite->setScale(10);
        LayerColor* band = LayerColor::create({0, 0, 255, 255}, 40, 5);
        // Cleared to transparent so that the area neither node covers has a known value to probe.
        target->beginWithClear(0, 0, 0, 0);
        band->visit();
        sprite->visit();
        target->end();
        return target;
    }

    RefPtr<Texture2D> m_texture;
};

TEST_F(RenderTextureTest, ReadsBackUprightAndSurvivesAPngRoundTrip) {
    RenderTexture* target = drawPicture();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getContentSize(), Size(40, 30));
    Image image;
    ASSERT_TRUE(target->readImage(image));
    ASSERT_EQ(image.width(), 40);
    ASSERT_EQ(image.height(), 30);
    struct Probe {
        int x, y; // bottom-left origin
        Color4B color;
    };
    // The first four points are the middles of the sprite's quadrants. The fifth lies in the band
    // and the last to the right of the sprite, where the clear colour must remain. Swapped red and
    // blue in the first column would reveal an upside-down read.
    const Probe probes[] = {{5, 25, kRed},    {15, 25, kGreen}, {5, 15, kBlue},
                            {15, 15, kWhite}, {30, 2, kBlue},   {30, 20, kClear}};
    for (const Probe& p : probes)
        EXPECT_TRUE(testkit::colorsNear(testkit::pixelOf(image, p.x, p.y), p.color, 2))
            << "(" << p.x << ", " << p.y << ") is "
            << testkit::describeColor(testkit::pixelOf(image, p.x, p.y));
    // The first row of the image is the top of the picture.
    EXPECT_EQ((Color4B{image.pixels()[0], image.pixels()[1], image.pixels()[2], image.pixels()[3]}),
              kRed);

    const std::string path = testkit::testOutputDirectory() + "RenderTextureRoundTrip.png";
    ASSERT_TRUE(target->saveToFile(path));
    Image decoded;
    ASSERT_TRUE(decoded.initWithFile(path));
    ASSERT_EQ(decoded.width(), 40);
    ASSERT_EQ(decoded.height(), 30);
    decoded.premultiplyAlpha(); // PNG keeps straight alpha
    // Compares against the direct readback, which is premultiplied, hence the conversion above.
    // The tolerance of 1 allows for rounding when alpha is divided out and multiplied in again.
    // The fatal check stops at the first bad pixel instead of reporting up to 1200.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(testkit::colorsNear(testkit::pixelOf(decoded, x, y),
                                            testkit::pixelOf(image, x, y), 1))
                << "pixel (" << x << ", " << y << ")";

    // The extension selects the encoder. JPEG is lossy and has no alpha channel, so the pixels are
    // not compared, just the detected format and the width.
    const std::string jpeg = testkit::testOutputDirectory() + "RenderTextureRoundTrip.jpg";
    ASSERT_TRUE(target->saveToFile(jpeg));
    Image fromJpeg;
    ASSERT_TRUE(fromJpeg.initWithFile(jpeg));
    EXPECT_EQ(fromJpeg.sourceFormat(), ImageFormat::Jpeg);
    EXPECT_EQ(fromJpeg.width(), 40);

    // The caller owns the returned image. Both readbacks come from the same unchanged texture, so
    // the bytes must match exactly, without a tolerance.
    std::unique_ptr<Image> copy = target->newImage();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixels(), image.pixels());
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUpright) {
    RenderTexture* target = drawPicture();
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->getSprite());
    EXPECT_EQ(target->getSprite()->getTexture(), target->getTexture());
    target->setPosition(50, 50); // anchor (0, 0): the picture covers (50, 50)-(90, 80)
    target->visit();
    // These are picture points moved by (50, 50): red at (5, 25) shows at (55, 75), the band at
    // (30, 2) shows at (80, 52).
    EXPECT_PIXEL_NEAR(55, 75, kRed, 2);
    EXPECT_PIXEL_NEAR(65, 75, kGreen, 2);
    EXPECT_PIXEL_NEAR(55, 65, kBlue, 2);
    EXPECT_PIXEL_NEAR(80, 52, kBlue, 2);
    EXPECT_PIXEL_NEAR(80, 70, kClear, 0);

    // Centred as a snapshot is: anchor (0.5, 0.5) on both, placed at the centre.
    Renderer::getInstance().clear({0, 0, 0, 0});
    target->setAnchorPoint({0.5f, 0.5f});
    target->getSprite()->setAnchorPoint({0.5f, 0.5f});
    // Half the size is taken off the centre: 64 - 20 = 44 and 64 - 15 = 49 give the lower-left
    // corner, so the red point (5, 25) appears at (49, 74).
    target->setPosition(64, 64);
    target->visit();
    EXPECT_PIXEL_NEAR(49, 74, kRed, 2); // top-left corner at (44, 79)

    // Taken away, the sprite keeps the texture alive and still shows it upright.
    RefPtr<Sprite> sprite = target->getSprite();
    // The RefPtr is taken beforehand because this makes the render texture let go of its sprite.
    target->setSprite(nullptr);
    Renderer::getInstance().clear({0, 0, 0, 0});
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->visit();
    EXPECT_PIXEL_NEAR(5, 25, kRed, 2);
}

TEST_F(RenderTextureTest, BeginAndEndRestoreMatricesViewportAndTarget) {
    Renderer& renderer = Renderer::getInstance();
    RenderTexture* target = RenderTexture::create(16, 16);
    ASSERT_TRUE(target);
    // A matrix other than the identity, so that end has to bring back the saved one; merely
    // resetting to the identity would fail the comparison below.
    const AffineTransform modelView = AffineTransform::translation(30, 40);
    renderer.loadMatrix(modelView);
    const AffineTransform projection = renderer.getProjection();
    int viewport[4];
    renderer.getViewport(viewport);

    target->begin();
    EXPECT_TRUE(target->isDrawing());
    EXPECT_EQ(renderer.getModelView(), AffineTransform::identity());
    int inside[4];
    renderer.getViewport(inside);
    // Entries 2 and 3 are the viewport's width and height, which must follow the 16 × 16 target
    // while drawing goes into it.
    EXPECT_EQ(inside[2], 16);
    EXPECT_EQ(inside[3], 16);
    renderer.drawSolidRect({0, 0, 16, 16}, kGreen, BlendFunc::alphaPremultiplied());
    target->end();

    EXPECT_FALSE(target->isDrawing());
    EXPECT_EQ(renderer.getModelView(), modelView);
    EXPECT_EQ(renderer.getProjection(), projection);
    int after[4];
    renderer.getViewport(after);
    // Copied into vectors to compare the four values, since comparing the arrays directly would
    // compare addresses.
    EXPECT_EQ(std::vector<int>(after, after + 4), std::vector<int>(viewport, viewport + 4));
    // The renderer is a shared instance, so the translation is taken off again before the test
    // goes on.
    renderer.loadMatrix(AffineTransform::identity());
    // Drawing went into the texture, not onto the screen.
    EXPECT_PIXEL_NEAR(5, 5, kClear, 0);
    Image image;
    ASSERT_TRUE(target->readImage(image));
    EXPECT_EQ(testkit::pixelOf(image, 8, 8), kGreen);

    // Works without begin and replaces the green drawn earlier; the float components 1, 0, 0, 1
    // become opaque red.
    target->clear(1, 0, 0, 1); // outside begin/end
    ASSERT_TRUE(target->readImage(image));
    EXPECT_EQ(testkit::pixelOf(image, 8, 8), kRed);
}

TEST_F(RenderTextureTest, ASceneVisitedBetweenBeginAndEndLooksAsOnAScreenOfThatSize) {
    Scene* scene = Scene::create();
    LayerColor* left = LayerColor::create({255, 0, 0, 255}, 32, 64);
    LayerColor* right = LayerColor::create({0, 255, 0, 255}, 32, 64);
    right->setPosition(32, 0);
    scene->addChild(left);
    scene->addChild(right);
    RenderTexture* target = RenderTexture::create(64, 64);
    ASSERT_TRUE(target);
    Renderer::getInstance().loadMatrix(AffineTransform::translation(7, 9)); // a parent's
    // Opaque black makes a gap visible. If the parent's translation leaked in, the layers would
    // start at (7, 9) and the pixel at (0, 0) would read black instead of red.
    target->beginWithClear(0, 0, 0, 1);
    scene->visit();
    target->end();
    Renderer::getInstance().loadMatrix(AffineTransform::identity());
    Image image;
    ASSERT_TRUE(target->readImage(image));
    EXPECT_EQ(testkit::pixelOf(image, 0, 0), kRed);
    // Columns 31 and 32 lie on either side of the seam, so a shift or scaling by a single pixel in
    // x shows up.
    EXPECT_EQ(testkit::pixelOf(image, 31, 63), kRed);
    EXPECT_EQ(testkit::pixelOf(image, 32, 0), kGreen);
    EXPECT_EQ(testkit::pixelOf(image, 63, 63), kGreen);
}

TEST_F(RenderTextureTest, FailuresAreReportedNotFatal) {
    testing_support::LogCapture log;
    // Zero, negative and far too large sizes give null, and the caller has to check for it before
    // using the result.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 4), nullptr);
    EXPECT_TRUE(log.containsFragment("render texture"));

    RenderTexture* target = RenderTexture::create(4, 4);
    ASSERT_TRUE(target);
    // Emptied so that the next check sees what end logs and not the messages from the failed
    // creations.
    log.clear();
    target->end(); // without begin
    EXPECT_TRUE(log.containsFragment("end without begin"));
    EXPECT_FALSE(target->saveToFile(""));
    // The directory does not exist, so the file cannot be opened and the failure comes back as
    // false.
    EXPECT_FALSE(target->saveToFile("/nonexistent-dir/picture.png"));
}

} // namespace
