// The home screen's promotion button end to end: the app's own start on the build's sample
// content (whose configuration names the promoted app "kovo": scheme playroomkovo://, store id
// org.playroom.kovo, the Play store), the parental lock in front of the installed app, its
// three attempts with a shake between them, and what reaches the host: the lock's analytics
// events in DATA/events.jsonl, the app run or the store page recorded (--no-open-urls: no page
// is really opened); and the album's review request behind the same lock. The script answers
// the lock from what the lock shows: its word pictures carry the digits they spell
// (onClickNum#=kidslock_word_1 is the key of the first asked digit, onClickNum#!kidslock_word_1
// a key that is not).
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr const char* kFail = "kovojump_kovojumpbtn_kovo_run_kidslock_fail";
constexpr const char* kSuccess = "kovojump_kovojumpbtn_kovo_run_kidslock_succ";
constexpr const char* kCancel = "kovojump_kovojumpbtn_kovo_run_kidslock_cancel";

// The home scene on the sample content, with the promoted app installed or not.
std::string options(bool installed) {
    return std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT) + " --no-open-urls" +
           (installed ? " --installed-apps org.playroom.kovo=playroomkovo://" : "");
}

// The centre x of the node a step's line reported ("ok LINE expect-node NAME (at X,Y; …").
double reportedX(const std::string& output, int line) {
    const std::regex at("ok " + std::to_string(line) + " expect-node [^ ]+ \\(at (-?[0-9]+),");
    std::smatch match;
    return std::regex_search(output, match, at) ? std::stod(match[1].str()) : -1e9;
}

// With the other app installed the button opens the parental lock. Three wrong attempts, each
// shaking the keypad, close it and send the failure event, and nothing is opened; typed right
// the next time, the lock opens the app; the back key cancels a third lock.
TEST_F(LaunchedAppTest, TheLockStandsBeforeTheInstalledAppAndReportsEachOutcome) {
    writeScript("lock.txt", R"(wait-scene MainScene 30000
wait 500
tap-node kovojump
wait-node kidslock_word_3 2000
wait 500
shot lock
expect-node onClickClose
tap-node onClickNum#!kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
expect-node onClickClose
wait 600
expect-node onClickClose
tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#!kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait 600
tap-node onClickNum#!kidslock_word_1
tap-node onClickNum#!kidslock_word_2
tap-node onClickNum#!kidslock_word_3
expect-node onClickClose
wait-gone onClickNum 1000
expect-scene MainScene
expect-event kovojump_kovojumpbtn_kovo_run_kidslock_fail
expect-no-launch
shot failed
tap-node kovojump
wait-node kidslock_word_3 2000
wait 500
tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait-gone onClickNum 1000
expect-launched-app org.playroom.kovo 1
expect-event kovojump_kovojumpbtn_kovo_run_kidslock_succ
tap-node kovojump
wait-node kidslock_word_3 2000
back
wait-gone onClickNum 1000
expect-event kovojump_kovojumpbtn_kovo_run_kidslock_cancel
expect-launched-app org.playroom.kovo 1
expect-scene MainScene
)");
    const AppRun app = run("lock.txt", options(true));
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    // The keypad (at rest on line 7) is off its place just after the third digit of a wrong
    // attempt (lines 11 and 21) and back on it when the shake is over (line 13).
    const double rest = reportedX(app.output, 7);
    ASSERT_GT(rest, 0) << app.output;
    EXPECT_GE(std::abs(reportedX(app.output, 11) - rest), 2.0) << app.output;
    EXPECT_EQ(reportedX(app.output, 13), rest) << app.output;
    EXPECT_GE(std::abs(reportedX(app.output, 21) - rest), 2.0)
        << "the third wrong attempt shakes too, before the lock closes\n"
        << app.output;

    // One event per lock, in the order of the outcomes, without parameters.
    const std::vector<AnalyticsEvent> events =
        analyticsEvents(path("data/events.jsonl"), "kovojump_");
    ASSERT_EQ(events.size(), 3u) << app.output;
    const char* const names[] = {kFail, kSuccess, kCancel};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].name, names[i]) << events[i].line;
        EXPECT_TRUE(events[i].args.empty())
            << "the lock's events carry no parameters: " << events[i].line;
    }

    engine::Image lock;
    ASSERT_TRUE(lock.initWithFile(path("shots/01-lock.png")));
    engine::Image failed;
    ASSERT_TRUE(failed.initWithFile(path("shots/02-failed.png")));
    // The lock darkens home under it; closed, home is as bright as before.
    auto brightness = [](const engine::Image& image) {
        long sum = 0;
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); x += 8) {
                const Pixel p = pixelAt(image, x, y);
                sum += p.r + p.g + p.b;
            }
        return sum;
    };
    EXPECT_LT(brightness(lock), brightness(failed));
}

// Not installed, home's button opens the parental lock before the other app's store page:
// three wrong attempts open nothing and send the failure event, the right digits open the page.
// The album's more button (tapped twice: one lock, one click event) does the same through its
// own lock: cancelled it opens nothing, answered it opens the page.
TEST_F(LaunchedAppTest, TheStorePagesOpenOnlyBehindTheLock) {
    // The lock up with its question drawn; three attempts typed wrong; the right answer.
    const std::string asked = "wait-node kidslock_word_3 2000\nwait 500";
    const std::string wrongThrice = R"(tap-node onClickNum#!kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait 600
tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#!kidslock_word_2
tap-node onClickNum#!kidslock_word_3
wait 600
tap-node onClickNum#!kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#!kidslock_word_3
wait-gone onClickNum 1000)";
    const std::string right = R"(tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait-gone onClickNum 1000)";
    const std::string pageOpened =
        "expect-opened-url https://play.google.com/store/apps/details?id=org.playroom.kovo ";
    const std::vector<std::string> steps = {
        "wait-scene MainScene 30000",
        "wait 500",
        "tap-node kovojump",
        asked,
        wrongThrice,
        "expect-event kovojump_kovojumpbtn_kovo_install_kidslock_fail",
        "expect-no-launch",
        "tap-node kovojump",
        asked,
        right,
        pageOpened + "1",
        "expect-event kovojump_kovojumpbtn_kovo_install_kidslock_succ",
        "expect-scene MainScene",
        "tap-node onVideo1Click",
        "wait-scene AlbumScene 5000",
        "wait 500",
        "tap-node more",
        "tap-node more",
        asked,
        pageOpened + "1",
        "back",
        "wait-gone onClickNum 1000",
        "expect-event kovojump_kovojump2btn_kovo_install_kidslock_cancel",
        pageOpened + "1",
        "expect-scene AlbumScene",
        "tap-node more",
        asked,
        right,
        pageOpened + "2",
        "expect-event kovojump_kovojump2btn_kovo_install_kidslock_succ",
        "expect-scene AlbumScene",
    };
    std::string script;
    for (const std::string& step : steps)
        script += step + "\n";
    writeScript("store.txt", script);
    const AppRun app = run("store.txt", options(false));
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
    const std::vector<AnalyticsEvent> locks =
        analyticsEvents(path("data/events.jsonl"), "kovojump_");
    ASSERT_EQ(locks.size(), 4u) << app.output;
    EXPECT_EQ(locks[0].name, "kovojump_kovojumpbtn_kovo_install_kidslock_fail");
    EXPECT_EQ(locks[3].name, "kovojump_kovojump2btn_kovo_install_kidslock_succ");
    EXPECT_EQ(eventsNamed(path("data/events.jsonl"), "more_btn_click").size(), 2u)
        << "the double tap counts once";
}

// With "play_movie_count" at 6 (five returns from the player since the count was last reset)
// entering the album asks for a review; rating it passes the parental lock (typed
// right) and opens this app's own store page (the environment's market and store id, both
// "desktop" here), sends review_go and review_kidslock_succ and keeps "reviewed" for good.
TEST_F(LaunchedAppTest, TheReviewRequestOpensTheOwnStorePageBehindTheLock) {
    writePropertyStore(path("data/properties.txt"), "i\tplay_movie_count\t6\n");
    writeScript("review.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 1000
answer-dialog 0
wait-node kidslock_word_3 2000
wait 500
expect-no-launch
tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait-gone onClickNum 1000
expect-opened-url market://details?id=desktop 1
expect-event review_go
expect-event review_kidslock_succ
expect-scene AlbumScene
)");
    const AppRun app = run("review.txt", options(false));
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    const std::string kept = readFile(path("data/properties.txt"));
    EXPECT_NE(kept.find("b\treviewed\ttrue\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("i\tplay_movie_count\t1\n"), std::string::npos) << kept;
}

} // namespace
