// The song-video player end to end: the album downloads its packages from the embedded content
// server (the build's sample content, or a content folder of the test's own), a tap on a
// downloaded panel opens the player on the album's videos, the packages' real videos are
// decoded and drawn under the player's controls, and the way back to the album is counted in
// the property store and reported once per video in the analytics file.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include "engine/image/Image.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The album's first panel (item 101) in design points: the left panel of the first row.
constexpr const char* kTapFirstPanel = "tap 495 363";

// The start shared by the scripts: home, its first video button, the album on Wi-Fi with all
// four of its packages downloaded and verified (no download button left on screen).
constexpr const char* kOpenTheDownloadedAlbum = R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-gone download 20000
)";

// --- pictures --------------------------------------------------------------------------------

// A frame of a package's video as ffmpeg decodes it: RGB, at the video's own size.
struct Frame {
    int width = 320, height = 180;
    std::string rgb;
    bool valid() const { return rgb.size() == static_cast<size_t>(width) * height * 3; }
    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]),
                static_cast<uint8_t>(rgb[i + 2])};
    }
};

Frame videoFrame(const fs::path& package, double seconds, const fs::path& work) {
    const fs::path video = work / "reference.mp4";
    const fs::path raw = work / "reference.rgb";
    const std::string command = "unzip -p " + quoted(package.string()) + " song.mp4 > " +
                                quoted(video.string()) + " && ffmpeg -v error -y -ss " +
                                std::to_string(seconds) + " -i " + quoted(video.string()) +
                                " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + quoted(raw.string());
    Frame frame;
    if (std::system(command.c_str()) == 0)
        frame.rgb = readFile(raw);
    return frame;
}

bool near(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

// The share of the frame's pixels, sampled every 4th in both directions at their centres on
// the shot, that the shot shows in (about) the frame's colour, over the shot's rows
// [top, bottom). The video fills the 16:9 shot (the player fits it whole, centred).
double frameShare(const engine::Image& shot, const Frame& frame, int top, int bottom) {
    const double scale = std::min(static_cast<double>(shot.width()) / frame.width,
                                  static_cast<double>(shot.height()) / frame.height);
    const double x0 = (shot.width() - frame.width * scale) / 2;
    const double y0 = (shot.height() - frame.height * scale) / 2;
    int samples = 0, matching = 0;
    for (int vy = 1; vy < frame.height; vy += 4)
        for (int vx = 1; vx < frame.width; vx += 4) {
            const int x = static_cast<int>(x0 + (vx + 0.5) * scale);
            const int y = static_cast<int>(y0 + (vy + 0.5) * scale);
            if (y < top || y >= bottom || x < 0 || x >= shot.width())
                continue;
            ++samples;
            matching += near(pixelAt(shot, x, y), frame.at(vx, vy)) ? 1 : 0;
        }
    return samples ? static_cast<double>(matching) / samples : 0.0;
}

// --- damaged packages ------------------------------------------------------------------------

// Ways of damaging a package's video entry (an MP4 whose index box comes first).
enum class Damage {
    IndexZeroed,      // everything before the media data zeroed: no demuxer knows the file
    SamplesScrambled, // the index intact, the media data replaced by noise
    Truncated,        // the index intact, the media data cut off a tenth of the way in
};

std::string damaged(std::string video, Damage damage) {
    const size_t data = video.find("mdat");
    if (data == std::string::npos || data < 4)
        return std::string();
    switch (damage) {
    case Damage::IndexZeroed:
        std::fill(video.begin(), video.begin() + static_cast<long>(data - 4), '\0');
        break;
    case Damage::SamplesScrambled: {
        uint32_t state = 12345;
        for (size_t i = data + 4; i < video.size(); ++i) {
            state = state * 1103515245u + 12345u;
            video[i] = static_cast<char>(state >> 24);
        }
        break;
    }
    case Damage::Truncated:
        video.resize(data + (video.size() - data) / 10);
        break;
    }
    return video;
}

// Sets the size and checksum of the package whose address ends in `addressEnd` in a
// configuration document (the object holding the address holds both); false when it has no
// such package.
bool describePackage(std::string& document, const std::string& addressEnd, uintmax_t size,
                     const std::string& md5) {
    const size_t at = document.find(addressEnd + "\"");
    const size_t open = at == std::string::npos ? at : document.rfind('{', at);
    const size_t close = at == std::string::npos ? at : document.find('}', at);
    if (open == std::string::npos || close == std::string::npos)
        return false;
    std::string object = document.substr(open, close - open);
    object = std::regex_replace(object, std::regex("(\"size\"\\s*:\\s*)[0-9]+"),
                                "$01" + std::to_string(size));
    object = std::regex_replace(object, std::regex("(\"checksum\"\\s*:\\s*)\"[^\"]*\""),
                                "$01\"" + md5 + "\"");
    document.replace(open, close - open, object);
    return true;
}

class MoviePlayerTest : public LaunchedAppTest {
protected:
    fs::path builtPackage(int id) const {
        return fs::path(PLAYROOM_BUILT_CONTENT) / "packages" / (std::to_string(id) + ".zip");
    }
    Frame frame(const fs::path& package, double seconds) const {
        return videoFrame(package, seconds, m_dir);
    }
    // A copy of the build's content folder under this test's folder, in which the package of
    // `id` holds the video of the build's package damaged as told (and the same still), the
    // document naming it with its real size and MD5 so that it downloads and verifies.
    bool putDamagedPackage(int id, Damage damage) const {
        const fs::path content = m_dir / "content";
        if (!fs::exists(content))
            fs::copy(PLAYROOM_BUILT_CONTENT, content, fs::copy_options::recursive);
        const fs::path work = m_dir / ("package-" + std::to_string(id));
        fs::create_directories(work);
        const std::string built = quoted(builtPackage(id).string());
        const std::string video = damaged(commandOutput("unzip -p " + built + " song.mp4"), damage);
        if (video.empty())
            return false;
        writeFile(work / "song.mp4", video);
        const fs::path package = content / "packages" / (std::to_string(id) + ".zip");
        fs::remove(package);
        const std::string make = "cd " + quoted(work.string()) + " && unzip -q -o " + built +
                                 " s.jpg && zip -q -X -0 " + quoted(package.string()) +
                                 " song.mp4 s.jpg";
        if (std::system(make.c_str()) != 0)
            return false;
        std::string document = readFile(content / "config.json");
        if (!describePackage(document, "/packages/" + std::to_string(id) + ".zip",
                             fs::file_size(package), md5Of(package)))
            return false;
        writeFile(content / "config.json", document);
        return true;
    }
    engine::Image shot(const std::string& name) const {
        engine::Image image;
        EXPECT_TRUE(image.initWithFile(path("shots/" + name))) << name;
        return image;
    }
};

// Rows of a 1366 x 768 shot: the top control bar, the picture between the bars.
constexpr int kTopBarBottom = 130;
constexpr int kMiddleTop = 150, kMiddleBottom = 620;

// The first panel opens the player on the album's four downloaded videos; the first plays
// under the shown controls, next changes to the second, the controls hide by themselves 3 s
// after that click (the second plays on meanwhile), a tap on the screen brings them back and
// the home button returns to the album: one departure counted, one viewing event per video
// watched, with how each ended.
TEST_F(MoviePlayerTest, TheAlbumsVideosPlayUnderTheControlsAndHomeReturnsToTheAlbum) {
    writeScript("play.txt", std::string(kOpenTheDownloadedAlbum) + kTapFirstPanel + R"(
wait-scene MoviePlayerScene 3000
wait 1000
shot playing
tap-node btnNext
wait 500
shot next
wait 2300
expect-node btnPause
wait-gone btnPause 800
shot hidden
expect-no-node btnHome
tap 683 384
wait-node btnHome 500
tap-node btnHome
wait-scene AlbumScene 3000
wait 300
expect-no-node download
)");
    const AppRun app = run("play.txt", std::string("--content-dir ") +
                                           quoted(PLAYROOM_BUILT_CONTENT) + " --network wifi");
    ASSERT_EQ(app.status, 0) << app.output;
    ASSERT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    // Frames the player shows (virtual time runs frame by frame, so the moments are exact):
    // the first video at 1 s, the second 0.5 s after next (the package's still picture, shown
    // until the video moves, is gone by then) and 3.32 s after it, when the controls were gone.
    const Frame first = frame(builtPackage(101), 1.0);
    const Frame second = frame(builtPackage(102), 0.5);
    const Frame secondHidden = frame(builtPackage(102), 3.32);
    const Frame secondAtOne = frame(builtPackage(102), 1.0);
    ASSERT_TRUE(first.valid() && second.valid() && secondHidden.valid() && secondAtOne.valid());

    const engine::Image playing = shot("01-playing.png");
    const engine::Image next = shot("02-next.png");
    const engine::Image hidden = shot("03-hidden.png");
    // The decoded video between the bars, the package's own (not the next one's colours).
    EXPECT_GT(frameShare(playing, first, kMiddleTop, kMiddleBottom), 0.85);
    EXPECT_LT(frameShare(playing, secondAtOne, kMiddleTop, kMiddleBottom), 0.5);
    EXPECT_GT(frameShare(next, second, kMiddleTop, kMiddleBottom), 0.85);
    // The shown top bar covers the video's top; once hidden the whole picture is the video.
    EXPECT_LT(frameShare(playing, first, 0, kTopBarBottom), 0.5);
    EXPECT_LT(frameShare(next, second, 0, kTopBarBottom), 0.5);
    EXPECT_GT(frameShare(hidden, secondHidden, 0, hidden.height()), 0.85);
    // The pause button (orange, in the middle of the top bar) is drawn over the video.
    const Pixel pause = pixelAt(playing, 683, 60);
    EXPECT_TRUE(pause.r > 200 && pause.g > 100 && pause.g < 200 && pause.b < 120)
        << pause.r << "," << pause.g << "," << pause.b;

    const std::vector<AnalyticsEvent> viewings =
        eventsNamed(path("data/events.jsonl"), "movie_play_info");
    ASSERT_EQ(viewings.size(), 2u) << readFile(path("data/events.jsonl"));
    const std::vector<std::string> keys = {"movie_title", "play_time", "seeking_cnt",
                                           "ctrl_show_cnt", "last_act"};
    struct Expected {
        const char* title;
        const char* lastAct;
        const char* shows; // the enter transition's show; a tap's show counts twice
        double minTime, maxTime;
    };
    const Expected expected[] = {{"play_movie_101_en", "next", "1", 0.9, 1.2},
                                 {"play_movie_102_en", "home", "2", 3.4, 4.0}};
    for (size_t i = 0; i < viewings.size(); ++i) {
        const AnalyticsEvent& e = viewings[i];
        EXPECT_EQ(e.argKeys(), keys);
        EXPECT_EQ(e.arg("movie_title"), expected[i].title);
        EXPECT_EQ(e.arg("last_act"), expected[i].lastAct) << expected[i].title;
        EXPECT_EQ(e.arg("seeking_cnt"), "0") << expected[i].title;
        EXPECT_EQ(e.arg("ctrl_show_cnt"), expected[i].shows) << expected[i].title;
        const double time = std::atof(e.arg("play_time").c_str());
        EXPECT_GE(time, expected[i].minTime) << expected[i].title;
        EXPECT_LE(time, expected[i].maxTime) << expected[i].title;
    }
    EXPECT_EQ(storedValue(readFile(path("data/properties.txt")), "play_movie_count"), "1");
}

// A sample song is long enough to try the child lock on: held 3.2 s the lock closes the
// controls; the back key then neither leaves nor ends the viewing, and the video plays on;
// held again it opens them, and home leaves with the one viewing event of the video.
TEST_F(MoviePlayerTest, TheLockedPlayerKeepsPlayingThroughTheBackKey) {
    writeScript("locked.txt", std::string(kOpenTheDownloadedAlbum) + kTapFirstPanel + R"(
wait-scene MoviePlayerScene 3000
wait 1000
hold-node btnLock 3200
wait 1000
expect-no-node btnHome
back
wait 1000
expect-scene MoviePlayerScene
tap 683 384
wait-node btnHome 500
tap-node btnHome
wait 1000
expect-scene MoviePlayerScene
hold-node btnLock 3200
tap 683 384
wait-node btnHome 500
tap-node btnHome
wait-scene AlbumScene 3000
)");
    const AppRun app = run("locked.txt", std::string("--content-dir ") +
                                             quoted(PLAYROOM_BUILT_CONTENT) + " --network wifi");
    ASSERT_EQ(app.status, 0) << app.output;
    ASSERT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;
    const std::vector<AnalyticsEvent> viewings =
        eventsNamed(path("data/events.jsonl"), "movie_play_info");
    ASSERT_EQ(viewings.size(), 1u) << readFile(path("data/events.jsonl"));
    EXPECT_EQ(viewings[0].arg("movie_title"), "play_movie_101_en");
    EXPECT_EQ(viewings[0].arg("last_act"), "home");
    EXPECT_GT(std::atof(viewings[0].arg("play_time").c_str()), 10.0);
}

// The server hands out the album's first package with bytes flipped (same size): the download
// fails its digest twice, nothing of it is kept, the album shows its download button with the
// failure notice and a tap on its panel plays nothing. The next run, with the good package on
// the server, fetches it and plays it.
TEST_F(MoviePlayerTest, ADamagedDownloadNeverPlaysAndTheGoodPackagePlaysInTheNextRun) {
    const fs::path content = m_dir / "content";
    fs::copy(PLAYROOM_BUILT_CONTENT, content, fs::copy_options::recursive);
    const fs::path served = content / "packages" / "101.zip";
    const std::string good = readFile(served);
    std::string damaged = good;
    for (size_t at = damaged.size() / 3; at < damaged.size() / 3 + 16; ++at)
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
    writeFile(served, damaged);

    writeScript("damaged.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait-dialog 20000
expect-dialog A video could not be downloaded whole.
answer-dialog 0
expect-node download
)" + std::string(kTapFirstPanel) + R"(
wait 1000
expect-scene AlbumScene
)");
    const std::string options = "--content-dir " + quoted(content.string()) + " --network wifi";
    const AppRun first = run("damaged.txt", options);
    ASSERT_EQ(first.status, 0) << first.output;
    for (const auto& file : fs::directory_iterator(path("data/downloads")))
        EXPECT_NE(readFile(file.path()), damaged) << file.path() << " keeps the damaged bytes";
    const std::string store = readFile(path("data/properties.txt"));
    EXPECT_EQ(storedValue(store, "calced_npk_checksum_101_en"), "(absent)");
    EXPECT_TRUE(eventsNamed(path("data/events.jsonl"), "movie_play_info").empty());

    writeFile(served, good);
    writeScript("good.txt", std::string(kOpenTheDownloadedAlbum) + kTapFirstPanel + R"(
wait-scene MoviePlayerScene 3000
wait 1000
shot playing
)");
    const AppRun second = run("good.txt", options);
    ASSERT_EQ(second.status, 0) << second.output;
    const Frame video = frame(builtPackage(101), 1.0);
    ASSERT_TRUE(video.valid());
    EXPECT_GT(frameShare(shot("01-playing.png"), video, kMiddleTop, kMiddleBottom), 0.85);
}

// Packages that download and verify but whose video is damaged: the first, third and fourth of
// the album, damaged three ways. Each reports an error and the player goes on: from the first
// to the second (which plays until next is pressed), from the third to the fourth, and after
// the fourth, the last, back to the album. One viewing event each; the app runs on to the script's
// end. The packages that did not play no longer count as downloaded: the parent is told once, and
// the album fetches them again.
TEST_F(MoviePlayerTest, DamagedVideosAreReportedAndThePlayerGoesOnToTheNextOrTheAlbum) {
    ASSERT_TRUE(putDamagedPackage(101, Damage::IndexZeroed));
    ASSERT_TRUE(putDamagedPackage(103, Damage::SamplesScrambled));
    ASSERT_TRUE(putDamagedPackage(104, Damage::Truncated));
    writeScript("damaged.txt", std::string(kOpenTheDownloadedAlbum) + kTapFirstPanel + R"(
wait-scene MoviePlayerScene 3000
wait 1000
shot second
tap-node btnNext
wait-scene AlbumScene 6000
wait 500
answer-dialog 0
wait-gone download 20000
expect-no-dialog
)");
    const AppRun app =
        run("damaged.txt", "--content-dir " + quoted(path("content")) + " --network wifi");
    ASSERT_EQ(app.status, 0) << app.output;
    ASSERT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

    // The second video plays after the first failed at once.
    const Frame second = frame(builtPackage(102), 1.0);
    ASSERT_TRUE(second.valid());
    EXPECT_GT(frameShare(shot("01-second.png"), second, kMiddleTop, kMiddleBottom), 0.85);

    const std::vector<AnalyticsEvent> viewings =
        eventsNamed(path("data/events.jsonl"), "movie_play_info");
    ASSERT_EQ(viewings.size(), 4u) << readFile(path("data/events.jsonl"));
    const char* const ends[][2] = {{"play_movie_101_en", "error"},
                                   {"play_movie_102_en", "next"},
                                   {"play_movie_103_en", "error"},
                                   {"play_movie_104_en", "error"}};
    for (size_t i = 0; i < viewings.size(); ++i) {
        EXPECT_EQ(viewings[i].arg("movie_title"), ends[i][0]);
        EXPECT_EQ(viewings[i].arg("last_act"), ends[i][1]) << ends[i][0];
    }
    EXPECT_EQ(storedValue(readFile(path("data/properties.txt")), "play_movie_count"), "1");
    // Fetched twice each: the three that failed to play, once the one that played.
    const std::vector<AnalyticsEvent> downloads =
        eventsNamed(path("data/events.jsonl"), "download_complete");
    for (const auto& [id, times] : {std::pair{101, 2}, {102, 1}, {103, 2}, {104, 2}}) {
        const std::string package = "/packages/" + std::to_string(id) + ".zip";
        EXPECT_EQ(std::count_if(downloads.begin(), downloads.end(),
                                [&](const AnalyticsEvent& e) {
                                    return e.arg("item_name").find(package) != std::string::npos;
                                }),
                  times)
            << package;
    }
}

} // namespace
