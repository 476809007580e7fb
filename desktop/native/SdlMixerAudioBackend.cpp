#include "desktop/native/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

constexpr const char* kTag = "audio";
constexpr int kMaxMixingChannels = 256;

// Maps 0 to 1 onto the mixer's 0 to 128, rounded: 0.5 gives 64. Values outside the range are
// clamped first.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend(const AudioDesc& desc) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "no audio driver (%s); sound is off",
                         SDL_GetError());
        return;
    }
    // Recorded apart from m_open, because the subsystem may start and the device still fail to
    // open; the destructor undoes just the stages that were reached.
    m_sdlAudio = true;
    const int formats = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // A missing decoder only earns a warning, since files in other formats can still play.
    if ((formats & (MIX_INIT_OGG | MIX_INIT_MP3)) != (MIX_INIT_OGG | MIX_INIT_MP3))
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "SDL_mixer lacks Ogg Vorbis or MP3 support (%s)", Mix_GetError());
    if (Mix_OpenAudio(desc.frequency, AUDIO_S16SYS, desc.channels, desc.chunkSize) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag,
                         "cannot open an audio device (%s); sound is off", Mix_GetError());
        return;
    }
    m_open = true;
    // SDL_mixer marks a paused channel with the tick count of the pause, so a pause made in
    // the first millisecond after SDL started (tick 0) would not hold.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    // The arrays are sized by the count the mixer returns, not by the count asked for.
    const int channels =
        Mix_AllocateChannels(std::clamp(desc.mixingChannels, 1, kMaxMixingChannels));
    m_channelIds.assign(static_cast<size_t>(channels), 0);
    m_channelChunks.assign(static_cast<size_t>(channels), nullptr);
    // Channel -1 means all channels.
    Mix_Volume(-1, mixerVolume(m_effectsVolume));
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    engine::logPrint(engine::LogPriority::Info, kTag, "audio on the %s driver",
                     SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown");
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Chunks and music go first, while the device is still open; closing the mixer comes after,
    // and SDL's audio last.
    end();
    if (m_open)
        Mix_CloseAudio();
    if (m_sdlAudio) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// --- background music ---

bool SdlMixerAudioBackend::loadMusic(const std::string& path) {
    if (!m_open)
        return false;
    // The same track is not loaded again, so replaying it costs no file access.
    if (m_music && m_musicPath == path)
        return true;
    // The new track is loaded before the old one is let go, so a failed load leaves the current
    // music loaded and playing.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot load the music %s (%s)",
                         path.c_str(), Mix_GetError());
        return false;
    }
    if (m_music) {
        // The old track is stopped before its data is freed.
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
    }
    m_music = music;
    m_musicPath = path;
    return true;
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path) {
    loadMusic(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    if (!loadMusic(path))
        return;
    // Loops: -1 repeats for ever, 0 plays once.
    if (Mix_PlayMusic(m_music, loop ? -1 : 0) != 0)
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot play the music %s (%s)",
                         path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData) {
    if (!m_open)
        return;
    Mix_HaltMusic();
    // Without releaseData the track stays loaded, and the next play of the same path starts
    // without reading the file.
    if (releaseData && m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicPath.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (m_open)
        Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (m_open)
        Mix_ResumeMusic();
}

void SdlMixerAudioBackend::rewindBackgroundMusic() {
    if (m_open && m_music)
        Mix_RewindMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const {
    // SDL_mixer counts paused music as playing; the engine does not.
    return m_open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume) {
    // The volume is kept even when sound is off; only the mixer call needs an open device.
    m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_open)
        Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

// --- effects ---

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path) {
    if (!m_open)
        return nullptr;
    // One chunk per path serves all its plays, so several channels may share it. A failed load is
    // not remembered, and the next call tries again.
    const auto found = m_chunks.find(path);
    if (found != m_chunks.end())
        return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str()); // WAV, Ogg Vorbis and MP3 alike
    if (!chunk) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot load the effect %s (%s)",
                         path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[path] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::channelOf(unsigned soundId) const {
    // Id 0 means "no sound" and also fills unused entries, so it must not be searched for.
    if (!m_open || soundId == 0)
        return -1;
    for (size_t channel = 0; channel < m_channelIds.size(); ++channel) {
        // An entry keeps its id after the sound has ended, so the mixer is asked whether the
        // channel is still busy. Paused channels count as playing here, which lets resumeEffect
        // and stopEffect find them.
        if (m_channelIds[channel] == soundId)
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
    }
    return -1;
}

int SdlMixerAudioBackend::freeChannel() {
    for (size_t channel = 0; channel < m_channelIds.size(); ++channel) {
        // A paused effect still holds its channel and is not overwritten.
        if (!Mix_Playing(static_cast<int>(channel)))
            return static_cast<int>(channel);
    }
    const int count = static_cast<int>(m_channelIds.size());
    if (count >= kMaxMixingChannels)
        return -1;
    // Doubles the channels up to the limit: 32 become 64 and the first new one, 32, is returned;
    // 200 become 256, not 400.
    const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxMixingChannels));
    m_channelIds.resize(static_cast<size_t>(grown), 0);
    m_channelChunks.resize(static_cast<size_t>(grown), nullptr);
    Mix_Volume(-1, mixerVolume(m_effectsVolume)); // new channels start at full volume
    // If the mixer gave no more channels, index `count` does not exist and the caller gets -1.
    return grown > count ? count : -1;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk)
        return 0;
    int channel = freeChannel();
    // The loop count is of repeats: -1 goes on for ever, 0 plays once.
    if (channel >= 0)
        channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    // Catches both a full mixer and a failed start; the returned 0 is an id the other effect calls
    // ignore.
    if (channel < 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "no channel free for %s (%s)",
                         path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned id = m_nextId++;
    // After the largest unsigned value the counter wraps to 0, which is reserved, so it goes on at
    // 1.
    if (m_nextId == 0)
        m_nextId = 1;
    // Overwriting the entry also retires the id of the channel's previous sound, which channelOf
    // then no longer finds.
    m_channelIds[static_cast<size_t>(channel)] = id;
    m_channelChunks[static_cast<size_t>(channel)] = chunk;
    return id;
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned soundId) const {
    const int channel = channelOf(soundId);
    // The mixer counts a paused channel as playing, so the pause is tested separately.
    return channel >= 0 && !Mix_Paused(channel);
}

void SdlMixerAudioBackend::pauseEffect(unsigned soundId) {
    const int channel = channelOf(soundId);
    if (channel >= 0)
        Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(unsigned soundId) {
    const int channel = channelOf(soundId);
    if (channel >= 0)
        Mix_Resume(channel);
}

void SdlMixerAudioBackend::stopEffect(unsigned soundId) {
    const int channel = channelOf(soundId);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    // Channel -1 addresses all channels; the music is separate and plays on.
    if (m_open)
        Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (m_open)
        Mix_Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (m_open)
        Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    loadChunk(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    const auto found = m_chunks.find(path);
    if (found == m_chunks.end())
        return;
    // A chunk must not be freed while a channel still mixes it.
    for (size_t channel = 0; channel < m_channelChunks.size(); ++channel) {
        // This also matches channels whose sound has already ended, where halting has no effect.
        // Clearing the entry leaves no pointer to the freed chunk.
        if (m_channelChunks[channel] == found->second) {
            Mix_HaltChannel(static_cast<int>(channel));
            m_channelChunks[channel] = nullptr;
            m_channelIds[channel] = 0;
        }
    }
    Mix_FreeChunk(found->second);
    m_chunks.erase(found);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m_open)
        Mix_Volume(-1, mixerVolume(m_effectsVolume));
}

// Releases what was loaded but keeps the device and its channels open, so sounds can be loaded and
// played again afterwards. A second call finds nothing left to free.
void SdlMixerAudioBackend::end() {
    if (!m_open)
        return;
    // Channels and music stop before the chunks they read from are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : m_chunks)
        Mix_FreeChunk(entry.second);
    m_chunks.clear();
    // The entries are cleared but the arrays keep their length, which must match the mixer's
    // channels. The id counter runs on, so an old id does not name the next sound played.
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0u);
    std::fill(m_channelChunks.begin(), m_channelChunks.end(), nullptr);
    if (m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicPath.clear();
    }
}

} // namespace desktop
