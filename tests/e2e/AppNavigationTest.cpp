// The app's own start and home screen end to end: the launcher runs the app's AppShell headless
// (intro video, cover, home) on scripts, with the build's resources behind the test's own.
#include "support/AppRunTest.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The app's own start: the intro cover scene plays its video (named by a relative resource
// path, found here in the test's folder, searched first) and goes on to the home scene when
// it ends and the host's player is closed from inside its last report.
TEST_F(LaunchedAppTest, TheAppGoesFromTheIntroVideoToHome) {
    writeScript("intro.txt", R"(wait-scene IntroCoverScene 5000
wait 500
shot intro
wait-scene MainScene 30000
wait 500
shot home
)");
    const AppRun app = run("intro.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    engine::Image intro, home;
    ASSERT_TRUE(intro.initWithFile(path("shots/01-intro.png")));
    ASSERT_TRUE(home.initWithFile(path("shots/02-home.png")));
    EXPECT_GT(magentaPixels(intro), static_cast<size_t>(intro.width()) * intro.height() / 4);
    EXPECT_EQ(magentaPixels(home), 0u);
}

// With the camera refused, the cover says so in a dialog and stays; coming back from the
// background asks again (a new dialog with the new refusal), and the back key leaves the app.
TEST_F(LaunchedAppTest, ARefusedPermissionIsExplainedAskedAgainAndBackLeaves) {
    writeScript("refused.txt", R"(wait-scene IntroCoverScene 5000
wait 5000
shot refused
answer-dialog 0
expect-no-dialog
expect-scene IntroCoverScene
background
wait 500
foreground
wait 500
answer-dialog 0
expect-scene IntroCoverScene
back
expect-exit
)");
    const AppRun app = run("refused.txt", "--deny camera");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
}

// The tour scripts/run takes without a display passes on the build's own resources and sample
// content, and writes a shot of every screen it visits.
TEST_F(AppRunTest, TheTourOfScriptsRunPasses) {
    m_testScene = false;
    const fs::path tour = PLAYROOM_TOUR_SCRIPT;
    fs::copy_file(tour, path("tour.txt"));
    const AppRun app = run("tour.txt", "--content-dir " + quoted(PLAYROOM_BUILT_CONTENT));
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("log tour done"), std::string::npos) << app.output;
    size_t shots = 0;
    for (const auto& entry : fs::directory_iterator(path("shots")))
        shots += entry.path().extension() == ".png" ? 1 : 0;
    std::ifstream script(tour);
    size_t shotLines = 0;
    for (std::string line; std::getline(script, line);)
        shotLines += line.rfind("shot ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(shots, shotLines);
}

// The first video button opens the album scene, which draws a picture (not one flat colour).
TEST_F(LaunchedAppTest, TheFirstVideoButtonOpensItsAlbum) {
    writeScript("album.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 500
shot album
)");
    const AppRun app = run("album.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    engine::Image album;
    ASSERT_TRUE(album.initWithFile(path("shots/01-album.png")));
    ASSERT_EQ(album.width(), 1366);
    ASSERT_EQ(album.height(), 768);
    // Many distinct colours over a grid of the shot, and almost no black.
    std::set<int> colours;
    int dark = 0, samples = 0;
    for (int y = 0; y < album.height(); y += 16)
        for (int x = 0; x < album.width(); x += 16) {
            const Pixel p = pixelAt(album, x, y);
            colours.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
            dark += p.r + p.g + p.b < 30 ? 1 : 0;
            ++samples;
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_LT(dark, samples / 10);
    EXPECT_EQ(magentaPixels(album), 0u) << "the intro video is not left under the album";
}

// One back press on home shows the notice and stays; so does another one 2.5 s later.
TEST_F(LaunchedAppTest, ABackPressOnHomeShowsTheExitNotice) {
    writeScript("back.txt", R"(wait-scene MainScene 30000
wait 500
back
wait 100
expect-toast Press back again to close Playroom.
wait 2500
back
wait 500
expect-scene MainScene
)");
    const AppRun app = run("back.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
}

// Two back presses on home within 2 s close its last scene, and the app ends with status 0
// (the script's next step sees the end); the property store is written out on the way.
TEST_F(LaunchedAppTest, TwoBackPressesWithinTwoSecondsEndTheApp) {
    writeScript("exit.txt", R"(wait-scene MainScene 30000
wait 500
back
wait 1000
back
expect-exit
)");
    const AppRun app = run("exit.txt");
    EXPECT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
}

// Steps after the app's end fail, naming the end; expect-exit fails while the app runs.
TEST_F(LaunchedAppTest, StepsAfterTheEndFailAndTheEndIsChecked) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"wait-scene MainScene 30000\nwait 500\nback\nwait 1000\nback\nexpect-scene MainScene\n",
         "FAIL 6 expect-scene MainScene: the app has ended"},
        {"wait-scene MainScene 30000\nexpect-exit\n",
         "FAIL 2 expect-exit: the app is still running"},
    };
    for (const Case& c : cases) {
        writeScript("end.txt", c.script);
        const AppRun app = run("end.txt");
        EXPECT_EQ(app.status, 1) << c.script << app.output;
        EXPECT_NE(app.output.find(c.failure), std::string::npos) << c.script << app.output;
    }
}

} // namespace
