// LumoSoundManager over the recording audio backend: the Ogg-twin path conversion and its
// cache, the remembered effects, and background music that is not restarted when it plays.
#include "framework/LumoSoundManager.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/framework/TemporaryResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::AudioPlayState;

// Gives each test a fresh audio state and its own set of resource files. The manager is driven
// through static functions, so whatever it remembers would otherwise carry over from one test to
// the next.
class SoundManagerTest : public ::testing::Test {
protected:
    // The manager's memory is cleared first, then a null backend is set, after which the engine
    // must hand out a recording backend. The fatal assertion stops the test here, because later
    // lines dereference the pointer unchecked.
    void SetUp() override {
        LumoSoundManager::resetStateForTesting();
        AudioEngine::getInstance().setBackend(nullptr);
        backend = AudioEngine::getInstance().getRecordingBackend();
        ASSERT_NE(backend, nullptr);
        // The files cover the three conversion outcomes: the button has both formats, pop has only
        // an Ogg, and only.wav has no Ogg twin. Tests that request pop.wav or home.mp3 therefore
        // name files that do not exist.
        resources.write("sound/main/main_sound_btn.ogg", "ogg");
        resources.write("sound/main/main_sound_btn.wav", "wav");
        resources.write("sound/bgm/home.ogg", "ogg");
        resources.write("sound/bgm/album.ogg", "ogg");
        resources.write("sound/fx/pop.ogg", "ogg");
        resources.write("sound/fx/only.wav", "wav");
    }
    // Conversions remembered here point at this test's resource files, so they are dropped before
    // the fixture, and with it those files' owner, is destroyed.
    void TearDown() override { LumoSoundManager::resetStateForTesting(); }

    // The full path FileUtils gives for a resource.
    static std::string full(const std::string& name) {
        // Expected values come from the same lookup that resolves resources at run time, so the
        // tests do not depend on where the resource directory is.
        return engine::FileUtils::getInstance().lookup(name).fullPath;
    }
    std::vector<std::string> calls() const { return backend->callTexts(); }

    // As a member it is constructed before SetUp writes through it and destroyed after TearDown
    // has run.
    framework_test::TemporaryResources resources;
    engine::RecordingAudioBackend* backend = nullptr;
};

TEST_F(SoundManagerTest, ConvFilePathPrefersTheOggTwin) {
    const std::string ogg = full("sound/main/main_sound_btn.ogg");
    // An empty path would make the Ogg expectations below meaningless, so the test stops here if
    // the lookup failed.
    ASSERT_FALSE(ogg.empty());
    struct Case {
        std::string requested;
        std::string expected;
    };
    // The extension is handled by length: "sound/main/main_sound_btn.mp3" loses its last four
    // characters and gains ".ogg". The requested file need not exist, as no such mp3 was written.
    const Case cases[] = {
        {"sound/main/main_sound_btn.wav", ogg}, // twin found through the search order
        {"sound/main/main_sound_btn.mp3", ogg}, // any three-letter extension
        {"sound/main/main_sound_btn.ogg", ogg},
        {ogg, ogg},                                 // a converted path converts to itself
        {"sound/fx/only.wav", "sound/fx/only.wav"}, // no twin: unchanged
        {"sound/missing.mp3", "sound/missing.mp3"}, // no file at all: unchanged
        {"sound/fx/pop", "sound/fx/pop"},           // "sound/fx" + ".ogg" is not a file
        {"abc", "abc"},                             // too short: "abc.ogg" is looked up
        {"", ""},
    };
    // Besides checking the table, this loop leaves the miss for "abc" in the cache, which the next
    // step relies on.
    for (const Case& c : cases)
        EXPECT_EQ(LumoSoundManager::convFilePath(c.requested), c.expected) << c.requested;

    resources.write("abc.ogg", "ogg");
    EXPECT_EQ(LumoSoundManager::convFilePath("abc"), "abc"); // cached before the file came
    // Clearing the state drops the cached miss, so the next conversion searches again and finds
    // the file written above.
    LumoSoundManager::resetStateForTesting();
    EXPECT_EQ(LumoSoundManager::convFilePath("abc"), full("abc.ogg")); // short path, whole stem
}

TEST_F(SoundManagerTest, PathWithoutTwinIsCachedAsHavingNone) {
    // This call must come before the file is written, since it is what stores the miss.
    EXPECT_EQ(LumoSoundManager::convFilePath("sound/fx/late.mp3"), "sound/fx/late.mp3");
    // The twin appears later (a download): the earlier answer stands for the process's life.
    resources.write("sound/fx/late.ogg", "ogg");
    EXPECT_EQ(LumoSoundManager::convFilePath("sound/fx/late.mp3"), "sound/fx/late.mp3");
    // The existence check goes through the same cached conversion: it still asks about late.mp3,
    // which was never written, and not about the new Ogg.
    EXPECT_FALSE(LumoSoundManager::isSoundFileExist("sound/fx/late.mp3"));
    // Another name of the same stem was never converted: it finds the new file.
    EXPECT_EQ(LumoSoundManager::convFilePath("sound/fx/late.wav"), full("sound/fx/late.ogg"));
}

TEST_F(SoundManagerTest, IsSoundFileExistAsksAboutTheConvertedPath) {
    EXPECT_TRUE(LumoSoundManager::isSoundFileExist("sound/main/main_sound_btn.wav"));
    // With no twin the path stays as it is, so the answer comes from the wav file itself.
    EXPECT_TRUE(LumoSoundManager::isSoundFileExist("sound/fx/only.wav"));
    EXPECT_FALSE(LumoSoundManager::isSoundFileExist("sound/fx/none.wav"));
}

TEST_F(SoundManagerTest, EffectsPlayTheConvertedPathAndAreRemembered) {
    const unsigned id = LumoSoundManager::playEffect("sound/main/main_sound_btn.wav");
    EXPECT_NE(id, 0u);
    const unsigned looping = LumoSoundManager::playEffect("sound/fx/only.wav", true);
    const std::string btn = full("sound/main/main_sound_btn.ogg");
    // The returned ids are built into the expected texts, which ties each id to the call the
    // backend recorded. The first entry also shows that looping is off by default.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "playEffect(" + btn + ", loop=0) -> " + std::to_string(id),
                           "playEffect(sound/fx/only.wav, loop=1) -> " + std::to_string(looping),
                       }));
    EXPECT_EQ(LumoSoundManager::getLoadedEffectPaths(),
              (std::set<std::string>{btn, "sound/fx/only.wav"}));

    // Only the given id may stop; the looping effect has to survive until everything is stopped.
    LumoSoundManager::stopEffect(id);
    EXPECT_EQ(backend->getEffectState(id), AudioPlayState::None);
    EXPECT_EQ(backend->getEffectState(looping), AudioPlayState::Playing);
    LumoSoundManager::stopAllEffects();
    EXPECT_EQ(backend->getEffectState(looping), AudioPlayState::None);
    // Stopping does not unload.
    EXPECT_EQ(LumoSoundManager::getLoadedEffectPaths().size(), 2u);
}

TEST_F(SoundManagerTest, PreloadAndUnloadUseTheConvertedPath) {
    const std::string pop = full("sound/fx/pop.ogg");
    LumoSoundManager::preloadEffect("sound/fx/pop.wav");
    EXPECT_TRUE(backend->isEffectPreloaded(pop));
    // The result is checked straight after the call with no frame or wait between, so the request
    // must have reached the backend by the time this returns.
    LumoSoundManager::preloadEffectAsync("sound/main/main_sound_btn.wav");
    EXPECT_TRUE(backend->isEffectPreloaded(full("sound/main/main_sound_btn.ogg")));
    EXPECT_EQ(LumoSoundManager::getLoadedEffectPaths().size(), 2u);

    LumoSoundManager::unloadEffect("sound/fx/pop.mp3"); // any name of the same twin
    EXPECT_FALSE(backend->isEffectPreloaded(pop));
    EXPECT_EQ(LumoSoundManager::getLoadedEffectPaths(),
              (std::set<std::string>{full("sound/main/main_sound_btn.ogg")}));
}

TEST_F(SoundManagerTest, UnloadAllEffectsUnloadsEachRememberedPathOnce) {
    LumoSoundManager::playEffect("sound/main/main_sound_btn.wav");
    LumoSoundManager::playEffect("sound/main/main_sound_btn.wav"); // the same effect again
    LumoSoundManager::playEffect("sound/fx/pop.wav");
    LumoSoundManager::preloadEffect("sound/fx/only.wav");
    // Drops the play and preload records, so that the loop below sees only what unloading causes.
    backend->clearCalls();

    LumoSoundManager::unloadAllEffects();
    std::vector<std::string> unloaded;
    for (const engine::AudioCall& call : backend->calls()) {
        EXPECT_EQ(call.operation, "unloadEffect");
        unloaded.push_back(call.path);
    }
    // Both lists are sorted because the unloading order does not matter. Duplicates survive
    // sorting, so unloading the button twice would give four entries against the three expected.
    std::sort(unloaded.begin(), unloaded.end());
    std::vector<std::string> expected{full("sound/main/main_sound_btn.ogg"),
                                      full("sound/fx/pop.ogg"), "sound/fx/only.wav"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unloaded, expected);
    EXPECT_TRUE(LumoSoundManager::getLoadedEffectPaths().empty());

    backend->clearCalls();
    // The first pass emptied the remembered set, so a second one has nothing to send to the
    // backend.
    LumoSoundManager::unloadAllEffects();
    EXPECT_TRUE(calls().empty());
}

TEST_F(SoundManagerTest, BackgroundMusicIsNotRestartedWhileItPlays) {
    const std::string home = full("sound/bgm/home.ogg");
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.wav"); // same converted path
    // Three requests leave one record: the second and third convert to the path already playing
    // and are skipped.
    EXPECT_EQ(calls(), (std::vector<std::string>{"playBackgroundMusic(" + home + ", loop=1)"}));
    EXPECT_EQ(LumoSoundManager::getCurrentBackgroundMusicPath(), home);

    // Stopped (and paused), the engine no longer reports it playing: the same call starts it.
    LumoSoundManager::stopBackgroundMusic();
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPlaying());
    backend->clearCalls();
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    EXPECT_EQ(calls(), (std::vector<std::string>{"playBackgroundMusic(" + home + ", loop=1)"}));

    // Paused music is not playing either.
    LumoSoundManager::pauseBackgroundMusic();
    // Clears the record of the pause, so the list compared below holds only the new start.
    backend->clearCalls();
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    EXPECT_EQ(calls(), (std::vector<std::string>{"playBackgroundMusic(" + home + ", loop=1)"}));
}

TEST_F(SoundManagerTest, StopBackgroundMusicKeepsTheDataThenPauses) {
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    backend->clearCalls();
    LumoSoundManager::stopBackgroundMusic();
    // One stop request reaches the backend as two calls in this order, with the release flag off.
    EXPECT_EQ(calls(), (std::vector<std::string>{"stopBackgroundMusic(releaseData=0)",
                                                 "pauseBackgroundMusic()"}));
}

TEST_F(SoundManagerTest, PlayBackgroundMusicOptions) {
    const std::string home = full("sound/bgm/home.ogg");
    const std::string album = full("sound/bgm/album.ogg");
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3");
    backend->clearCalls();

    // skipIfSame off: restarts the same, playing music.
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.mp3", true, false, false);
    // Other music replaces it even with skipIfSame; preload comes first; no looping.
    LumoSoundManager::playBackgroundMusic("sound/bgm/album.mp3", false, true, true);
    // The flags after the path are loop, preload and skipIfSame. Home with true, false, false
    // gives a single looping start; album with false, true, true gives a preload and then a start
    // with loop=0.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "playBackgroundMusic(" + home + ", loop=1)",
                           "preloadBackgroundMusic(" + album + ")",
                           "playBackgroundMusic(" + album + ", loop=0)",
                       }));
    EXPECT_EQ(LumoSoundManager::getCurrentBackgroundMusicPath(), album);
}

TEST_F(SoundManagerTest, PassThroughOperations) {
    LumoSoundManager::preloadBackgroundMusic("sound/bgm/home.wav");
    LumoSoundManager::playBackgroundMusic("sound/bgm/home.wav");
    LumoSoundManager::pauseBackgroundMusic();
    LumoSoundManager::resumeBackgroundMusic();
    LumoSoundManager::setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(LumoSoundManager::getBackgroundMusicVolume(), 0.25f);
    const std::string home = full("sound/bgm/home.ogg");
    const std::vector<std::string> recorded = calls();
    // Preload, play, pause, resume and setting the volume make five records; reading the volume
    // adds none. The assertion is fatal because the lines below index into the list.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0], "preloadBackgroundMusic(" + home + ")");
    EXPECT_EQ(recorded[2], "pauseBackgroundMusic()");
    EXPECT_EQ(recorded[3], "resumeBackgroundMusic()");
    EXPECT_EQ(backend->getBackgroundMusicState(), AudioPlayState::Playing);
}

} // namespace
