// Usage data switched off by the parents, end to end: the stored choice is applied when the app
// starts, so the next run writes nothing to DATA/events.jsonl - no download, no button, no
// viewing record - and once the choice is on again the run after writes them as before.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <filesystem>
#include <string>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

using ParentsUsageDataTest = LaunchedAppTest;

// Album 1 downloaded on Wi-Fi, its first video played a second, back to the album.
constexpr const char* kUseTheApp = R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-gone download 20000
wait 1000
tap 495 363
wait-scene MoviePlayerScene 3000
wait 1000
tap 683 384
wait-node btnHome 500
tap-node btnHome
wait-scene AlbumScene 3000
)";

TEST_F(ParentsUsageDataTest, OffTheNextRunWritesNoEventAndOnAgainTheRunAfterDoes) {
    const std::string options =
        "--content-dir " + quoted(PLAYROOM_BUILT_CONTENT) + " --network wifi";
    const fs::path events = path("data/events.jsonl");

    writeScript("off.txt", "wait-scene MainScene 30000\nset-property parents_share_usage false\n");
    const AppRun off = run("off.txt", options);
    ASSERT_EQ(off.status, 0) << off.output;
    const std::string before = readFile(events);

    writeScript("unshared.txt", std::string(kUseTheApp) +
                                    "expect-no-event\nset-property parents_share_usage true\n");
    const AppRun unshared = run("unshared.txt", options);
    ASSERT_EQ(unshared.status, 0) << unshared.output;
    EXPECT_EQ(readFile(events), before);
    EXPECT_EQ(songPackagesIn(path("data/downloads")).size(), 4u)
        << "the run downloaded the album, which would have sent events";

    writeScript("shared.txt", std::string(kUseTheApp) + "expect-event movie_play_info\n");
    const AppRun shared = run("shared.txt", options);
    ASSERT_EQ(shared.status, 0) << shared.output;
    EXPECT_EQ(eventsNamed(events, "movie_play_info").size(), 1u);
    EXPECT_EQ(eventsNamed(events, "playmovie_btn_click").size(), 1u);
}

} // namespace
