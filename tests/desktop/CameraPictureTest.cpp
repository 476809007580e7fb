// The pictures of the desktop host's cameras: the synthetic camera's view square, its
// pictures as a function of the clock and the face, and the crop-to-fill scaling the still and
// device cameras make their photos with.
#include "desktop/native/detail/CoverScale.h"
#include "desktop/runtime/SyntheticCamera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using desktop::SyntheticCamera;
using desktop::detail::coverScale;

std::vector<uint8_t> picture(int width, int height, int64_t frame, int face) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    SyntheticCamera::draw(rgba.data(), width, height, frame, face);
    return rgba;
}

// The width x height block at (x, y) of a w-wide RGBA picture.
std::vector<uint8_t> block(const std::vector<uint8_t>& rgba, int w, int x, int y, int width,
                           int height) {
    std::vector<uint8_t> out;
    for (int row = y; row < y + height; ++row)
        out.insert(out.end(), rgba.begin() + (static_cast<size_t>(row) * w + x) * 4,
                   rgba.begin() + (static_cast<size_t>(row) * w + x + width) * 4);
    return out;
}

TEST(SyntheticCameraTest, EveryShapeShowsTheSameViewSquareInItsMiddle) {
    const std::vector<uint8_t> square = picture(200, 200, 77, 0);
    EXPECT_EQ(block(picture(300, 200, 77, 0), 300, 50, 0, 200, 200), square);
    EXPECT_EQ(block(picture(200, 260, 77, 0), 200, 0, 30, 200, 200), square);
}

TEST(SyntheticCameraTest, PicturesFollowTheFrameNumberAndTheFace) {
    EXPECT_EQ(picture(120, 90, 500, 1), picture(120, 90, 500, 1));
    EXPECT_NE(picture(120, 90, 500, 1), picture(120, 90, 501, 1));
    EXPECT_NE(picture(120, 90, 500, 0), picture(120, 90, 500, 1));
    // The ball comes round again after 4 s, the bar after 2 s: both after 120 pictures.
    EXPECT_EQ(picture(120, 90, 500, 0), picture(120, 90, 620, 0));
}

TEST(SyntheticCameraTest, APictureIsMadeOnceEachThirtiethOfASecond) {
    SyntheticCamera camera(0, 1600, 900);
    EXPECT_EQ(camera.frame().rgba, nullptr);
    const double start = 1767225600.0; // the virtual clock's first moment
    EXPECT_TRUE(camera.update(start));
    EXPECT_FALSE(camera.update(start + 0.02));
    EXPECT_TRUE(camera.update(start + 0.04));
    // Kept at most 720 a side, the shape kept.
    EXPECT_EQ(camera.frame().width, 720);
    EXPECT_EQ(camera.frame().height, 405);
    engine::Image photo;
    ASSERT_TRUE(camera.photoJob(640, 480)(photo));
    EXPECT_EQ(photo.width(), 640);
    EXPECT_EQ(photo.height(), 480);
}

TEST(CoverScaleTest, TheCentreIsCroppedToTheTargetShapeNeverStretched) {
    // Four columns (a wide picture) and four rows (a tall one), each of its own value.
    std::vector<uint8_t> wide, tall;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            wide.insert(wide.end(), {uint8_t(x * 50), 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            tall.insert(tall.end(), {0, uint8_t(y * 50), 0, 255});
    const std::vector<uint8_t> fromWide = coverScale(wide.data(), 4, 2, 2, 2);
    const std::vector<uint8_t> fromTall = coverScale(tall.data(), 2, 4, 2, 2);
    ASSERT_EQ(fromWide.size(), 16u);
    ASSERT_EQ(fromTall.size(), 16u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fromWide[i * 4], i % 2 == 0 ? 50 : 100) << i; // the middle columns
        EXPECT_EQ(fromTall[i * 4 + 1], i < 2 ? 50 : 100) << i;  // the middle rows
    }
    EXPECT_TRUE(coverScale(wide.data(), 4, 2, 0, 2).empty());
    EXPECT_TRUE(coverScale(nullptr, 4, 2, 2, 2).empty());
}

} // namespace
