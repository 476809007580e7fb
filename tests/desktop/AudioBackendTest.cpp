// The SDL2_mixer backend on SDL's dummy audio driver (no sound card needed): effects with
// sound ids, background music states, volumes, unloading; and the silent fallback when no
// device can be opened.
#include "desktop/native/SdlMixerAudioBackend.h"
#include "engine/platform/AudioEngine.h"
#include "tests/desktop/TestMedia.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

using namespace desktop;
using namespace desktop_test;

namespace {

// Paths of the generated files; an empty one means that the file could not be made.
struct Sounds {
    std::string wav, ogg, mp3, music;
};

// The files are made on the first call and shared by all tests of the process, so ffmpeg runs once
// for each sound. The effects last 0.3 s and the music 4 s.
const Sounds& sounds() {
    static const Sounds s_sounds = {
        makeWithFfmpeg("beep.wav", "-f lavfi -i sine=frequency=880:duration=0.3"),
        makeWithFfmpeg("beep.ogg", "-f lavfi -i sine=frequency=660:duration=0.3 -c:a libvorbis"),
        makeWithFfmpeg("beep.mp3", "-f lavfi -i sine=frequency=550:duration=0.3 -c:a libmp3lame"),
        makeWithFfmpeg("music.ogg", "-f lavfi -i sine=frequency=330:duration=4 -c:a libvorbis"),
    };
    return s_sounds;
}

class AudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when audio is opened, so the variable has to be set before the
        // backend is constructed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const Sounds& s = sounds();
        // A fatal failure in SetUp keeps the test body from running, so no test reaches a backend
        // that was not created.
        ASSERT_FALSE(s.wav.empty() || s.ogg.empty() || s.mp3.empty() || s.music.empty())
            << "ffmpeg could not make the test sounds";
        m_backend = std::make_unique<SdlMixerAudioBackend>();
        ASSERT_TRUE(m_backend->isAvailable()) << "the dummy driver should open";
    }

    // Waits (real time: the dummy driver plays at the real rate) until `done` or 5 s.
    template <typename Done>
    bool waitFor(Done done) {
        // The steady clock is not moved by changes of the system time. Five seconds leave ample
        // room for the 0.3 s sounds the tests wait for.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::unique_ptr<SdlMixerAudioBackend> m_backend;
};

TEST_F(AudioBackendTest, EffectsOfEachFormatPlayPauseResumeAndStopByTheirIds) {
    std::set<unsigned> ids;
    for (const std::string& path : {sounds().wav, sounds().ogg, sounds().mp3}) {
        SCOPED_TRACE(path);
        const unsigned id = m_backend->playEffect(path, true);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second) << "ids are unique";
        EXPECT_TRUE(m_backend->isEffectPlaying(id));
        m_backend->pauseEffect(id);
        EXPECT_FALSE(m_backend->isEffectPlaying(id));
        m_backend->resumeEffect(id);
        EXPECT_TRUE(m_backend->isEffectPlaying(id));
        m_backend->stopEffect(id);
        EXPECT_FALSE(m_backend->isEffectPlaying(id));
        // A stopped id stays dead even when its channel plays something new.
        const unsigned next = m_backend->playEffect(path, true);
        // The new effect can take the channel the stopped one has just freed. An id therefore has
        // to stand for one play and not for a channel, or resuming or stopping the old id would
        // act on the new sound.
        m_backend->resumeEffect(id);
        EXPECT_FALSE(m_backend->isEffectPlaying(id));
        m_backend->stopEffect(id);
        EXPECT_TRUE(m_backend->isEffectPlaying(next)) << "stopping a dead id stops nothing";
        m_backend->stopEffect(next);
    }
}

TEST_F(AudioBackendTest, AllEffectsTogetherAndMoreEffectsThanChannels) {
    std::vector<unsigned> ids;
    // SDL_mixer starts with 8 mixing channels, so 40 looped effects need more to be allocated. All
    // of them must be playing at once: none may be refused or cut off to make room for a later
    // one.
    for (int i = 0; i < 40; ++i)
        ids.push_back(m_backend->playEffect(sounds().wav, true));
    for (unsigned id : ids)
        ASSERT_TRUE(m_backend->isEffectPlaying(id)) << "id " << id;
    m_backend->pauseAllEffects();
    for (unsigned id : ids)
        EXPECT_FALSE(m_backend->isEffectPlaying(id));
    m_backend->resumeAllEffects();
    for (unsigned id : ids)
        EXPECT_TRUE(m_backend->isEffectPlaying(id));
    m_backend->stopAllEffects();
    for (unsigned id : ids)
        EXPECT_FALSE(m_backend->isEffectPlaying(id));
}

TEST_F(AudioBackendTest, AnEffectPlayedOnceEndsByItself) {
    const unsigned id = m_backend->playEffect(sounds().ogg, false);
    ASSERT_NE(id, 0u);
    // A play that is not looped has to turn to not playing without any stop call, once its 0.3 s
    // are over.
    EXPECT_TRUE(waitFor([&] { return !m_backend->isEffectPlaying(id); }));
}

TEST_F(AudioBackendTest, PreloadAndUnloadEffects) {
    m_backend->preloadEffect(sounds().mp3);
    EXPECT_TRUE(m_backend->isEffectLoaded(sounds().mp3));
    const unsigned id = m_backend->playEffect(sounds().mp3, true);
    ASSERT_TRUE(m_backend->isEffectPlaying(id));
    // The looped play is still running here, and the mixer reads the loaded sample data for as
    // long as it plays.
    m_backend->unloadEffect(sounds().mp3);
    EXPECT_FALSE(m_backend->isEffectLoaded(sounds().mp3));
    EXPECT_FALSE(m_backend->isEffectPlaying(id)) << "unloading stops its plays first";
    m_backend->unloadEffect(sounds().mp3); // twice: nothing
}

TEST_F(AudioBackendTest, MissingOrBrokenFilesGiveNoSoundAndAreLogged) {
    testing_support::LogCapture log;
    const std::string broken = mediaDirectory() + "broken.wav";
    // The file exists and has a .wav name but contains no valid WAV header, so it fails in
    // decoding, whereas the missing file fails in opening. Both give id 0, and the broken one must
    // not be kept as loaded.
    ASSERT_TRUE(writeFile(broken, std::vector<uint8_t>(1000, 0x5a)));
    EXPECT_EQ(m_backend->playEffect(mediaDirectory() + "missing.wav", false), 0u);
    EXPECT_EQ(m_backend->playEffect(broken, false), 0u);
    EXPECT_FALSE(m_backend->isEffectLoaded(broken));
    m_backend->playBackgroundMusic(mediaDirectory() + "missing.ogg", true);
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying());
    EXPECT_TRUE(log.containsFragment("cannot load the effect"));
    EXPECT_TRUE(log.containsFragment("cannot load the music"));
}

// Walks one backend through the music states in order, each step relying on the one before.
// Pausing can be undone by resuming, whereas stopping cannot: after a stop only a new play call
// brings the music back.
TEST_F(AudioBackendTest, BackgroundMusicStates) {
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying());
    m_backend->playBackgroundMusic(sounds().music, true);
    EXPECT_TRUE(m_backend->isBackgroundMusicPlaying());
    m_backend->pauseBackgroundMusic();
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying()) << "paused music is not playing";
    m_backend->resumeBackgroundMusic();
    EXPECT_TRUE(m_backend->isBackgroundMusicPlaying());
    m_backend->rewindBackgroundMusic();
    EXPECT_TRUE(m_backend->isBackgroundMusicPlaying());
    // The argument says whether the loaded music is released too; false keeps it for the next
    // play.
    m_backend->stopBackgroundMusic(false);
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying());
    m_backend->resumeBackgroundMusic();
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying()) << "stopped music does not resume";
    // Kept data plays again; a different file replaces it.
    m_backend->playBackgroundMusic(sounds().music, true);
    EXPECT_TRUE(m_backend->isBackgroundMusicPlaying());
    // The short effect file serves as music here, so the wait for its natural end takes about 0.3
    // s and not the 4 s of the music file.
    m_backend->playBackgroundMusic(sounds().ogg, false);
    EXPECT_TRUE(m_backend->isBackgroundMusicPlaying());
    EXPECT_TRUE(waitFor([&] { return !m_backend->isBackgroundMusicPlaying(); }))
        << "music played once ends by itself";
    m_backend->stopBackgroundMusic(true);
    // The backend object outlives end(): it answers that nothing is playing, and the next effect
    // has to load and play again.
    m_backend->end();
    EXPECT_FALSE(m_backend->isBackgroundMusicPlaying());
    // Usable again after end().
    EXPECT_NE(m_backend->playEffect(sounds().wav, false), 0u);
}

// Volumes are limited to the range 0 to 1, so 1.5 is kept as 1.0 and -0.25 as 0.0, for music and
// effects alike. The getters return the limited value, not the one given.
TEST_F(AudioBackendTest, VolumesAreClampedAndKept) {
    const struct {
        float given, kept;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.25f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        m_backend->setBackgroundMusicVolume(c.given);
        m_backend->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(m_backend->getBackgroundMusicVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(m_backend->getEffectsVolume(), c.kept) << c.given;
    }
}

TEST_F(AudioBackendTest, TheAudioEngineDrivesTheInstalledBackend) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // Ownership passes to the engine, which leaves m_backend null, so the rest of the test has to
    // go through the engine.
    audio.setBackend(std::move(m_backend));
    audio.playBackgroundMusic(sounds().music, true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_NE(audio.playEffect(sounds().wav), 0u);
    audio.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
    audio.end();
    // The engine is a singleton and outlives this test, so the mixer backend has to be taken out
    // again or later tests would still play through it.
    audio.setBackend(nullptr); // back to the recording backend; the mixer closes
}

// This test stands outside the fixture, whose SetUp demands an open device. Without one, every
// call has to remain usable: plays give id 0, nothing is reported as loaded or playing, and end()
// can still be called.
TEST(AudioBackendFallbackTest, WithoutADeviceTheBackendIsSilentAndSaysSo) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The capture has to exist before the backend, because the message is logged while the backend
    // is being constructed.
    testing_support::LogCapture log;
    SdlMixerAudioBackend backend;
    // The environment belongs to the whole process, so the driver name is put back as soon as the
    // constructor has used it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(backend.isAvailable());
    EXPECT_TRUE(log.containsFragment("sound is off"));
    EXPECT_EQ(backend.playEffect(sounds().wav, false), 0u);
    backend.playBackgroundMusic(sounds().music, true);
    EXPECT_FALSE(backend.isBackgroundMusicPlaying());
    backend.pauseAllEffects();
    backend.stopAllEffects();
    backend.preloadEffect(sounds().ogg);
    EXPECT_FALSE(backend.isEffectLoaded(sounds().ogg));
    // The volume is remembered even with no device. It has to be kept as the given float: a trip
    // through SDL_mixer's scale of 0 to 128 would turn 0.3 into 38/128, about 0.297.
    backend.setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(backend.getBackgroundMusicVolume(), 0.3f);
    backend.end();
}

} // namespace
