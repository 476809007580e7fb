// The merge's sizes: capped at 2048 a side and shrunk by three quarters down to 32.
#include "camera/detail/PhotoComposer.h"

#include <gtest/gtest.h>

namespace {

TEST(PhotoComposerTest, MergeSidesStartAtThePhotoCappedAndShrinkByThreeQuarters) {
    struct Case {
        int photoSide;
        std::vector<int> sides;
    };
    const Case cases[] = {
        {3000, {2048, 1536, 1152, 864, 648, 486, 364, 273, 204, 153, 114, 85, 63, 47, 35}},
        {600, {600, 450, 337, 252, 189, 141, 105, 78, 58, 43, 32}},
        {40, {40}},
        {31, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera_detail::mergeSides(c.photoSide), c.sides) << c.photoSide;
}

TEST(PhotoComposerTest, TheCentredSquareOfAPictureOfEveryShape) {
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(900, 600)), engine::Rect(150, 0, 600, 600));
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(480, 640)), engine::Rect(0, 80, 480, 480));
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(256, 256)), engine::Rect(0, 0, 256, 256));
}

} // namespace
