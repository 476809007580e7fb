// Textures loaded straight from files: the same pixels as decoding to an Image first, for
// straight-alpha, opaque and JPEG pictures; a file that fails part way leaves no texture; rows
// updated a strip at a time.
#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/engine/renderer/RendererTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Saves generated pictures in a temporary folder, loads them back as textures and judges the
// result by drawing it and reading the surface. savePicture writes the file a test needs, and
// drawn turns a texture back into bytes, so two ways of filling a texture can be compared exactly.
// The failure test looks at the texture's state, the global byte count, the log and the GL error
// flag instead of pixels. SetUp has to create the folder before savePicture is called; TearDown
// removes it with everything in it.
class TextureFileTest : public testkit::GLTest {
protected:
    void SetUp() override {
        testkit::GLTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "texture-file-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable string, and
        // pattern names the real folder only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        testkit::GLTest::TearDown();
    }

    // A picture with every alpha from opaque to clear and colours that differ per pixel.
    std::string savePicture(const std::string& name, int width, int height, bool hasAlpha) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Red and green are scaled by the picture's size and stay below 255: at width 37
                // the last column gets 36 * 255 / 37 = 248.
                pixels.insert(pixels.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                                             uint8_t((x * 7 + y * 13) & 0xff)});
                // Alpha climbs in reading order from 0 at the first pixel to 255 at the last: in a
                // 37 x 29 picture the last index is 1072, and 1072 * 255 / 1072 = 255. The divisor
                // is zero for a single pixel, so hasAlpha needs at least two. Without alpha a
                // pixel takes three bytes.
                if (hasAlpha)
                    pixels.push_back(uint8_t((x + y * width) * 255 / (width * height - 1)));
            }
        Image image;
        // ASSERT macros need a function that returns void, so the checks here are EXPECT and the
        // path is returned even when one fails.
        EXPECT_TRUE(image.initWithPixels(width, height, hasAlpha, std::move(pixels)));
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }

    // The texture drawn 1:1 at the origin, without blending, read back.
    std::vector<uint8_t> drawn(Texture2D& texture) {
        Renderer& renderer = Renderer::getInstance();
        renderer.clear({0, 0, 0, 0});
        // The quad is sized in pixels rather than by getContentSize, which a scale of 2 halves, so
        // each texel lands on one surface pixel.
        const Quad quad = renderer_test::makeQuad(
            {0, 0, float(texture.pixelsWide()), float(texture.pixelsHigh())});
        renderer.drawQuads(&texture, nullptr, BlendFunc::disabled(), &quad, 1);
        return readPixels(0, 0, texture.pixelsWide(), texture.pixelsHigh()).pixels();
    }

    fs::path m_dir;
};

TEST_F(TextureFileTest, FileTexturesMatchTexturesFromDecodedImages) {
    struct Case {
        const char* name;
        bool hasAlpha;
    };
    for (const Case& c :
         {Case{"straight-alpha.png", true}, Case{"opaque.png", false}, Case{"photo.jpg", false}}) {
        SCOPED_TRACE(c.name);
        // Both textures are filled from this one saved file, so JPEG loss affects them alike and
        // exact equality can be demanded.
        const std::string path = savePicture(c.name, 37, 29, c.hasAlpha);
        Texture2D fromFile, fromImage;
        fromFile.setAliasTexParameters();
        fromImage.setAliasTexParameters();
        ASSERT_TRUE(fromFile.initWithImageFile(path, 2.0f));
        Image image;
        ASSERT_TRUE(image.initWithFile(path));
        ASSERT_TRUE(fromImage.initWithImage(image, 2.0f));
        EXPECT_EQ(fromFile.hasAlpha(), c.hasAlpha);
        EXPECT_TRUE(fromFile.hasPremultipliedAlpha());
        // Content size is pixels divided by the scale: 37 / 2 = 18.5 and 29 / 2 = 14.5.
        EXPECT_EQ(fromFile.getContentSize(), Size(18.5f, 14.5f));

        const std::vector<uint8_t> fileDrawn = drawn(fromFile);
        const std::vector<uint8_t> imageDrawn = drawn(fromImage);
        EXPECT_TRUE(fileDrawn == imageDrawn);
        // Straight alpha was premultiplied, opaque pictures read back opaque.
        const Image readBack = readPixels(0, 0, 37, 29);
        // Row 0 of the read-back is the bottom of the picture, so (36, 0) is its bottom-right
        // pixel and (0, 28) its top-left one, where the alpha ramp starts at 0.
        const Color4B corner = testkit::pixelOf(readBack, 36, 0); // the picture's last pixel
        EXPECT_EQ(corner.a, 255); // the last pixel is the opaque one
        EXPECT_EQ(testkit::pixelOf(readBack, 0, 28).a, c.hasAlpha ? 0 : 255);
    }
}

TEST_F(TextureFileTest, AFileThatFailsPartWayLeavesNoTexture) {
    const std::string good = savePicture("big.png", 300, 600, true);
    std::vector<uint8_t> bytes(fs::file_size(good));
    {
        FILE* file = std::fopen(good.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }
    // Half of the file still holds the whole PNG header, so the size can be read and the load
    // fails later, among the pixel data.
    bytes.resize(bytes.size() / 2);
    const std::string half = (m_dir / "half.png").string();
    {
        FILE* file = std::fopen(half.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }
    struct Case {
        std::string path;
        ImageError error;
    };
    for (const Case& c : {Case{half, ImageError::Truncated},
                          Case{(m_dir / "missing.png").string(), ImageError::FileUnreadable}}) {
        SCOPED_TRACE(c.path);
        testing_support::LogCapture log;
        const size_t before = Texture2D::liveTextureBytes();
        Texture2D texture;
        // Starts as None, so the expected value can only come from the failed call.
        ImageError error = ImageError::None;
        EXPECT_FALSE(texture.initWithImageFile(c.path, 1.0f, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(texture.glName(), 0u);
        EXPECT_EQ(texture.pixelsWide(), 0);
        EXPECT_EQ(Texture2D::liveTextureBytes(), before);
        EXPECT_TRUE(log.containsFragment(c.path));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TextureFileTest, RowsUpdatedAStripAtATimeMatchOneUploadAndStayInside) {
    constexpr int kWidth = 24, kHeight = 10;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 10), uint8_t(y * 25), uint8_t(x * y), 255});
    auto whole = makeRef<Texture2D>();
    ASSERT_TRUE(whole->initWithRgbaPixels(rgba.data(), kWidth, kHeight, true));
    auto strips = makeRef<Texture2D>();
    ASSERT_TRUE(strips->initEmpty(kWidth, kHeight));
    // Strips start at rows 0, 4 and 8 and hold 4, 4 and 2 rows; std::min shortens the last one so
    // that it ends at row 10. The source pointer moves 96 bytes per row.
    for (int first = 0; first < kHeight; first += 4)
        ASSERT_TRUE(strips->updateRows(rgba.data() + size_t(first) * kWidth * 4, first,
                                       std::min(4, kHeight - first)));
    EXPECT_EQ(drawn(*strips), drawn(*whole));

    // Rows 8 to 10 are asked for, but the last row is 9. The buffer itself holds enough data, so
    // only the range can cause the refusal.
    EXPECT_FALSE(strips->updateRows(rgba.data(), 8, 3)); // past the bottom
    EXPECT_FALSE(strips->updateRows(rgba.data(), -1, 2));
    EXPECT_FALSE(makeRef<Texture2D>()->updateRows(rgba.data(), 0, 1)); // no storage
}

} // namespace
