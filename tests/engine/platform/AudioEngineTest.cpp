/*
 * Checks the audio engine through a backend that keeps a list of the calls reaching it. A test
 * calls the engine singleton, then compares the backend's call texts and its simulated playing
 * state with what those calls should leave behind. Because the engine outlives each test, the
 * fixture puts in a new backend before the body runs. Recorded texts are compared as whole lists,
 * so an extra, missing or reordered call fails a test just as a wrong argument does.
 */
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioEngine;
using engine::AudioPlayState;
using engine::RecordingAudioBackend;

// Every test starts with a fresh recording backend.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null backend makes the engine fall back to a recording one. Without this reset, calls
        // and effect states left in the singleton by an earlier test would turn up in the next
        // test's list.
        audio().setBackend(nullptr);
        m_backend = audio().getRecordingBackend();
        // A fatal failure in SetUp makes the framework skip the test body, so no test dereferences
        // a null pointer.
        ASSERT_NE(m_backend, nullptr);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    RecordingAudioBackend* m_backend = nullptr;
};

TEST_F(AudioEngineTest, BackgroundMusicStateFollowsTheCalls) {
    struct Step {
        // A plain function pointer is enough because the lambdas capture nothing: audio() is
        // static.
        void (*call)();
        const char* recorded;
        bool playing;
    };
    // The order of the rows matters, since each starts from the state left by the row before.
    // Resuming is recorded in all three places, but it starts music only where a pause came before
    // it, not at the beginning or after a stop.
    const Step steps[] = {
        {[] { audio().resumeBackgroundMusic(); }, "resumeBackgroundMusic()", false},
        {[] { audio().playBackgroundMusic("/res/bgm.ogg"); },
         "playBackgroundMusic(/res/bgm.ogg, loop=1)", true},
        {[] { audio().pauseBackgroundMusic(); }, "pauseBackgroundMusic()", false},
        {[] { audio().rewindBackgroundMusic(); }, "rewindBackgroundMusic()", false},
        {[] { audio().resumeBackgroundMusic(); }, "resumeBackgroundMusic()", true},
        {[] { audio().stopBackgroundMusic(); }, "stopBackgroundMusic(releaseData=0)", false},
        // Stopped music cannot be resumed: it must be played again.
        {[] { audio().resumeBackgroundMusic(); }, "resumeBackgroundMusic()", false},
        {[] { audio().playBackgroundMusic("/res/other.ogg", false); },
         "playBackgroundMusic(/res/other.ogg, loop=0)", true},
        {[] { audio().end(); }, "end()", false},
    };
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        step.call();
        // The list grows with the steps, so each round compares the whole history and not just the
        // newest call.
        expected.push_back(step.recorded);
        SCOPED_TRACE(step.recorded);
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), step.playing);
        EXPECT_EQ(m_backend->callTexts(), expected);
    }
    // The path of the last music played is still kept after end().
    EXPECT_EQ(m_backend->getBackgroundMusicPath(), "/res/other.ogg");
    m_backend->clearCalls();
    EXPECT_TRUE(m_backend->calls().empty());
}

TEST_F(AudioEngineTest, NonLoopingMusicEndsByItselfLoopingMusicDoesNot) {
    audio().playBackgroundMusic("once.ogg", false);
    // This stands for the track reaching its end, so the test needs no real playing time.
    m_backend->finishBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("loop.ogg", true);
    m_backend->finishBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndKeepTheirOwnState) {
    const unsigned click = audio().playEffect("click.ogg");
    const unsigned loop = audio().playEffect("loop.ogg", true);
    // Zero is kept for "no effect": playEffect returns it for an empty path.
    EXPECT_NE(click, 0u);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(click, loop);
    audio().pauseEffect(loop);
    EXPECT_EQ(m_backend->getEffectState(click), AudioPlayState::Playing);
    EXPECT_EQ(m_backend->getEffectState(loop), AudioPlayState::Paused);
    audio().pauseAllEffects();
    // The loop was paused twice, once by id and once with all the others, yet a single resume
    // starts it again. Pauses are not counted.
    audio().resumeEffect(loop);
    EXPECT_EQ(m_backend->getEffectState(click), AudioPlayState::Paused);
    EXPECT_EQ(m_backend->getEffectState(loop), AudioPlayState::Playing);
    audio().stopEffect(click);
    EXPECT_EQ(m_backend->getEffectState(click), AudioPlayState::None);
    audio().stopAllEffects();
    EXPECT_EQ(m_backend->getEffectState(loop), AudioPlayState::None);

    // The ids are pasted into the expected texts, so this test does not depend on how they are
    // numbered.
    const std::string clickId = std::to_string(click), loopId = std::to_string(loop);
    EXPECT_EQ(m_backend->callTexts(),
              (std::vector<std::string>{"playEffect(click.ogg, loop=0) -> " + clickId,
                                        "playEffect(loop.ogg, loop=1) -> " + loopId,
                                        "pauseEffect(" + loopId + ")", "pauseAllEffects()",
                                        "resumeEffect(" + loopId + ")",
                                        "stopEffect(" + clickId + ")", "stopAllEffects()"}));
    EXPECT_EQ(m_backend->calls()[1].path, "loop.ogg");
    // For playEffect, the flag of a recorded call holds the loop argument.
    EXPECT_TRUE(m_backend->calls()[1].flag);
    EXPECT_EQ(m_backend->calls()[1].soundId, loop);
}

TEST_F(AudioEngineTest, PreloadUnloadAndVolumes) {
    audio().preloadEffect("a.ogg");
    audio().preloadEffectAsync("b.ogg");
    audio().unloadEffect("a.ogg");
    EXPECT_FALSE(m_backend->isEffectPreloaded("a.ogg"));
    // The backend counts an asynchronous preload as done at once, so nothing has to wait here.
    EXPECT_TRUE(m_backend->isEffectPreloaded("b.ogg"));

    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    audio().setEffectsVolume(0.25f);
    audio().setBackgroundMusicVolume(1.5f); // clamped before the backend sees it
    EXPECT_EQ(audio().getEffectsVolume(), 0.25f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    audio().setBackgroundMusicVolume(-2.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
    // The list holds the clamped values: 1.5 arrives as 1 and -2 as 0. The volume getters leave no
    // entry.
    EXPECT_EQ(
        m_backend->callTexts(),
        (std::vector<std::string>{"preloadEffect(a.ogg)", "preloadEffectAsync(b.ogg)",
                                  "unloadEffect(a.ogg)", "setEffectsVolume(0.25)",
                                  "setBackgroundMusicVolume(1)", "setBackgroundMusicVolume(0)"}));
}

TEST_F(AudioEngineTest, EmptyPathsAreRefusedBeforeTheBackend) {
    testing_support::LogCapture log;
    EXPECT_EQ(audio().playEffect(""), 0u);
    audio().playBackgroundMusic("");
    EXPECT_TRUE(m_backend->calls().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(log.containsFragment("playEffect with an empty path"));
}

TEST_F(AudioEngineTest, InstalledBackendReceivesTheCalls) {
    auto own = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* installed = own.get();
    // setBackend takes ownership and returns a reference to the backend now in use, so the raw
    // pointer had to be taken before the move.
    EXPECT_EQ(&audio().setBackend(std::move(own)), installed);
    audio().playEffect("x.ogg");
    // A new backend numbers its effects from 1, whatever the previous backend had reached.
    EXPECT_EQ(installed->callTexts(), std::vector<std::string>{"playEffect(x.ogg, loop=0) -> 1"});
}

} // namespace
