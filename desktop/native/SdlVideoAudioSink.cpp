/*
 * Plays sound by pushing sample blocks into one SDL device, with no callback. If either
 * constructor step fails, the device id stays 0; the other methods test that id, so callers need
 * no checks of their own. SDL opens the device paused, so nothing is heard until setPaused(false).
 */
#include "desktop/native/SdlVideoAudioSink.h"

#include "engine/base/Log.h"

#include <SDL.h>

namespace desktop {

SdlVideoAudioSink::SdlVideoAudioSink(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logPrint(engine::LogPriority::Warn, "VideoPlayer",
                         "no audio driver (%s); videos play silently", SDL_GetError());
        return;
    }
    m_sdlAudio = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate > 0 ? sampleRate : 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // The last 0 allows no changes, so SDL converts to the hardware's format itself and
    // obtained.freq is the rate asked for.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        engine::logPrint(engine::LogPriority::Warn, "VideoPlayer",
                         "cannot open an audio device for videos (%s); they play silently",
                         SDL_GetError());
        return;
    }
    m_rate = obtained.freq;
}

SdlVideoAudioSink::~SdlVideoAudioSink() {
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_sdlAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlVideoAudioSink::queue(const int16_t* samples, size_t frameCount) {
    if (m_device && samples && frameCount > 0)
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(frameCount * 2 * sizeof(int16_t)));
}

double SdlVideoAudioSink::queuedSeconds() const {
    if (!m_device || m_rate <= 0)
        return 0;
    // A stereo frame of 16-bit samples takes 4 bytes: at 48000 Hz, 19200 queued bytes are 0.1 s.
    return SDL_GetQueuedAudioSize(m_device) / (4.0 * m_rate);
}

void SdlVideoAudioSink::setPaused(bool paused) {
    if (m_device)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlVideoAudioSink::clear() {
    if (m_device)
        SDL_ClearQueuedAudio(m_device);
}

} // namespace desktop
