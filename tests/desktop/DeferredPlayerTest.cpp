// The runtime's stand-in video player before the media library is loaded: the calls of the
// frame that asked for a video reach the real player in order at the next update, and only
// there; later calls go straight through; a missing library reports an error for a video asked
// for, once, and a listener may end the player from inside that report.
#include "desktop/runtime/DeferredPlayer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using desktop::DeferredPlayer;
using desktop::MediaPlayer;
using desktop::VideoError;

namespace {

// A real player's stand-in that writes down what it is asked.
class FakePlayer final : public MediaPlayer {
public:
    explicit FakePlayer(std::vector<std::string>& calls) : m_calls(calls) {}
    bool open(const std::string& path) override { return note("open " + path); }
    bool openFromZip(const std::string& zip, const std::string& video,
                     const std::string& still) override {
        return note("zip " + zip + " " + video + " " + still);
    }
    void close() override { note("close"); }
    void play() override {
        note("play");
        m_playing = true;
    }
    void pause() override {
        note("pause");
        m_playing = false;
    }
    void seek(int positionMs) override { note("seek " + std::to_string(positionMs)); }
    bool setViewMode(int mode) override { return note("mode " + std::to_string(mode)); }
    bool isPlaying() const override { return m_playing; }
    void update() override { note("update"); }
    engine::Texture2D* frameTexture() const override { return nullptr; }
    int videoWidth() const override { return 16; }
    int videoHeight() const override { return 9; }

private:
    bool note(const std::string& call) {
        m_calls.push_back(call);
        return true;
    }
    std::vector<std::string>& m_calls;
    bool m_playing = false;
};

class Listener final : public desktop::VideoPlayerListener {
public:
    void onPrepared(int, int) override {}
    void onPlayingInfo(bool, int, int) override {}
    void onComplete() override {}
    void onError(VideoError error) override {
        errors.push_back(error);
        if (onErrorDo)
            onErrorDo();
    }
    void onScreenshot(const uint8_t*, size_t) override {}
    std::vector<VideoError> errors;
    std::function<void()> onErrorDo;
};

TEST(DeferredPlayerTest, TheFramesCallsReachTheRealPlayerInOrderAtTheNextUpdate) {
    std::vector<std::string> calls;
    int made = 0;
    Listener listener;
    DeferredPlayer player(
        [&]() -> std::unique_ptr<MediaPlayer> {
            ++made;
            return std::make_unique<FakePlayer>(calls);
        },
        &listener);

    player.setViewMode(4);
    player.open("intro.mp4");
    player.seek(250);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.openFromZip("p.zip", "v.mp4", "still.jpg");
    player.play();
    EXPECT_EQ(0, made) << "nothing is loaded inside the frame that asked";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(0, player.videoWidth());

    player.update();
    EXPECT_EQ(1, made);
    const std::vector<std::string> replayed = {
        "mode 4", "open intro.mp4", "seek 250", "play", "pause", "zip p.zip v.mp4 still.jpg",
        "play",   "update"};
    EXPECT_EQ(replayed, calls);

    calls.clear();
    player.seek(10);
    player.update();
    player.close();
    EXPECT_EQ((std::vector<std::string>{"seek 10", "update", "close"}), calls);
    EXPECT_EQ(16, player.videoWidth());
    EXPECT_EQ(1, made);
    EXPECT_TRUE(listener.errors.empty());
}

TEST(DeferredPlayerTest, WithoutAPlayerAVideoAskedForIsReportedOnceAndMayEndThePlayer) {
    struct Case {
        const char* name;
        bool openVideo;
        bool closeAfter;
        size_t errors;
    };
    const Case cases[] = {
        {"a video asked for", true, false, 1},
        {"a video asked for and closed again", true, true, 0},
        {"no video asked for", false, false, 0},
    };
    for (const Case& c : cases) {
        Listener listener;
        int made = 0;
        auto player = std::make_unique<DeferredPlayer>(
            [&]() -> std::unique_ptr<MediaPlayer> {
                ++made;
                return nullptr;
            },
            &listener);
        if (c.openVideo)
            player->open("intro.mp4");
        player->play();
        if (c.closeAfter)
            player->close();
        testing_support::LogCapture log;
        player->update();
        player->update();
        EXPECT_EQ(1, made) << c.name;
        EXPECT_EQ(c.errors, listener.errors.size()) << c.name;
        EXPECT_FALSE(player->isPlaying()) << c.name;
    }

    // The scene gives up on its video inside the error report: the player is destroyed there.
    Listener listener;
    auto player = std::make_unique<DeferredPlayer>([] { return nullptr; }, &listener);
    listener.onErrorDo = [&] { player.reset(); };
    player->open("intro.mp4");
    testing_support::LogCapture log;
    player->update();
    EXPECT_EQ(nullptr, player);
    ASSERT_EQ(1u, listener.errors.size());
    EXPECT_EQ(VideoError::OpenFailed, listener.errors[0]);

    // After a failure a new video is reported again at the next update.
    Listener again;
    DeferredPlayer failed([] { return nullptr; }, &again);
    testing_support::LogCapture quiet;
    failed.update();
    failed.open("other.mp4");
    failed.update();
    EXPECT_EQ(1u, again.errors.size());
}

} // namespace
