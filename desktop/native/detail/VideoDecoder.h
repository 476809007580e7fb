// VideoDecoder: the FFmpeg half of the video player. Opens a container (a file, or a zip
// entry read in place through a custom AVIOContext), decodes the video stream in
// presentation order and keeps the latest frame whose time has come as RGBA pixels; the
// sound stream, when a sink is given, is decoded, resampled to signed 16-bit stereo at the
// sink's rate and queued a little ahead of time. Times are seconds from the video's start.
// Render thread; not thread-safe.
#pragma once

#include "desktop/native/VideoPlayer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace desktop::detail {

class ZipEntryStream;

class VideoDecoder {
    struct Token {}; // only the open functions make one

public:
    explicit VideoDecoder(Token);
    static std::unique_ptr<VideoDecoder> openFile(const std::string& path, VideoError& error);
    // Takes the stream; `name` only names it in the log.
    static std::unique_ptr<VideoDecoder> openStream(std::unique_ptr<ZipEntryStream> stream,
                                                    const std::string& name, VideoError& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Width over height of the picture as shown (sample aspect ratio applied).
    double displayAspect() const { return m_displayAspect; }
    // The container's duration; 0 when it does not say.
    double duration() const { return m_duration; }
    // Where the last decoded frame ends (its time plus its duration).
    double lastFrameEnd() const { return m_lastFrameEnd; }
    // Every frame has been decoded and the last one is on show.
    bool finished() const { return m_videoEnded && !m_hasNext; }

    // Decodes until the frame on show is the last one whose time is at or before `seconds`
    // (the first frame, whatever its time, when none is on show yet or after a seek). `changed`
    // tells whether the RGBA pixels changed. False (with `error`) when decoding failed.
    bool advanceTo(double seconds, bool& changed, VideoError& error);
    // Repositions the demuxer at `seconds`; the next advanceTo shows the frame there.
    bool seek(double seconds);
    bool hasFrame() const { return m_hasShown; }
    // width × height × 4 bytes, top row first, alpha 255.
    const uint8_t* rgba() const { return m_rgba.data(); }

    // Where the sound goes (not owned; null: the sound is skipped).
    void setAudioSink(VideoAudioSink* sink) { m_sink = sink; }
    // Decodes sound until the sink holds `leadSeconds` or the input ends (no sink: nothing).
    void pumpAudio(double leadSeconds);

private:
    enum class Next { Frame, End, Error };

    bool openInput(const std::string& url, VideoError& error);
    bool openStreams(VideoError& error);
    // Reads one packet: the video ones wait in m_videoPackets, the sound ones are decoded
    // into the sink. False at the end of the input.
    bool readPacket();
    Next decodeNextVideoFrame();
    void decodeAudioPacket(const AVPacket* packet);
    void noteFrameEnd();
    void noteDamage(int code);
    double frameSeconds(const AVFrame* frame, int64_t& lastPts) const;
    bool convertShownFrame();

    VideoAudioSink* m_sink = nullptr;
    std::unique_ptr<ZipEntryStream> m_stream;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    SwsContext* m_sws = nullptr;
    SwrContext* m_swr = nullptr;
    int m_swrRate = 0;
    AVFrame* m_shown = nullptr;
    AVFrame* m_next = nullptr;
    AVFrame* m_audioFrame = nullptr;
    AVPacket* m_packet = nullptr;
    std::deque<AVPacket*> m_videoPackets;
    int m_videoIndex = -1;
    int m_audioIndex = -1;

    int m_width = 0;
    int m_height = 0;
    double m_displayAspect = 1;
    double m_duration = 0;
    double m_videoDuration = 0; // the video stream's own declared length; 0 when unknown
    double m_lastFrameEnd = 0;
    double m_nextSeconds = 0;
    double m_audioSkipUntil = 0; // after a seek, sound before the target is dropped
    int64_t m_lastVideoPts = 0;
    int64_t m_lastAudioPts = 0;
    bool m_hasShown = false;
    bool m_hasNext = false;
    bool m_inputEnded = false;
    bool m_readFailed = false;
    bool m_videoEnded = false;
    bool m_decodedAny = false;
    int m_damaged = 0;       // damaged packets or frames so far (for the log)
    int m_damagedInARow = 0; // frames that failed since the last good one
    std::vector<uint8_t> m_rgba;
    std::vector<int16_t> m_audioBuffer;
};

} // namespace desktop::detail
