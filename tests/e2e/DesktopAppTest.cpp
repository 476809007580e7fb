// The desktop app end to end with its test scene (--test-scene): the launcher runs a headless
// script (a dialog answered on the drawn dialog, its sound recorded, a video played to its end
// under the scene, shots written); failing steps end the run with the step named; property
// writes made through the bridge survive the app being killed or closed right after.
#include "support/AppRunTest.h"
#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

using DesktopAppTest = AppRunTest;

TEST_F(DesktopAppTest, DialogSoundAndVideoUnderTheScene) {
    ASSERT_TRUE(makeColourVideo("resources/testscene/test_video.mp4", "magenta", 1.5))
        << "ffmpeg could not make the test video";
    writeScript("tour.txt", R"(# the test scene's two buttons
wait-scene DesktopTestScene 2000
wait-node permissionsGranted 2000
shot before
expect-no-event test_dialog
tap-node onClickDialog
answer-dialog 0
wait-node dialogAnswered 500
expect-sound sound/main/main_sound_btn.wav
expect-event test_dialog
expect-no-dialog
tap-node onClickVideo
wait-node videoPrepared 2000
wait 500
shot video
wait-node videoComplete 5000
wait 100
expect-toast The video has ended
)");
    const AppRun app = run("tour.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
    EXPECT_NE(app.output.find("permission check: SUCCESS_ALL"), std::string::npos);
    EXPECT_NE(app.output.find("dialog 7 answered with button 0"), std::string::npos);
    EXPECT_NE(app.output.find("video prepared yes 0/1500 ms"), std::string::npos) << app.output;

    // About four playing reports a second over 1.5 s of video.
    std::smatch complete;
    ASSERT_TRUE(std::regex_search(app.output, complete,
                                  std::regex("video complete after (\\d+) playing reports")))
        << app.output;
    EXPECT_GE(std::stoi(complete[1]), 5);
    EXPECT_LE(std::stoi(complete[1]), 9);

    engine::Image before, video;
    ASSERT_TRUE(before.initWithFile(path("shots/01-before.png")));
    ASSERT_TRUE(video.initWithFile(path("shots/02-video.png")));
    ASSERT_EQ(video.width(), 1366);
    ASSERT_EQ(video.height(), 768);

    // The video shows where the scene is transparent, and nowhere before it played.
    EXPECT_EQ(magentaPixels(before), 0u);
    const size_t shown = magentaPixels(video);
    EXPECT_GT(shown, static_cast<size_t>(video.width()) * video.height() / 50) << shown;

    // The scene is drawn over the video: the dialog button looks the same in both shots.
    std::smatch at;
    ASSERT_TRUE(std::regex_search(app.output, at,
                                  std::regex("tap-node onClickDialog \\(at (\\d+),(\\d+)\\)")));
    const int x = std::stoi(at[1]), y = video.height() - 1 - std::stoi(at[2]);
    const Pixel a = pixelAt(before, x, y), b = pixelAt(video, x, y);
    EXPECT_FALSE(isMagenta(b));
    EXPECT_NEAR(a.r, b.r, 2);
    EXPECT_NEAR(a.g, b.g, 2);
    EXPECT_NEAR(a.b, b.b, 2);
}

TEST_F(DesktopAppTest, AWindowRunsTheSameScript) {
    // A virtual display of the test's own; only a machine with no Xvfb and no display skips.
    testing_support::VirtualDisplay display;
    if (!display.running() && !getenv("DISPLAY"))
        GTEST_SKIP() << "no display: " << display.problem();
    writeScript("window.txt", R"(wait-scene DesktopTestScene 2000
tap-node onClickDialog
expect-sound sound/main/main_sound_btn.wav
shot dialog
answer-dialog 1
wait-node dialogAnswered 1000
expect-no-dialog
)");
    m_mode = "--title e2e";
    const AppRun app = run("window.txt");
    ASSERT_NE(app.output.find("(window)"), std::string::npos)
        << "the app ran without a window: " << app.output;
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("dialog 7 answered with button 1"), std::string::npos);

    // The host's dialog panel (white) is drawn over the dimmed scene in the window.
    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile(path("shots/01-dialog.png")));
    ASSERT_EQ(shot.width(), 1366);
    const Pixel panel = pixelAt(shot, shot.width() / 2, shot.height() / 2 - 60);
    EXPECT_GT(panel.r, 240);
    EXPECT_GT(panel.g, 240);
    EXPECT_GT(panel.b, 240);
    const Pixel dimmed = pixelAt(shot, 20, 20);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 3 * 160) << "the backdrop dims the scene";
}

TEST_F(DesktopAppTest, TheFirstFailedStepEndsTheRunNamingIt) {
    struct Case {
        const char* script;
        const char* failure; // the FAIL line's start
    };
    const Case cases[] = {
        {"expect-scene DesktopTestScene\nexpect-node noSuchNode\nlog never\n",
         "FAIL 2 expect-node noSuchNode: no visible node noSuchNode"},
        {"answer-dialog 0\n", "FAIL 1 answer-dialog 0: no dialog is open"},
        {"tap-node onClickDialog\nanswer-dialog 2\n", "FAIL 2 answer-dialog 2: the dialog"},
        {"expect-scene SomeOtherScene\n", "FAIL 1 expect-scene SomeOtherScene: the scene is "
                                          "DesktopTestScene"},
        {"wait-node videoComplete 100\n", "FAIL 1 wait-node videoComplete 100: no visible node"},
        {"expect-sound sound/main/main_sound_btn.wav\n", "FAIL 1 expect-sound"},
        {"expect-event test_dialog\n", "FAIL 1 expect-event test_dialog: no event"},
        {"tap-node onClickDialog\nanswer-dialog 0\nwait-node dialogAnswered 500\nexpect-no-event\n",
         "FAIL 4 expect-no-event: event test_dialog was sent"},
        {"set-network cable\n", "FAIL 1 set-network cable"},
        {"# the tag's K picks the integer tag\ntap-node onClickDialog#3\n",
         "FAIL 2 tap-node onClickDialog#3"},
    };
    for (const Case& c : cases) {
        writeScript("failing.txt", c.script);
        const AppRun app = run("failing.txt");
        EXPECT_EQ(app.status, 1) << c.script << app.output;
        EXPECT_NE(app.output.find(c.failure), std::string::npos) << c.script << app.output;
        EXPECT_EQ(app.output.find("log never"), std::string::npos);
    }
}

TEST_F(DesktopAppTest, ThePermissionCheckFollowsTheDenySetting) {
    writeScript("deny.txt", "wait-node permissionsDenied 2000\n");
    const AppRun app = run("deny.txt", "--deny camera");
    EXPECT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("permission check: DENIED:camera"), std::string::npos) << app.output;
}

// Status 2 sets a script that cannot be parsed apart from a failed step, which gives 1. The valid
// first line leaves no output, so parsing covers the whole script before a step runs.
TEST_F(DesktopAppTest, AScriptThatDoesNotParseRunsNothing) {
    writeScript("bad.txt", "log first\nfly 1 2\n");
    const AppRun app = run("bad.txt");
    EXPECT_EQ(app.status, 2);
    EXPECT_NE(app.output.find("line 2: unknown command fly"), std::string::npos) << app.output;
    EXPECT_EQ(app.output.find("log first"), std::string::npos);
}

TEST_F(DesktopAppTest, PropertyWritesSurviveKillAndClose) {
    writeScript("check.txt", "expect-property e2e.first one\nexpect-property e2e.second two "
                             "words\n");
    for (const bool kill : {true, false}) {
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        // The writes of a frame are on the disk once the next frame has started.
        writeScript("write.txt", std::string("set-property e2e.first one\n"
                                             "set-property e2e.second two words\n"
                                             "wait 50\n"
                                             "log written\n") +
                                     (kill ? "wait 600000\n" : ""));
        if (kill) {
            // Started by hand so that it can be killed the moment the writes have returned.
            int out[2];
            ASSERT_EQ(pipe(out), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                dup2(out[1], STDOUT_FILENO);
                close(out[0]);
                close(out[1]);
                execl("/bin/sh", "sh", "-c", ("exec " + appCommand("write.txt")).c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            close(out[1]);
            std::string seen;
            char buffer[512];
            ssize_t n;
            while (seen.find("log written") == std::string::npos &&
                   (n = read(out[0], buffer, sizeof buffer)) > 0)
                seen.append(buffer, static_cast<size_t>(n));
            ASSERT_NE(seen.find("log written"), std::string::npos) << seen;
            ::kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            close(out[0]);
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            const AppRun app = run("write.txt");
            ASSERT_EQ(app.status, 0) << app.output;
        }
        const AppRun check = run("check.txt");
        EXPECT_EQ(check.status, 0) << (kill ? "killed: " : "closed: ") << check.output;
    }
}

} // namespace
