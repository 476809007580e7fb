// The album's downloads end to end: the app's own start on the build's sample content, served
// by the embedded content server at a slow rate so the downloads take long enough to watch.
// Home's first video button opens album 1, whose packages download by themselves on Wi-Fi; the
// gauges are read through the script's node queries and in the shots' pixels, then the panels
// show as downloaded, the packages lie in DATA/downloads as the server sent them, their digests
// are recorded, and a later start without network finds them verified. Stops (the background,
// the download buttons) and mobile data's question are followed to whole packages, each once.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// On a 1024 x 768 frame the album's list is drawn at scale 1 and all four panels of album 1
// are on screen, so the running download's gauge is always visible.
constexpr const char* kFrame = "--size 1024x768";
// About 137 KiB a second: a sample package (about 155 KiB) takes a little over a second.
constexpr const char* kSlowLine = "--content-rate 140000";
constexpr float kTrackWidth = 200; // the gauge's full width in points at scale 1
constexpr int kAlbumItems[] = {101, 102, 103, 104};
// Samples of the running gauge: few enough to end before the last download on a slow machine.
constexpr size_t kSamples = 5;

struct Package {
    std::string checksum;
    std::string url;
};

// The English packages of the build's configuration document by item id (the document lists
// "album_list" before its "_ko" variant, so the first entry of an id is the English one).
std::map<int, Package> builtPackages() {
    const std::string document = readFile(fs::path(PLAYROOM_BUILT_CONTENT) / "config.json");
    const std::regex entry(R"re("album_item_id"\s*:\s*(\d+)\s*,\s*"data"\s*:\s*\{\s*)re"
                           R"re("checksum"\s*:\s*"([0-9a-fA-F]+)"\s*,\s*"size"\s*:\s*\d+\s*,)re"
                           R"re(\s*"url"\s*:\s*"([^"]+)")re");
    std::map<int, Package> packages;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), entry);
         it != std::sregex_iterator(); ++it)
        packages.emplace(std::stoi((*it)[1]), Package{(*it)[2], (*it)[3]});
    return packages;
}

// A gauge as a wait-node line tells it: its visible part in design points (origin bottom-left).
struct Gauge {
    float x, y, width, height;
};

std::vector<Gauge> gaugesIn(const std::string& output) {
    const std::regex line(R"(ok \d+ wait-node sliderGauge \d+ \(at \d+,\d+; )"
                          R"(([\d.]+) x ([\d.]+) from ([\d.]+),([\d.]+)\))");
    std::vector<Gauge> gauges;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it)
        gauges.push_back(
            {std::stof((*it)[3]), std::stof((*it)[4]), std::stof((*it)[1]), std::stof((*it)[2])});
    return gauges;
}

// The file of the script's shot number `n` (from 1) named `name`.
std::string shotFile(size_t n, const std::string& name) {
    const std::string number = std::to_string(n);
    return "shots/" + std::string(number.size() < 2 ? "0" : "") + number + "-" + name + ".png";
}

bool isFill(Pixel p) { // the gauge's green
    return std::abs(p.r - 0x51) < 30 && std::abs(p.g - 0xcf) < 30 && std::abs(p.b - 0x66) < 30;
}

bool isTrack(Pixel p) { // the empty track's white
    return p.r > 235 && p.g > 235 && p.b > 235;
}

struct Row {
    int fill = 0, track = 0, span = 0;
};

// The pixels along the middle of a gauge's track, from its left end over the full width.
Row trackRow(const engine::Image& shot, const Gauge& gauge) {
    Row row;
    const int y = shot.height() - static_cast<int>(std::lround(gauge.y + gauge.height / 2));
    const int from = static_cast<int>(std::lround(gauge.x));
    for (int x = from; x < from + static_cast<int>(kTrackWidth) && x < shot.width(); ++x) {
        const Pixel p = pixelAt(shot, x, y);
        row.fill += isFill(p) ? 1 : 0;
        row.track += isTrack(p) ? 1 : 0;
        ++row.span;
    }
    return row;
}

class AlbumDownloadTest : public LaunchedAppTest {};

TEST_F(AlbumDownloadTest, AlbumOneDownloadsOnWifiWithMovingGaugesAndShowsItsPanelsDownloaded) {
    const std::map<int, Package> packages = builtPackages();
    for (int id : kAlbumItems)
        ASSERT_TRUE(packages.count(id)) << "the build's document has no package " << id;

    // The album opens while the first package is still on its way; five samples of the running
    // gauge a tenth of a second apart, then the end of the last download. A sample waits for a
    // gauge, shoots it and asks again: the shot's frame may have moved the gauge on (or ended
    // its download), and the second answer tells what the shot shows.
    std::string script = R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 400
expect-node download
expect-node album_item
shot album
)";
    for (size_t i = 0; i < kSamples; ++i)
        script += "wait-node sliderGauge 10000\nshot gauge" + std::to_string(i) +
                  "\nwait-node sliderGauge 10000\nwait 100\n";
    script += R"(wait-gone download 60000
expect-no-node slider
expect-no-node indiDownload
expect-node album_item
expect-event download_complete
wait 500
shot downloaded
expect-scene AlbumScene
)";
    writeScript("download.txt", script);
    const AppRun app =
        run("download.txt", std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT) +
                                " --network wifi " + kSlowLine + " " + kFrame);
    ASSERT_EQ(app.status, 0) << app.output;

    // The gauges moved: in the node queries, one package's gauge was seen at two partial
    // fills, the later one wider; in the shots, the green fill is as wide as the query says
    // and the rest of the track is white.
    const std::vector<Gauge> answers = gaugesIn(app.output);
    ASSERT_EQ(answers.size(), 2u * kSamples) << app.output;
    std::vector<Gauge> gauges;
    size_t compared = 0;
    bool moved = false;
    for (size_t i = 0; i < answers.size() / 2; ++i) {
        const Gauge& g = answers[2 * i];
        const Gauge& shown = answers[2 * i + 1];
        gauges.push_back(g);
        EXPECT_GT(g.width, 0.0f);
        EXPECT_LE(g.width, kTrackWidth);
        for (size_t j = 0; j < i; ++j) {
            const Gauge& earlier = gauges[j];
            if (earlier.x == g.x && earlier.y == g.y && earlier.width < g.width &&
                g.width < kTrackWidth)
                moved = true;
        }
        if (shown.x != g.x || shown.y != g.y)
            continue; // that download ended in the shot's frame: the shot shows no such gauge
        ++compared;
        engine::Image shot;
        ASSERT_TRUE(shot.initWithFile(path(shotFile(i + 2, "gauge" + std::to_string(i)))));
        ASSERT_EQ(shot.width(), 1024);
        const Row row = trackRow(shot, shown);
        EXPECT_NEAR(row.fill, shown.width, 8) << "sample " << i;
        EXPECT_GT(row.fill + row.track, row.span * 9 / 10) << "sample " << i;
        if (shown.width < kTrackWidth - 8) {
            EXPECT_GT(row.track, 0) << "sample " << i << ": a partial gauge shows empty track";
        }
    }
    EXPECT_GE(compared, 3u) << app.output;
    EXPECT_TRUE(moved) << "no gauge was seen at two fills:\n" << app.output;

    // Downloaded: where the gauges were, the thumbnails show again.
    engine::Image downloaded;
    ASSERT_TRUE(downloaded.initWithFile(path(shotFile(kSamples + 2, "downloaded"))));
    for (const Gauge& g : gauges) {
        const Row row = trackRow(downloaded, g);
        EXPECT_LT(row.fill + row.track, row.span / 2) << "a gauge is left at " << g.x << "," << g.y;
    }

    // Each package arrived once, in panel order, as the server holds it; its digest is
    // recorded next to it and in the property store, and equals the document's checksum.
    const std::string events = readFile(path("data/events.jsonl"));
    const std::string store = readFile(path("data/properties.txt"));
    size_t lastEvent = 0;
    std::map<std::string, std::string> downloadsByBytes;
    for (const auto& file : fs::directory_iterator(path("data/downloads")))
        if (file.path().extension() == ".zip")
            downloadsByBytes[readFile(file.path())] = file.path().string();
    EXPECT_EQ(downloadsByBytes.size(), 4u);
    for (int id : kAlbumItems) {
        const Package& package = packages.at(id);
        const std::string event =
            "\"event\":\"download_complete\",\"args\":{\"item_name\":\"" + package.url + "\"}";
        const size_t at = events.find(event);
        ASSERT_NE(at, std::string::npos) << id << "\n" << events;
        EXPECT_EQ(events.find(event, at + 1), std::string::npos) << id << " came twice";
        EXPECT_GE(at, lastEvent) << id << " came before the panel above it";
        lastEvent = at;

        const std::string bytes =
            readFile(fs::path(PLAYROOM_BUILT_CONTENT) / "packages" / (std::to_string(id) + ".zip"));
        const auto found = downloadsByBytes.find(bytes);
        ASSERT_NE(found, downloadsByBytes.end()) << "package " << id << " is not in downloads";
        const std::string record = readFile(found->second + ".md5");
        EXPECT_EQ(record.substr(0, record.find(' ')), package.checksum) << id;
        EXPECT_EQ(storedValue(store, "calced_npk_checksum_" + std::to_string(id) + "_en"),
                  package.checksum)
            << id;
    }

    // A later start without any network: the verification pass finds the packages with their
    // recorded digests, so the panels show downloaded from the start and nothing is fetched.
    writeScript("again.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 400
expect-node album_item
expect-no-node download
expect-no-node slider
shot again
)");
    const AppRun again = run("again.txt", std::string("--content-url http://127.0.0.1:9/") +
                                              " --network none " + kFrame);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(readFile(path("data/events.jsonl")).find("download_complete", events.size()),
              std::string::npos)
        << "a package was fetched again";
    EXPECT_EQ(songPackagesIn(path("data/downloads")).size(), 4u);
}

// A stay in the background and the download buttons stop the album's downloads, which start
// again on the return and on the next press; the packages that were cut short still arrive
// whole, each once.
TEST_F(AlbumDownloadTest, BackgroundAndTheDownloadButtonsStopTheDownloadsAndTheyEndWhole) {
    writeScript("stops.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 400
wait-node sliderGauge 10000
background
wait 500
foreground
expect-toast Downloads paused.
wait-node sliderGauge 10000
tap-node download
wait 1000
shot stopped
wait 1000
shot still-stopped
tap-node download
wait-gone download 60000
expect-node album_item
)");
    const AppRun app =
        run("stops.txt", std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT) +
                             " --network wifi " + kSlowLine + " " + kFrame);
    ASSERT_EQ(app.status, 0) << app.output;

    // Stopped: a second later the panels are drawn exactly as before (the host's toasts below
    // them may change).
    engine::Image stopped, later;
    ASSERT_TRUE(stopped.initWithFile(path(shotFile(1, "stopped"))));
    ASSERT_TRUE(later.initWithFile(path(shotFile(2, "still-stopped"))));
    ASSERT_EQ(stopped.width(), later.width());
    size_t changed = 0;
    for (int y = 200; y < 620; ++y)
        for (int x = 240; x < stopped.width(); ++x) {
            const Pixel a = pixelAt(stopped, x, y), b = pixelAt(later, x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    EXPECT_EQ(changed, 0u) << "the panels changed while the downloads were stopped";

    const std::string events = readFile(path("data/events.jsonl"));
    std::map<std::string, int> downloads;
    for (const auto& file : fs::directory_iterator(path("data/downloads")))
        if (file.path().extension() == ".zip")
            ++downloads[readFile(file.path())];
    const std::map<int, Package> packages = builtPackages();
    for (int id : kAlbumItems) {
        ASSERT_TRUE(packages.count(id));
        const std::string event = "\"item_name\":\"" + packages.at(id).url + "\"";
        const size_t at = events.find(event);
        EXPECT_NE(at, std::string::npos) << id << "\n" << events;
        EXPECT_EQ(events.find(event, at + 1), std::string::npos) << id << " came twice";
        const std::string bytes =
            readFile(fs::path(PLAYROOM_BUILT_CONTENT) / "packages" / (std::to_string(id) + ".zip"));
        EXPECT_EQ(downloads[bytes], 1) << "package " << id << " did not arrive whole";
    }
}

// On mobile data the album asks before it fetches, once per run: a "no" fetches nothing, on
// the way back in nothing is asked, and the download button asks again; its "yes" fetches each
// package once, though every visit and the question queued the album's items before.
TEST_F(AlbumDownloadTest, OnMobileDataTheAlbumAsksFirstAndAYesFetchesEachPackageOnce) {
    writeScript("mobile.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 600
answer-dialog 1
wait 500
expect-no-node sliderGauge
back
wait-scene MainScene 5000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 600
expect-no-dialog
expect-no-node sliderGauge
tap-node download
wait 300
answer-dialog 0
wait-node sliderGauge 10000
wait-gone download 60000
wait 1000
)");
    const AppRun app =
        run("mobile.txt", std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT) +
                              " --network mobile " + kSlowLine + " " + kFrame);
    ASSERT_EQ(app.status, 0) << app.output;

    const std::string events = readFile(path("data/events.jsonl"));
    const std::map<int, Package> packages = builtPackages();
    size_t completions = 0;
    for (size_t at = events.find("download_complete"); at != std::string::npos;
         at = events.find("download_complete", at + 1))
        ++completions;
    EXPECT_EQ(completions, 4u) << events;
    for (int id : kAlbumItems) {
        ASSERT_TRUE(packages.count(id));
        EXPECT_NE(events.find("\"item_name\":\"" + packages.at(id).url + "\""), std::string::npos)
            << id << "\n"
            << events;
    }
}

// Downloads kept to Wi-Fi by the parents: on mobile data the album says there is no network
// instead of asking, so does its download button, and nothing is fetched; once the device is
// back on Wi-Fi the download button fetches the album.
TEST_F(AlbumDownloadTest, OnlyOnWifiMobileDataFetchesNothingUntilWifiIsBack) {
    writeScript("wifi-only.txt", R"(wait-scene MainScene 30000
set-property parents_wifi_only true
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-dialog 2000
expect-dialog There is no network connection
answer-dialog 0
tap-node download
wait-dialog 2000
expect-dialog There is no network connection
answer-dialog 0
wait 1000
expect-no-node sliderGauge
expect-no-event download_complete
set-network wifi
tap-node download
wait-gone download 60000
expect-event download_complete
)");
    const AppRun app =
        run("wifi-only.txt", std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT) +
                                 " --network mobile " + kFrame);
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_EQ(songPackagesIn(path("data/downloads")).size(), 4u);
}

} // namespace
