// SdlVideoAudioSink: plays a video's sound on an SDL audio device of its own (signed 16-bit
// stereo, queued with SDL_QueueAudio), beside the mixer's device. When no device can be
// opened the sink reports rate 0 and the video plays silently. Render thread only.
#pragma once

#include "desktop/native/VideoPlayer.h"

#include <cstdint>

namespace desktop {

class SdlVideoAudioSink final : public VideoAudioSink {
public:
    explicit SdlVideoAudioSink(int sampleRate = 48000);
    ~SdlVideoAudioSink() override;
    SdlVideoAudioSink(const SdlVideoAudioSink&) = delete;
    SdlVideoAudioSink& operator=(const SdlVideoAudioSink&) = delete;

    int sampleRate() const override { return m_device ? m_rate : 0; }
    void queue(const int16_t* samples, size_t frameCount) override;
    double queuedSeconds() const override;
    void setPaused(bool paused) override;
    void clear() override;

private:
    uint32_t m_device = 0;
    int m_rate = 0;
    bool m_sdlAudio = false;
};

} // namespace desktop
