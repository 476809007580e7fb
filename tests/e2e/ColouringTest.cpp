// The colouring game end to end: the launcher runs the app's own start headless, home's
// colouring button opens the picture menu, a swipe and a tap open a picture, and a crayon, a
// brush, the magic brush and the eraser paint it. The pictures the game shows are the test's
// own (its resource folder is searched before the build's), so the shots can be checked pixel
// by pixel: the reference colouring is red on its left half, the paper one warm white.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr int kPaper[3] = {250, 244, 230};

// The canvas of a 1366 x 768 screen: 860 x 600 with its corner at (378, 30) (the wide layout:
// centred right of the 250-point tool menu, 54 points below the middle).
constexpr int kCanvasY = 30;

class ColouringAppTest : public LaunchedAppTest {
protected:
    void SetUp() override {
        LaunchedAppTest::SetUp();
        const auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
            return [=](int, int, int) { return std::vector<uint8_t>{r, g, b, 255}; };
        };
        for (int picture = 1; picture <= 10; ++picture) {
            const std::string n = std::to_string(picture);
            writePng("game/img/sketch/" + n + ".png", 860, 600, [](int, int y, int) {
                // One dark line across the top of the canvas.
                return y >= 20 && y < 26 ? std::vector<uint8_t>{30, 30, 30, 255}
                                         : std::vector<uint8_t>{0, 0, 0, 0};
            });
            writePng("game/img/color/" + n + ".png", 860, 600, [](int x, int, int) {
                return x < 430 ? std::vector<uint8_t>{255, 0, 0, 255}
                               : std::vector<uint8_t>{0, 0, 255, 255};
            });
            const auto frame = solid(static_cast<uint8_t>(picture * 25), 180, 90);
            writePng("game/img/menu_frame/frame_normal_" + n + ".png", 300, 230, frame);
            writePng("game/img/menu_frame/frame_selected_" + n + ".png", 330, 250, frame);
        }
        writePng("game/img/canvas_draw.png", 860, 600, solid(kPaper[0], kPaper[1], kPaper[2]));
        writePng("game/img/crayon.png", 32, 32, [](int x, int y, int) {
            const float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            return dx * dx + dy * dy <= 225 ? std::vector<uint8_t>{255, 255, 255, 255}
                                            : std::vector<uint8_t>{0, 0, 0, 0};
        });
        for (const char* kind : {"crayon", "brush"}) {
            for (int tool = 1; tool <= 10; ++tool)
                writePng(std::string("game/img/tool/") + kind + "_" + std::to_string(tool) + ".png",
                         180, 64, solid(90, 90, 90));
            for (const char* other : {"magic", "eraser"})
                writePng(std::string("game/img/tool/") + kind + "_" + other + ".png", 180, 64,
                         solid(90, 90, 90));
            for (const char* look : {"normal", "selected"})
                writePng(std::string("game/img/tool/tab_") + kind + "_" + look + ".png", 120, 90,
                         solid(200, 120, 40));
        }
    }

    template <typename Colour>
    void writePng(const std::string& relative, int w, int h, Colour colour) const {
        std::vector<uint8_t> pixels;
        pixels.reserve(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::vector<uint8_t> c = colour(x, y, 0);
                pixels.insert(pixels.end(), c.begin(), c.end());
            }
        engine::Image image;
        ASSERT_TRUE(image.initWithPixels(w, h, true, std::move(pixels)));
        std::filesystem::create_directories(
            std::filesystem::path(path("resources/" + relative)).parent_path());
        ASSERT_TRUE(image.saveToFile(path("resources/" + relative)));
    }
};

// A shot's pixel at design point (x, y) of the 1366 x 768 screen (y up).
Pixel at(const engine::Image& shot, int x, int y) {
    return pixelAt(shot, x, shot.height() - 1 - y);
}

::testing::AssertionResult about(Pixel p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 4 && std::abs(p.g - g) <= 4 && std::abs(p.b - b) <= 4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << p.r << ", " << p.g << ", " << p.b << "), expected about (" << r << ", "
           << g << ", " << b << ")";
}

// The paper tinted by a tool colour, as the crayons and brushes paint it.
int tint(int paper, int colour) {
    return (paper * colour + 127) / 255;
}

TEST_F(ColouringAppTest, HomeToThePictureMenuToAPaintedPicture) {
    writeScript("colouring.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onPaintClick
wait-scene GameMenuScene 5000
wait 800
shot picture-menu
# a swipe to the left brings the second picture to the middle
drag 1000 390 600 390 400
wait 1000
tap-node game_frame#2
wait-scene GameDrawScene 5000
wait 1000
shot picture
# crayons: the orange one (selected at first), then blue
drag 450 480 800 480 400
tap-node tool#5
drag 450 420 800 420 400
# brushes: green
tap-node btnToolBrushNormal
tap-node tool#3
drag 450 340 800 340 400
# the list up to its last tools, then the magic brush and the eraser
drag 120 120 120 620 400
wait 1500
tap-node tool#11
drag 450 260 800 260 400
tap-node tool#10
drag 620 520 620 230 400
wait 200
shot painted
expect-scene GameDrawScene
)");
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
