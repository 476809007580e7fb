// ObservedAudioBackend: a real audio backend (SDL2_mixer in a window) with a record of the
// effects it was asked to play, so a script's expect-sound works in a window as it does on
// the recording backend headless. Every call goes to the wrapped backend unchanged. Render
// thread only, like the audio engine.
#pragma once

#include "engine/platform/AudioEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace desktop {

class ObservedAudioBackend final : public engine::AudioBackend {
public:
    explicit ObservedAudioBackend(std::unique_ptr<engine::AudioBackend> backend)
        : m_backend(std::move(backend)) {}

    // The paths given to playEffect, in order.
    const std::vector<std::string>& playedEffects() const { return m_played; }

    void preloadBackgroundMusic(const std::string& path) override {
        m_backend->preloadBackgroundMusic(path);
    }
    void playBackgroundMusic(const std::string& path, bool loop) override {
        m_backend->playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic(bool releaseData) override {
        m_backend->stopBackgroundMusic(releaseData);
    }
    void pauseBackgroundMusic() override { m_backend->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { m_backend->resumeBackgroundMusic(); }
    void rewindBackgroundMusic() override { m_backend->rewindBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return m_backend->isBackgroundMusicPlaying(); }
    float getBackgroundMusicVolume() const override {
        return m_backend->getBackgroundMusicVolume();
    }
    void setBackgroundMusicVolume(float volume) override {
        m_backend->setBackgroundMusicVolume(volume);
    }
    unsigned playEffect(const std::string& path, bool loop) override {
        m_played.push_back(path);
        return m_backend->playEffect(path, loop);
    }
    void pauseEffect(unsigned soundId) override { m_backend->pauseEffect(soundId); }
    void resumeEffect(unsigned soundId) override { m_backend->resumeEffect(soundId); }
    void stopEffect(unsigned soundId) override { m_backend->stopEffect(soundId); }
    void pauseAllEffects() override { m_backend->pauseAllEffects(); }
    void resumeAllEffects() override { m_backend->resumeAllEffects(); }
    void stopAllEffects() override { m_backend->stopAllEffects(); }
    void preloadEffect(const std::string& path) override { m_backend->preloadEffect(path); }
    void preloadEffectAsync(const std::string& path) override {
        m_backend->preloadEffectAsync(path);
    }
    void unloadEffect(const std::string& path) override { m_backend->unloadEffect(path); }
    float getEffectsVolume() const override { return m_backend->getEffectsVolume(); }
    void setEffectsVolume(float volume) override { m_backend->setEffectsVolume(volume); }
    void end() override { m_backend->end(); }

private:
    std::unique_ptr<engine::AudioBackend> m_backend;
    std::vector<std::string> m_played;
};

} // namespace desktop
