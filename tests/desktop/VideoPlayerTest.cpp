// The FFmpeg video player in virtual time: reports and their order, positions, seeking,
// the frame texture's pixels under the scene, packages read in place, bad input, and
// listeners that open, close or destroy the player from inside a report.
#include "desktop/native/VideoPlayer.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/desktop/TestMedia.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

using namespace desktop;
using namespace desktop_test;
using engine::Color4B;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Info {
    bool playing;
    int position;
    int duration;
    double time; // frame time when it arrived
};

class RecordingListener : public VideoPlayerListener {
public:
    void onPrepared(int positionMs, int durationMs) override {
        events.push_back("prepared");
        preparedPosition = positionMs;
        preparedDuration = durationMs;
    }
    void onPlayingInfo(bool playing, int positionMs, int durationMs) override {
        infos.push_back({playing, positionMs, durationMs, engine::Clock::current().frameTime()});
    }
    void onComplete() override { events.push_back("complete"); }
    void onError(VideoError error) override {
        events.push_back("error");
        errors.push_back(error);
    }
    void onScreenshot(const uint8_t* bytes, size_t length) override {
        events.push_back("screenshot");
        screenshot.assign(bytes, bytes + length);
    }

    std::vector<std::string> events;
    std::vector<Info> infos;
    std::vector<VideoError> errors;
    std::vector<uint8_t> screenshot;
    int preparedPosition = -1;
    int preparedDuration = -1;
};

class VideoPlayerTest : public engine::testkit::GLTest {
protected:
    int surfaceWidth() const override { return 160; }
    int surfaceHeight() const override { return 90; }

    // One frame of the host's loop: time moves on 1/60 s, then the player updates.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_clock.advance(kFrame);
            m_player.update();
        }
    }
    // Steps until the video completes (at most `limit` frames); the frames it took.
    int playToEnd(int limit = 400) {
        for (int frames = 1; frames <= limit; ++frames) {
            step();
            if (!m_listener.events.empty() && m_listener.events.back() == "complete")
                return frames;
        }
        return -1;
    }
    void drawFrame() {
        engine::Renderer::getInstance().clear({0, 0, 0, 0});
        m_player.draw(surface()->width(), surface()->height());
    }

    engine::VirtualClock m_clock;
    engine::ScopedClock m_useClock{m_clock};
    RecordingListener m_listener;
    VideoPlayer m_player{&m_listener};
};

TEST_F(VideoPlayerTest, PlaysToTheEndWithPreparedInfoAndCompleteInVirtualTime) {
    const std::string clip = testClip();
    ASSERT_FALSE(clip.empty()) << "ffmpeg could not make the test clip";
    ASSERT_TRUE(m_player.open(clip));
    EXPECT_TRUE(m_listener.events.empty()) << "reports wait for update()";
    step();
    ASSERT_EQ(m_listener.events, std::vector<std::string>{"prepared"});
    EXPECT_EQ(m_listener.preparedPosition, 0);
    EXPECT_NEAR(m_listener.preparedDuration, 2000, 100);
    EXPECT_EQ(m_player.videoWidth(), 160);
    EXPECT_EQ(m_player.videoHeight(), 90);
    ASSERT_NE(m_player.frameTexture(), nullptr);

    m_listener.infos.clear();
    m_player.play();
    const int frames = playToEnd();
    ASSERT_GT(frames, 0) << "the clip never completed";
    // 2 s at 60 frames a second, give or take the container's rounding.
    EXPECT_NEAR(frames, 120, 8);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"prepared", "complete"}));
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(m_player.positionMs(), m_player.durationMs());

    // About four a second, positions going up while playing, the last one not playing at the
    // end.
    ASSERT_GE(m_listener.infos.size(), 8u);
    EXPECT_LE(m_listener.infos.size(), 10u);
    for (size_t i = 1; i + 1 < m_listener.infos.size(); ++i) {
        const Info& before = m_listener.infos[i - 1];
        const Info& info = m_listener.infos[i];
        EXPECT_TRUE(info.playing) << "info " << i;
        EXPECT_GT(info.position, before.position) << "info " << i;
        EXPECT_NEAR(info.time - before.time, 0.25, kFrame + 1e-6) << "info " << i;
        EXPECT_EQ(info.duration, m_player.durationMs());
    }
    EXPECT_FALSE(m_listener.infos.back().playing);
    EXPECT_EQ(m_listener.infos.back().position, m_player.durationMs());

    // After the end, play starts again from the beginning.
    m_player.play();
    step(30);
    EXPECT_TRUE(m_player.isPlaying());
    EXPECT_NEAR(m_player.positionMs(), 500, 20);
}

TEST_F(VideoPlayerTest, PauseHoldsThePositionAndInfoKeepsComingWhilePaused) {
    ASSERT_TRUE(m_player.open(testClip()));
    m_player.play();
    step(30);
    const int paused = m_player.positionMs();
    EXPECT_NEAR(paused, 500, 20);
    m_player.pause();
    m_listener.infos.clear();
    step(60);
    EXPECT_EQ(m_player.positionMs(), paused);
    ASSERT_GE(m_listener.infos.size(), 3u);
    for (const Info& info : m_listener.infos) {
        EXPECT_FALSE(info.playing);
        EXPECT_EQ(info.position, paused);
    }
    m_player.play();
    step(12);
    EXPECT_NEAR(m_player.positionMs(), paused + 200, 20);
}

TEST_F(VideoPlayerTest, FramePixelsFollowTheVideoAndSeekMovesThePicture) {
    const std::string clip = colourClip();
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(m_player.open(clip));
    step();
    drawFrame();
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    EXPECT_PIXEL_NEAR(40, 45, red, 12);
    EXPECT_PIXEL_NEAR(120, 45, blue, 12);

    m_player.seek(1500);
    EXPECT_EQ(m_player.positionMs(), 1500);
    step();
    drawFrame();
    EXPECT_PIXEL_NEAR(40, 45, red, 12);
    EXPECT_PIXEL_NEAR(120, 45, green, 12);

    // Back before the change, while playing: the picture goes back and time runs on.
    m_player.play();
    m_player.seek(400);
    step(6);
    EXPECT_NEAR(m_player.positionMs(), 500, 20);
    drawFrame();
    EXPECT_PIXEL_NEAR(120, 45, blue, 12);
    // Playing on over the change.
    step(45);
    drawFrame();
    EXPECT_PIXEL_NEAR(120, 45, green, 12);

    // Seeks past either end are clamped.
    m_player.seek(-50);
    EXPECT_EQ(m_player.positionMs(), 0);
    m_player.pause();
    m_player.seek(999999);
    EXPECT_EQ(m_player.positionMs(), m_player.durationMs());
}

class VideoFitTest : public VideoPlayerTest {
protected:
    int surfaceWidth() const override { return 160; }
    int surfaceHeight() const override { return 160; }
};

TEST_F(VideoFitTest, FrameIsFittedIntoTheViewAndTheRestStaysTransparent) {
    ASSERT_TRUE(m_player.open(colourClip()));
    EXPECT_TRUE(m_player.setViewMode(4));
    EXPECT_TRUE(m_player.setViewMode(5));
    EXPECT_FALSE(m_player.setViewMode(7));
    EXPECT_EQ(m_player.viewMode(), 5);
    step();
    drawFrame();
    // 160 x 90 centred in 160 x 160: rows 35 to 124.
    EXPECT_PIXEL_NEAR(40, 80, (Color4B{255, 0, 0, 255}), 12);
    EXPECT_PIXEL_NEAR(120, 80, (Color4B{0, 0, 255, 255}), 12);
    EXPECT_PIXEL_NEAR(40, 30, (Color4B{0, 0, 0, 0}), 0);
    EXPECT_PIXEL_NEAR(120, 130, (Color4B{0, 0, 0, 0}), 0);
    EXPECT_PIXEL_NEAR(40, 37, (Color4B{255, 0, 0, 255}), 12);
    EXPECT_PIXEL_NEAR(40, 122, (Color4B{255, 0, 0, 255}), 12);
}

TEST_F(VideoPlayerTest, PackageEntriesAreReadInPlaceStoredOrCompressed) {
    const std::string clip = testClip();
    const std::string still = stillPicture();
    ASSERT_FALSE(clip.empty());
    ASSERT_FALSE(still.empty());
    const std::vector<uint8_t> stillBytes = readFile(still);
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "deflated" : "stored");
        const std::string folder = mediaDirectory() + (compressed ? "deflated/" : "stored/");
        std::filesystem::create_directories(folder);
        const std::string package =
            makeZip((compressed ? "deflated/" : "stored/") + std::string("package.zip"),
                    {{"song.mp4", clip, compressed}, {"s.jpg", still, compressed}});
        ASSERT_FALSE(package.empty());

        RecordingListener listener;
        VideoPlayer player(&listener);
        ASSERT_TRUE(player.openFromZip(package, "song.mp4", "s.jpg"));
        player.play();
        int frames = 0;
        for (; frames < 400 && (listener.events.empty() || listener.events.back() != "complete");
             ++frames) {
            m_clock.advance(kFrame);
            player.update();
            if (frames == 60) {
                player.seek(200); // back: a compressed entry is read again from its start
                EXPECT_EQ(player.positionMs(), 200);
            }
        }
        EXPECT_EQ(listener.events,
                  (std::vector<std::string>{"prepared", "screenshot", "complete"}));
        EXPECT_EQ(listener.screenshot, stillBytes);
        EXPECT_NEAR(frames, 120 + 48, 10);
        // Nothing was extracted beside the package.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, std::set<std::string>{"package.zip"});
    }
}

TEST_F(VideoPlayerTest, MissingStillEntryIsSkippedAndTheVideoStillPlays) {
    const std::string package = makeZip("nostill.zip", {{"song.mp4", testClip(), false}});
    ASSERT_FALSE(package.empty());
    testing_support::LogCapture log;
    ASSERT_TRUE(m_player.openFromZip(package, "song.mp4", "s.jpg"));
    step();
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"prepared"});
    EXPECT_TRUE(log.containsFragment("no still picture s.jpg"));
}

// The uncompressed size that the local and the central header of `entry` claim, set to
// `claimed` (a stored entry keeps its real data); false when the zip has no such entry.
bool claimEntrySize(std::vector<uint8_t>& zip, const std::string& entry, uint32_t claimed) {
    int patched = 0;
    const auto patch = [&](const char* signature, size_t nameLengthAt, size_t nameAt,
                           size_t sizeAt) {
        for (size_t i = 0; i + nameAt < zip.size(); ++i) {
            if (std::memcmp(&zip[i], signature, 4) != 0)
                continue;
            const size_t nameLength = zip[i + nameLengthAt] | zip[i + nameLengthAt + 1] << 8;
            if (i + nameAt + nameLength > zip.size() ||
                std::string(zip.begin() + static_cast<long>(i + nameAt),
                            zip.begin() + static_cast<long>(i + nameAt + nameLength)) != entry)
                continue;
            for (int b = 0; b < 4; ++b)
                zip[i + sizeAt + b] = static_cast<uint8_t>(claimed >> (8 * b));
            ++patched;
        }
    };
    patch("PK\x03\x04", 26, 30, 22); // local file header
    patch("PK\x01\x02", 28, 46, 24); // central directory header
    return patched == 2;
}

// A damaged package whose still entry claims far more bytes than it holds (4 GB, or 1 MB
// against its few kilobytes): the video plays without a still, and the reader never makes
// room for the claimed size.
TEST_F(VideoPlayerTest, AStillEntryClaimingMoreThanItHoldsIsSkipped) {
    const std::string package =
        makeZip("claims.zip", {{"song.mp4", testClip(), false}, {"s.jpg", stillPicture(), false}});
    ASSERT_FALSE(package.empty());
    const std::vector<uint8_t> original = readFile(package);
    struct Case {
        uint32_t claimed;
        const char* logged;
    };
    const Case cases[] = {{0xFFFFFF00u, "claims 4294967040 bytes"}, {1u << 20, "ends after"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        std::vector<uint8_t> bytes = original;
        ASSERT_TRUE(claimEntrySize(bytes, "s.jpg", c.claimed));
        const std::string damaged = mediaDirectory() + "claims-damaged.zip";
        ASSERT_TRUE(writeFile(damaged, bytes));
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        testing_support::LogCapture log;
        RecordingListener listener;
        VideoPlayer player(&listener);
        ASSERT_TRUE(player.openFromZip(damaged, "song.mp4", "s.jpg"));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
        player.play();
        m_clock.advance(kFrame);
        player.update();
        EXPECT_EQ(listener.events, std::vector<std::string>{"prepared"});
        EXPECT_TRUE(log.containsFragment(c.logged));
        EXPECT_TRUE(log.containsFragment("no still picture s.jpg"));
    }
}

TEST_F(VideoPlayerTest, BadInputReportsAnErrorAndNeverCrashes) {
    const std::string clip = testClip();
    ASSERT_FALSE(clip.empty());
    const std::vector<uint8_t> clipBytes = readFile(clip);
    const std::string dir = mediaDirectory();
    // Without its index (written at the end of the file) the first half is unusable.
    ASSERT_TRUE(writeFile(
        dir + "truncated.mp4",
        std::vector<uint8_t>(clipBytes.begin(), clipBytes.begin() + clipBytes.size() / 2)));
    std::vector<uint8_t> garbage(20000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>((i * 7919u) ^ (i >> 3));
    ASSERT_TRUE(writeFile(dir + "garbage.mp4", garbage));
    ASSERT_TRUE(writeFile(dir + "empty.mp4", {}));
    ASSERT_TRUE(writeFile(dir + "notazip.zip", garbage));
    const std::string sound = makeWithFfmpeg("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac");
    ASSERT_FALSE(sound.empty());
    const std::string badPackage =
        makeZip("badentry.zip", {{"song.mp4", dir + "garbage.mp4", true}, {"s.jpg", clip, false}});
    ASSERT_FALSE(badPackage.empty());

    struct Case {
        const char* name;
        std::string path;
        std::string entry; // empty: a plain file
        VideoError expected;
    };
    const Case cases[] = {
        {"missing file", dir + "no-such.mp4", "", VideoError::OpenFailed},
        {"garbage", dir + "garbage.mp4", "", VideoError::OpenFailed},
        {"empty", dir + "empty.mp4", "", VideoError::OpenFailed},
        {"truncated", dir + "truncated.mp4", "", VideoError::OpenFailed},
        {"sound only", sound, "", VideoError::NoVideoStream},
        {"missing package", dir + "no-such.zip", "song.mp4", VideoError::PackageOpenFailed},
        {"not a zip", dir + "notazip.zip", "song.mp4", VideoError::PackageOpenFailed},
        {"missing entry", badPackage, "video.mp4", VideoError::EntryMissing},
        {"garbage entry", badPackage, "song.mp4", VideoError::OpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener listener;
        VideoPlayer player(&listener);
        const bool opened =
            c.entry.empty() ? player.open(c.path) : player.openFromZip(c.path, c.entry, "s.jpg");
        EXPECT_FALSE(opened);
        EXPECT_FALSE(player.isLoaded());
        m_clock.advance(kFrame);
        player.update();
        EXPECT_EQ(listener.events, std::vector<std::string>{"error"});
        EXPECT_EQ(listener.errors, std::vector<VideoError>{c.expected});
        EXPECT_TRUE(listener.infos.empty());
        // The player stays usable: commands are ignored, a good file plays.
        player.play();
        player.seek(100);
        player.draw(160, 90);
        EXPECT_EQ(player.positionMs(), 0);
        EXPECT_TRUE(player.open(clip));
        player.update();
        EXPECT_EQ(listener.events.back(), "prepared");
    }
}

// Damage past the container's index: the file opens, then the damaged part either decodes
// with errors (the decoder resumes at the next good packet) or ends the video early. Either
// way the video ends with exactly one closing report, in bounded time; a video cut short (its
// frames end long before the length its index declares) is an error, never a completed video.
TEST_F(VideoPlayerTest, DamagedMediaDataEndsWithOneClosingReport) {
    const std::string faststart =
        makeWithFfmpeg("faststart.mp4", "-i '" + testClip() + "' -c copy -movflags +faststart");
    ASSERT_FALSE(faststart.empty());
    const std::vector<uint8_t> bytes = readFile(faststart);
    std::vector<uint8_t> flipped = bytes;
    for (size_t i = bytes.size() * 4 / 10; i < bytes.size() * 6 / 10; i += 7)
        flipped[i] ^= 0xa5;
    const std::string dir = mediaDirectory();
    ASSERT_TRUE(writeFile(dir + "flipped.mp4", flipped));
    struct Case {
        std::string name;
        bool mustFail; // false: a completed video is fine too
    };
    std::vector<Case> cases = {{"flipped.mp4", false}};
    for (int percent : {40, 60, 85}) {
        const std::string name = "cut" + std::to_string(percent) + ".mp4";
        ASSERT_TRUE(writeFile(
            dir + name,
            std::vector<uint8_t>(bytes.begin(),
                                 bytes.begin() + static_cast<long>(bytes.size() * percent / 100))));
        cases.push_back({name, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener listener;
        VideoPlayer player(&listener);
        ASSERT_TRUE(player.open(dir + c.name)) << "the index is intact";
        player.play();
        for (int i = 0; i < 300 && player.isLoaded() && player.isPlaying(); ++i) {
            m_clock.advance(kFrame);
            player.update();
        }
        ASSERT_GE(listener.events.size(), 2u);
        EXPECT_EQ(listener.events.front(), "prepared");
        const std::string& last = listener.events.back();
        if (c.mustFail) {
            EXPECT_EQ(last, "error");
            EXPECT_EQ(listener.errors, std::vector<VideoError>{VideoError::DecodeFailed});
        } else {
            EXPECT_TRUE(last == "complete" || last == "error") << last;
        }
        EXPECT_EQ(std::count(listener.events.begin(), listener.events.end(), "complete") +
                      std::count(listener.events.begin(), listener.events.end(), "error"),
                  1);
        EXPECT_FALSE(player.isPlaying());
    }
}

// A listener that loads the next video from inside a report: the old video's remaining
// reports are dropped and the new one's follow.
class ChainingListener : public RecordingListener {
public:
    void onComplete() override {
        RecordingListener::onComplete();
        if (player && ++completions == 1)
            player->open(next);
    }
    VideoPlayer* player = nullptr;
    std::string next;
    int completions = 0;
};

TEST_F(VideoPlayerTest, ListenerMayOpenTheNextVideoFromInsideAReport) {
    ChainingListener listener;
    VideoPlayer player(&listener);
    listener.player = &player;
    listener.next = colourClip();
    ASSERT_TRUE(player.open(testClip()));
    player.play();
    for (int i = 0; i < 150; ++i) {
        m_clock.advance(kFrame);
        player.update();
    }
    EXPECT_EQ(listener.events, (std::vector<std::string>{"prepared", "complete", "prepared"}));
    EXPECT_TRUE(player.isLoaded());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.positionMs(), 0);
}

} // namespace

// A listener that destroys its player from inside a report, as the host does when a scene
// ends the player on an error or at the end of a video.
class DestroyingListener : public RecordingListener {
public:
    void onError(VideoError error) override {
        RecordingListener::onError(error);
        if (destroyOn == "error")
            player.reset();
    }
    void onComplete() override {
        RecordingListener::onComplete();
        if (destroyOn == "complete")
            player.reset();
    }
    void onPrepared(int positionMs, int durationMs) override {
        RecordingListener::onPrepared(positionMs, durationMs);
        if (destroyOn == "prepared")
            player.reset();
    }
    std::unique_ptr<VideoPlayer> player;
    std::string destroyOn;
};

TEST_F(VideoPlayerTest, ListenerMayDestroyThePlayerFromInsideAReport) {
    struct Case {
        const char* destroyOn;
        std::string path;
        bool play;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"error", "/nonexistent/intro_16_9.mp4", false, {"error"}},
        {"prepared", testClip(), false, {"prepared"}},
        {"complete", testClip(), true, {"prepared", "complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyOn);
        DestroyingListener listener;
        listener.destroyOn = c.destroyOn;
        listener.player = std::make_unique<VideoPlayer>(&listener);
        listener.player->open(c.path);
        if (c.play)
            listener.player->play();
        for (int i = 0; i < 150 && listener.player; ++i) {
            m_clock.advance(kFrame);
            listener.player->update();
        }
        EXPECT_EQ(listener.player, nullptr);
        EXPECT_EQ(listener.events, c.events);
    }
}
