// SdlMixerAudioBackend: the audio engine's real backend in window mode, on SDL2_mixer.
//
// Background music (one at a time) is a Mix_Music; effects are Mix_Chunks kept by path until
// unloaded, each play on a mixer channel of its own (channels are added when all are busy).
// WAV, Ogg Vorbis and MP3 files are played. Sound ids count up from 1; an id names one play,
// so an id whose effect ended (or whose channel now plays another effect) is ignored.
//
// When no audio device can be opened (no sound card, SDL_AUDIODRIVER naming a missing
// driver), the backend logs it once and goes on silently: plays return 0, music never
// reports playing, volumes are still kept. isAvailable() tells which case holds.
//
// Initialises SDL's audio subsystem (reference counted) and owns the mixer while it lives:
// one instance per process. Render thread only, like the audio engine.
#pragma once

#include "engine/platform/AudioEngine.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

struct AudioDesc {
    int frequency = 44100;
    int channels = 2;
    int chunkSize = 1024;    // samples per mixing buffer
    int mixingChannels = 16; // effects that may play at once before more are added
};

class SdlMixerAudioBackend final : public engine::AudioBackend {
public:
    explicit SdlMixerAudioBackend(const AudioDesc& desc = {});
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // False when no device could be opened (the backend is silent).
    bool isAvailable() const { return m_open; }
    // Whether the effect of this id is still playing (paused counts as not playing).
    bool isEffectPlaying(unsigned soundId) const;
    bool isEffectLoaded(const std::string& path) const { return m_chunks.count(path) > 0; }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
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
    void unloadEffect(const std::string& path) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;

    void end() override;

private:
    bool loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    // The channel playing this id, or -1 when the id's play is over.
    int channelOf(unsigned soundId) const;
    int freeChannel();

    bool m_open = false;
    bool m_sdlAudio = false;
    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<unsigned> m_channelIds;            // the id each channel last played
    std::vector<const Mix_Chunk*> m_channelChunks; // and its chunk
    unsigned m_nextId = 1;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

} // namespace desktop
