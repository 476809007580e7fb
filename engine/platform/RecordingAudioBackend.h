// RecordingAudioBackend: the audio backend of headless runs and tests. It plays nothing; it
// records every call with its arguments, in order, and keeps the state a real backend would
// report: whether background music is playing, which effects are playing or paused, which
// effects are preloaded and the two volumes.
//
// Music states: none -> play -> playing; pause: playing -> paused; resume: paused -> playing;
// stop or end: -> stopped; rewind keeps the state. Music that is not looping never ends by
// itself here: finishBackgroundMusic() makes it end as if it had played to the end.
// Render thread only, like the audio engine.
#pragma once

#include "engine/platform/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// One recorded call. Only the fields the call has are set; text() gives a readable form such
// as "playBackgroundMusic(bgm.ogg, loop=1)", "playEffect(a.ogg, loop=0) -> 3" or
// "stopEffect(3)".
struct AudioCall {
    std::string operation;
    std::string path;
    bool flag = false; // loop or releaseData
    unsigned soundId = 0;
    float volume = 0;
    std::string description; // the readable form, made when the call is recorded

    const std::string& text() const { return description; }
};

enum class AudioPlayState { None, Playing, Paused, Stopped };

class RecordingAudioBackend : public AudioBackend {
public:
    const std::vector<AudioCall>& calls() const { return m_calls; }
    std::vector<std::string> callTexts() const;
    void clearCalls() { m_calls.clear(); }

    AudioPlayState getBackgroundMusicState() const { return m_musicState; }
    const std::string& getBackgroundMusicPath() const { return m_musicPath; }
    // None for an id that was never returned or whose effect was stopped.
    AudioPlayState getEffectState(unsigned soundId) const;
    bool isEffectPreloaded(const std::string& path) const { return m_preloaded.count(path) > 0; }
    // Ends non-looping background music as if it had played through (not recorded as a call).
    void finishBackgroundMusic();

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override {
        return m_musicState == AudioPlayState::Playing;
    }
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override;

    unsigned playEffect(const std::string& path, bool loop) override;
    void pauseEffect(unsigned soundId) override;
    void resumeEffect(unsigned soundId) override;
    void stopEffect(unsigned soundId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void preloadEffectAsync(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;

    void end() override;

private:
    AudioCall& record(const char* operation, const std::string& arguments,
                      const std::string& path = {}, bool flag = false, unsigned soundId = 0,
                      float volume = 0);

    std::vector<AudioCall> m_calls;
    AudioPlayState m_musicState = AudioPlayState::None;
    std::string m_musicPath;
    bool m_musicLoops = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    unsigned m_nextSoundId = 1;
    std::map<unsigned, AudioPlayState> m_effects; // playing or paused effects
    std::set<std::string> m_preloaded;
};

} // namespace engine
