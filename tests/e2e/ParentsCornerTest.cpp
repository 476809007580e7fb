// The grown-ups' corner end to end: the app's own start on the build's sample content, the
// corner opened from home's padlock through the parental lock (answered as a grown-up reads
// it), and what its settings do to the running app and to the next launch: a daily limit
// reached (the rest screen, again after a relaunch), album 1's songs deleted (the files gone from
// the data folder, the panels asking for download again), downloads kept to Wi-Fi fetching nothing
// on mobile data, and no event written while usage data is not shared.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The promotion lock's outcome events (the promoted app is not installed here).
constexpr const char* kLockEvents = "kovojump_kovojumpbtn_";

// Home, the padlock, the three asked digits, and the corner.
constexpr const char* kOpenCorner = R"(wait-scene MainScene 30000
wait 500
tap-node onClickParentsBtn
wait-node kidslock_word_3 2000
wait 500
tap-node onClickNum#=kidslock_word_1
tap-node onClickNum#=kidslock_word_2
tap-node onClickNum#=kidslock_word_3
wait-scene ParentsCornerScene 3000
wait 500
)";
constexpr const char* kCloseCorner = R"(tap-node onClickCloseBtn
wait-scene MainScene 3000
wait 500
)";
// The promoted app's lock on home, closed: the lock's outcome is an analytics event.
constexpr const char* kCancelPromotionLock = R"(tap-node kovojump
wait-node kidslock_word_3 2000
wait 500
tap-node onClickClose
wait-gone onClickNum 1000
)";

// The sample content, on a small surface that keeps the seconds of frames quick.
std::string sampleContent() {
    return "--content-dir " + quoted(PLAYROOM_BUILT_CONTENT) + " --size 512x384";
}

class ParentsCornerTest : public LaunchedAppTest {
protected:
    // The song packages in the data folder.
    std::vector<fs::path> packages() const { return songPackagesIn(path("data/downloads")); }
};

TEST_F(ParentsCornerTest, AReachedLimitShowsTheRestScreenAndARelaunchShowsItAgain) {
    // The headless clock starts on 1 January 2026 (in UTC here), of which 14 minutes 45 seconds
    // are used already; the corner sets a limit of 15 minutes and the camera album is used
    // until it is reached.
    const std::string utc = "TZ=UTC ";
    const std::string options = sampleContent();
    writePropertyStore(path("data/properties.txt"),
                       "s\tscreen_time_day\t20260101\nd\tscreen_time_used_seconds\t885\n");
    writeScript("limit.txt", std::string(kOpenCorner) + R"(tap-node onClickLimitChoice#15
expect-node parents_limit_chosen#15
expect-property parents_time_limit 15
)" + kCloseCorner + R"(tap-node onCameraClick
wait-scene CameraAlbumScene 5000
expect-scene CameraAlbumScene
wait-scene RestScene 20000
wait 1000
shot rest
)");
    const AppRun first = run("limit.txt", options, utc);
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string store = readFile(path("data/properties.txt"));
    EXPECT_EQ(storedValue(store, "parents_time_limit"), "15");
    EXPECT_GE(std::stod(storedValue(store, "screen_time_used_seconds")), 900.0) << store;

    // The same day, the next launch comes to the rest screen and stays there.
    writeScript("relaunch.txt", R"(wait-scene RestScene 30000
wait 3000
expect-scene RestScene
expect-no-node onClickParentsBtn
)");
    const AppRun again = run("relaunch.txt", options, utc);
    ASSERT_EQ(again.status, 0) << again.output;
}

TEST_F(ParentsCornerTest, DeletingAlbumOnesSongsRemovesTheirFilesAndTheirPanelsAskAgain) {
    // Album 1 downloads on Wi-Fi; then the corner's delete, first answered "no", then "yes".
    writeScript("delete.txt", std::string(R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-gone download 120000
expect-node album_item
back
)") + kOpenCorner + R"(tap-node onClickDeleteSongs#1
wait-dialog 2000
expect-dialog Delete the songs of album 1
answer-dialog 1
wait 300
tap-node onClickDeleteSongs#1
wait-dialog 2000
answer-dialog 0
wait 600
)" + kCloseCorner);
    const AppRun first = run("delete.txt", sampleContent() + " --network wifi");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(packages().empty()) << packages().size() << " packages are left";

    // The next launch, without a network: album 1's panels offer their downloads again.
    writeScript("again.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 600
expect-node download
shot album
)");
    const AppRun again = run("again.txt", sampleContent() + " --network none");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(packages().empty());
}

TEST_F(ParentsCornerTest, OnlyOnWifiFetchesNothingOnMobileData) {
    // The switch on, album 1 on mobile data: the no-network notice instead of the mobile-data
    // question, at the album's start and at a download button, and nothing fetched.
    writeScript("wifi.txt", std::string(kOpenCorner) + R"(tap-node onClickWifiOnly
expect-node parents_wifi_toggle_on
expect-property parents_wifi_only true
)" + kCloseCorner + R"(tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-dialog 2000
expect-dialog no network connection
answer-dialog 0
wait 300
tap-node download
wait-dialog 2000
expect-dialog no network connection
answer-dialog 0
wait 3000
expect-node download
expect-no-node sliderGauge
)");
    const AppRun app = run("wifi.txt", sampleContent() + " --network mobile");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_TRUE(packages().empty());
    EXPECT_TRUE(eventsNamed(path("data/events.jsonl"), "download_complete").empty());
}

TEST_F(ParentsCornerTest, NoEventIsWrittenWhileUsageDataIsNotShared) {
    // A lock's outcome is written while sharing is on; after the switch, the same outcome and
    // the album's visit write nothing, in this run and the next.
    writeScript("usage.txt", std::string("wait-scene MainScene 30000\nwait 500\n") +
                                 kCancelPromotionLock + kOpenCorner + R"(tap-node onClickShareUsage
expect-no-node parents_usage_toggle_on
expect-property parents_share_usage false
)" + kCloseCorner + kCancelPromotionLock);
    const AppRun first = run("usage.txt", sampleContent() + " --no-open-urls");
    ASSERT_EQ(first.status, 0) << first.output;
    const fs::path events = path("data/events.jsonl");
    EXPECT_EQ(analyticsEvents(events, kLockEvents).size(), 1u) << readFile(events);
    const std::string afterFirst = readFile(events);

    writeScript("next.txt", std::string("wait-scene MainScene 30000\nwait 500\n") +
                                kCancelPromotionLock + R"(tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 1000
)");
    const AppRun next = run("next.txt", sampleContent() + " --no-open-urls --network none");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(readFile(events), afterFirst) << "the next launch wrote events";
}

} // namespace
