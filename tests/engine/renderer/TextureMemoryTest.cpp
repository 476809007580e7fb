// Texture memory accounting: every live texture counts its pixels once, re-uploads replace
// their old size, and freed textures give their bytes back.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Texture2D;

class TextureMemoryTest : public engine::testkit::GLTest {};

TEST_F(TextureMemoryTest, LiveBytesFollowUploadsAndDestruction) {
    const size_t before = Texture2D::liveTextureBytes();
    {
        auto rgba = engine::makeRef<Texture2D>();
        ASSERT_TRUE(rgba->initEmpty(10, 20));
        EXPECT_EQ(Texture2D::liveTextureBytes(), before + 10 * 20 * 4);

        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        auto small = engine::makeRef<Texture2D>();
        ASSERT_TRUE(small->initWithRgbaPixels(pixels.data(), 4, 4, true));
        EXPECT_EQ(Texture2D::liveTextureBytes(), before + 800 + 64);

        ASSERT_TRUE(rgba->initEmpty(2, 2)); // a re-upload replaces the old size
        EXPECT_EQ(Texture2D::liveTextureBytes(), before + 16 + 64);
    }
    EXPECT_EQ(Texture2D::liveTextureBytes(), before);
}

} // namespace
