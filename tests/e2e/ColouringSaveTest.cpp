// Saving a drawing end to end, after the picture was painted with every tool: the storage
// permission granted, the picture composed, written and copied into the photo album under the
// test's own pictures folder, the ending scene, and back on the picture menu with that picture
// in the middle; the visit's events in the analytics file. A denied save and a failing album
// copy each show their message and keep the painting, and the save can then be tried again.
#include "support/ColouringApp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

constexpr int kBorder[3] = {0, 160, 0};
constexpr int kBorderWidth = 700;
constexpr int kBorderHeight = 520;
constexpr int kFrameWidth = 40;

// The saved picture's point for a screen point over the canvas (y up): the 860 x 600 canvas at
// 70 % is centred in the 700 x 520 border, so its corner lies at (49, 50).
int savedX(int screenX) {
    return 49 + static_cast<int>((screenX - kCanvasX) * 0.7f);
}
int savedY(int screenY) {
    return 50 + static_cast<int>((screenY - kCanvasY) * 0.7f);
}

class ColouringSaveTest : public ColouringAppTest {
protected:
    void SetUp() override {
        ColouringAppTest::SetUp();
        // The border: a green frame around a transparent window.
        writePng("game/img/ending/ending_border.png", kBorderWidth, kBorderHeight,
                 [](int x, int y, int) {
                     const bool frame = x < kFrameWidth || x >= kBorderWidth - kFrameWidth ||
                                        y < kFrameWidth || y >= kBorderHeight - kFrameWidth;
                     return frame ? std::vector<uint8_t>{0, 160, 0, 255}
                                  : std::vector<uint8_t>{0, 0, 0, 0};
                 });
    }

    // The pictures in a folder (none when it does not exist), sorted.
    static std::vector<fs::path> picturesIn(const fs::path& folder, bool recursive = false) {
        std::vector<fs::path> found;
        std::error_code ignored;
        const auto take = [&](const fs::directory_entry& entry) {
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                found.push_back(entry.path());
        };
        if (recursive)
            for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
                take(entry);
        else
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                take(entry);
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<fs::path> albumPictures() const { return picturesIn(path("pictures/Playroom")); }
};

TEST_F(ColouringSaveTest, ASavedPictureGoesToTheAlbumThenTheEndingThenBackToThePictureMenu) {
    writeScript("save.txt", std::string(kOpenSecondPicture) + kPaintWithEveryTool + R"(
tap-node btnSave
expect-permission-request 1 22136 false
wait-scene GameEndingScene 5000
wait 700
shot ending
wait-scene GameMenuScene 10000
wait 800
shot picture-menu-again
expect-event game_draw_register_succ
)");
    const AppRun app = run("save.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    const std::vector<fs::path> album = albumPictures();
    ASSERT_EQ(album.size(), 1u);
    engine::Image saved, painted, menu;
    ASSERT_TRUE(saved.initWithFile(album[0].string()));
    ASSERT_TRUE(painted.initWithFile(path("shots/03-painted.png")));
    ASSERT_TRUE(menu.initWithFile(path("shots/05-picture-menu-again.png")));
    ASSERT_EQ(saved.width(), kBorderWidth);
    ASSERT_EQ(saved.height(), kBorderHeight);
    EXPECT_TRUE(about(at(saved, 10, 10), kBorder[0], kBorder[1], kBorder[2])) << "the border";
    // The painting, upright and at 70 %: each stroke's colour where the screen showed it.
    for (const int y : {480, 420, 340, 260}) {
        const Pixel onScreen = at(painted, 500, y);
        EXPECT_TRUE(about(at(saved, savedX(500), savedY(y)), onScreen.r, onScreen.g, onScreen.b))
            << "the stroke at " << y;
    }
    EXPECT_TRUE(about(at(saved, savedX(1100), savedY(560)), kPaper[0], kPaper[1], kPaper[2]));
    // The line art on top, near the canvas's top edge.
    EXPECT_TRUE(about(at(saved, savedX(900), savedY(kCanvasY + 600 - 23)), 30, 30, 30));

    // Back on the picture menu, the second picture (its frame of colour 2 x 25, 180, 90) is in
    // the middle.
    EXPECT_TRUE(about(at(menu, 683, 390), 50, 180, 90));

    const fs::path events = path("data/events.jsonl");
    const std::vector<AnalyticsEvent> draw = eventsNamed(events, "game_draw");
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_EQ(draw[0].arg("last_act"), "btnsave");
    EXPECT_NE(draw[0].arg("play_time"), "<missing>");
    EXPECT_EQ(eventsNamed(events, "game_draw_register_succ").size(), 1u);
    const std::vector<AnalyticsEvent> ending = eventsNamed(events, "game_ending");
    ASSERT_EQ(ending.size(), 1u);
    EXPECT_EQ(ending[0].arg("last_act"), "draw_completed");
}

TEST_F(ColouringSaveTest, ADeniedSaveAndAFailingAlbumCopyShowTheirMessageAndKeepThePainting) {
    writeScript("failures.txt", std::string(kOpenSecondPicture) + R"(
drag 450 480 800 480 400
wait 200
shot painted
# the storage permission refused
set-permission storage deny
tap-node btnSave
wait-dialog 3000
expect-dialog could not be saved
answer-dialog 0
expect-scene GameDrawScene
expect-event game_draw_register_fail_access_denied
# granted, but the album's copy fails
set-permission storage grant
set-album-result fail
tap-node btnSave
wait-dialog 5000
expect-dialog could not be saved
answer-dialog 0
wait 500
expect-scene GameDrawScene
expect-event game_draw_register_fail_unknown
shot kept
# the album works again: a second try saves
set-album-result copy
tap-node btnSave
wait-scene GameEndingScene 5000
)");
    const AppRun app = run("failures.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    engine::Image painted, kept;
    ASSERT_TRUE(painted.initWithFile(path("shots/03-painted.png")));
    ASSERT_TRUE(kept.initWithFile(path("shots/04-kept.png")));
    const Pixel stroke = at(painted, 500, 480);
    EXPECT_TRUE(about(stroke, tint(kPaper[0], 0xFB), tint(kPaper[1], 0x8C), 0));
    EXPECT_TRUE(about(at(kept, 500, 480), stroke.r, stroke.g, stroke.b)) << "the painting stays";

    // The failed copy left nothing in the album; the retry put one picture there. Both saves
    // that reached the album wrote their own file in the app's folder.
    EXPECT_EQ(albumPictures().size(), 1u);
    EXPECT_EQ(picturesIn(path("data"), true).size(), 2u);
    const fs::path events = path("data/events.jsonl");
    EXPECT_EQ(eventsNamed(events, "game_draw_register_fail_access_denied").size(), 1u);
    EXPECT_EQ(eventsNamed(events, "game_draw_register_fail_unknown").size(), 1u);
    EXPECT_EQ(eventsNamed(events, "game_draw_register_succ").size(), 1u);
}

} // namespace
