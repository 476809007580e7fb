// The colouring game end to end: the launcher runs the app's own start headless, home's
// colouring button opens the picture menu, a swipe and a tap open a picture, and a crayon, a
// brush, the magic brush and the eraser paint it. The pictures the game shows are the test's
// own (its resource folder is searched before the build's), so the shots can be checked pixel
// by pixel: the reference colouring is red on its left half, the paper one warm white.
#include "support/ColouringApp.h"

#include <string>
#include <vector>

namespace {

using namespace e2e;

TEST_F(ColouringAppTest, HomeToThePictureMenuToAPaintedPicture) {
    writeScript("colouring.txt", std::string(kOpenSecondPicture) + kPaintWithEveryTool);
    const AppRun app = run("colouring.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    const std::vector<AnalyticsEvent> picked = eventsNamed(path("data/events.jsonl"), "game_menu");
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].arg("last_act"), "game_select_page_2");

    engine::Image before, painted;
    ASSERT_TRUE(before.initWithFile(path("shots/02-picture.png")));
    ASSERT_TRUE(painted.initWithFile(path("shots/03-painted.png")));
    ASSERT_EQ(painted.width(), 1366);
    EXPECT_TRUE(about(at(before, 500, 480), kPaper[0], kPaper[1], kPaper[2]));
    // Orange crayon #FB8C00, blue crayon #3949AB, green brush #43A047 over the paper.
    EXPECT_TRUE(about(at(painted, 500, 480), tint(kPaper[0], 0xFB), tint(kPaper[1], 0x8C), 0));
    EXPECT_TRUE(about(at(painted, 500, 420), tint(kPaper[0], 0x39), tint(kPaper[1], 0x49),
                      tint(kPaper[2], 0xAB)));
    EXPECT_TRUE(about(at(painted, 500, 340), tint(kPaper[0], 0x43), tint(kPaper[1], 0xA0),
                      tint(kPaper[2], 0x47)));
    // The magic brush shows the reference colouring: red on the canvas's left half (x = 500
    // is 122 points into the canvas).
    EXPECT_TRUE(about(at(painted, 500, 260), 255, 0, 0));
    // The eraser's line across all four strokes is paper again; so is what nobody touched.
    for (int y : {480, 420, 340, 260})
        EXPECT_TRUE(about(at(painted, 620, y), kPaper[0], kPaper[1], kPaper[2])) << y;
    EXPECT_TRUE(about(at(painted, 1100, 560), kPaper[0], kPaper[1], kPaper[2]));
    // The line art lies over the painting near the canvas's top edge.
    EXPECT_TRUE(about(at(painted, 900, kCanvasY + 600 - 23), 30, 30, 30));
}

} // namespace
