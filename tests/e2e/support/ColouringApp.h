// The fixture of the colouring game's end-to-end tests: the app's own start headless, with
// the pictures the game shows written into the test's resource folder (searched before the
// build's), so that shots and saved pictures can be checked pixel by pixel: the reference
// colouring is red on its left half and blue on its right, the paper warm white, the line art
// one dark line across the top of the canvas. The script steps that reach a picture and paint
// it with every tool are shared too.
#pragma once

#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

inline constexpr int kPaper[3] = {250, 244, 230};

// The canvas of a 1366 x 768 screen: 860 x 600 with its corner at (378, 30) (the wide layout:
// centred right of the 250-point tool menu, 54 points below the middle).
inline constexpr int kCanvasX = 378;
inline constexpr int kCanvasY = 30;

// Home, its colouring button, a swipe to the second picture and a tap on it.
inline constexpr const char* kOpenSecondPicture = R"(wait-scene MainScene 30000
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
)";

// A crayon, a brush, the magic brush and the eraser over the second picture; the shot "painted".
inline constexpr const char* kPaintWithEveryTool =
    R"(# crayons: the orange one (selected at first), then blue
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
)";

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
inline Pixel at(const engine::Image& shot, int x, int y) {
    return pixelAt(shot, x, shot.height() - 1 - y);
}

inline ::testing::AssertionResult about(Pixel p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 4 && std::abs(p.g - g) <= 4 && std::abs(p.b - b) <= 4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << p.r << ", " << p.g << ", " << p.b << "), expected about (" << r << ", "
           << g << ", " << b << ")";
}

// The paper tinted by a tool colour, as the crayons and brushes paint it.
inline int tint(int paper, int colour) {
    return (paper * colour + 127) / 255;
}

} // namespace e2e
