// The video player's sound: decoded, resampled to 16-bit stereo at the sink's rate and queued
// a little ahead of the picture while playing; paused with the player, dropped on seek. And
// the SDL sink on the dummy audio driver.
#include "desktop/native/SdlVideoAudioSink.h"
#include "desktop/native/VideoPlayer.h"
#include "engine/platform/Clock.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/desktop/TestMedia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace desktop;
using namespace desktop_test;

namespace {

// Hears its queue at the rate of the virtual clock while not paused.
class ClockedSink : public VideoAudioSink {
public:
    // Frame counts become seconds through this rate: 11025 queued frames are 0.5 s.
    int sampleRate() const override { return 22050; }
    // Time since the last call is charged to the old queue first; otherwise frames that arrive
    // only now would be drained for time before they came. The samples are interleaved stereo, so
    // the loop reads two per frame.
    void queue(const int16_t* samples, size_t frameCount) override {
        hear();
        queuedFrames += frameCount;
        totalFrames += frameCount;
        for (size_t i = 0; i < frameCount * 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
    }
    // The interface's method is const, but the queue must be drained up to now before it is
    // measured, hence the cast.
    double queuedSeconds() const override {
        const_cast<ClockedSink*>(this)->hear();
        return double(queuedFrames) / sampleRate();
    }
    // The time up to now is settled under the old state before the flag changes, so a resume does
    // not drain the paused time.
    void setPaused(bool value) override {
        hear();
        paused = value;
    }
    void clear() override {
        hear();
        queuedFrames = 0;
        ++clears;
    }

    size_t queuedFrames = 0;
    size_t totalFrames = 0;
    int peak = 0;
    int clears = 0;
    bool paused = true;

private:
    // Drains what was heard since the last call. One step of 1/60 s at 22050 is 367.5 frames, cut
    // to 367. The min keeps the unsigned count from wrapping below zero when the queue runs dry.
    // m_last moves on even while paused, so paused time is not heard later.
    void hear() {
        const double now = engine::Clock::current().frameTime();
        if (!paused) {
            const auto heard = static_cast<size_t>((now - m_last) * sampleRate());
            queuedFrames -= std::min(queuedFrames, heard);
        }
        m_last = now;
    }
    double m_last = 0;
};

class NullListener : public VideoPlayerListener {
public:
    void onPrepared(int, int) override {}
    void onPlayingInfo(bool, int, int) override {}
    void onComplete() override { complete = true; }
    void onError(VideoError) override { failed = true; }
    void onScreenshot(const uint8_t*, size_t) override {}
    bool complete = false;
    bool failed = false;
};

class VideoSoundTest : public engine::testkit::GLTest {
protected:
    // Declaration order matters: the clock is in use before the player is built, and the player,
    // which gets pointers to the listener and the sink, is destroyed before them.
    engine::VirtualClock m_clock;
    engine::ScopedClock m_useClock{m_clock};
    NullListener m_listener;
    ClockedSink m_sink;
    VideoPlayer m_player{&m_listener, &m_sink};

    // Time moves before the update, so the player sees the new frame time. 30 steps are half a
    // second.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_clock.advance(1.0 / 60);
            m_player.update();
        }
    }
};

TEST_F(VideoSoundTest, TheWholeSoundIsQueuedAheadOfThePicture) {
    ASSERT_TRUE(m_player.open(testClip()));
    step(10);
    EXPECT_TRUE(m_sink.paused) << "nothing is heard before play";
    m_player.play();
    EXPECT_FALSE(m_sink.paused);
    step(30);
    EXPECT_GT(m_sink.queuedSeconds(), 0.2) << "sound waits ahead of the picture";
    // The limit of 10 virtual seconds ends the loop if the player never completes, and the
    // assertion after it then fails instead of the test hanging.
    while (!m_listener.complete && m_clock.frameTime() < 10)
        step(1);
    ASSERT_TRUE(m_listener.complete);
    EXPECT_FALSE(m_listener.failed);
    EXPECT_TRUE(m_sink.paused);
    // The tolerance allows 41895 to 46305 frames.
    EXPECT_NEAR(double(m_sink.totalFrames) / m_sink.sampleRate(), 2.0, 0.1);
    EXPECT_GT(m_sink.peak, 3000) << "the tone is there, not silence";
}

TEST_F(VideoSoundTest, PauseStopsTheSoundAndSeekDropsWhatWasQueued) {
    ASSERT_TRUE(m_player.open(testClip()));
    m_player.play();
    step(30);
    m_player.pause();
    EXPECT_TRUE(m_sink.paused);
    // totalFrames only grows, whatever is heard or cleared, so an equal count later proves that
    // nothing was queued during the pause.
    const size_t atPause = m_sink.totalFrames;
    step(30);
    EXPECT_EQ(m_sink.totalFrames, atPause);

    const int clears = m_sink.clears;
    m_player.seek(1000);
    EXPECT_EQ(m_sink.clears, clears + 1);
    EXPECT_EQ(m_sink.queuedFrames, 0u);
    m_player.play();
    while (!m_listener.complete && m_clock.frameTime() < 10)
        step(1);
    ASSERT_TRUE(m_listener.complete);
    // From the target to the end, 1 s: the sound before the target is not queued again.
    EXPECT_NEAR(double(m_sink.totalFrames - atPause) / m_sink.sampleRate(), 1.0, 0.1);
}

TEST(SdlVideoAudioSinkTest, QueuesOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlVideoAudioSink sink(44100);
    ASSERT_GT(sink.sampleRate(), 0);
    std::vector<int16_t> tone(2 * 4410, 1000);
    sink.queue(tone.data(), 4410);
    EXPECT_NEAR(sink.queuedSeconds(), 4410.0 / sink.sampleRate(), 0.01);
    sink.clear();
    EXPECT_EQ(sink.queuedSeconds(), 0);
}

TEST(SdlVideoAudioSinkTest, WithoutADeviceTheVideoIsSilent) {
    // The name is read when the sink opens its device, so it is set before the constructor and put
    // back right after it for later tests in this process.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlVideoAudioSink sink;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(sink.sampleRate(), 0);
    std::vector<int16_t> tone(200, 1);
    sink.queue(tone.data(), 100);
    EXPECT_EQ(sink.queuedSeconds(), 0);
}

} // namespace
