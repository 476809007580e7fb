/*
 * Turns a video container into the picture for a given time plus a flow of resampled sound. One
 * demuxer feeds both: readPacket() parks video packets in m_videoPackets and decodes sound packets
 * on the spot, whether decodeNextVideoFrame() or pumpAudio() asked for input. advanceTo() pulls
 * decoded frames into m_next, moves the due ones to m_shown and converts just the last of them to
 * RGBA. The end, failure and frame flags are shared by these paths, and seek() resets them along
 * with the queue and the decoders. openInput() must succeed before openStreams(), and both before
 * decoding or seeking.
 */
#include "desktop/native/detail/VideoDecoder.h"

#include "desktop/native/detail/ZipEntry.h"
#include "engine/base/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace desktop::detail {
namespace {

constexpr const char* kTag = "VideoPlayer";
constexpr int kIoBufferSize = 64 * 1024;
// Video packets read ahead while sound is being queued; more than this and the sound waits.
constexpr size_t kMaxQueuedVideoPackets = 512;
// Damaged frames in a row after which the video counts as undecodable.
constexpr int kMaxDamagedInARow = 64;
// A video stream whose frames end this much before the length its container declares for it
// has lost its end (a file cut short): the demuxer only sees the end of the input there.
constexpr double kMissingEndSeconds = 0.25;

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Read callback of the custom I/O context. The stream reports its end as 0 bytes, but FFmpeg
// expects AVERROR_EOF there, so the two are translated; a negative count becomes an I/O error.
int readFromStream(void* opaque, uint8_t* buffer, int size) {
    auto* stream = static_cast<ZipEntryStream*>(opaque);
    const int64_t count = stream->read(buffer, size);
    if (count < 0)
        return AVERROR(EIO);
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

// Seek callback of the custom I/O context: turns each kind of request into an absolute offset and
// returns that offset on success. AVSEEK_FORCE is a flag that may be mixed into whence, so it is
// masked off before the switch. AVSEEK_SIZE is a question, not a move, and leaves the position
// alone.
int64_t seekInStream(void* opaque, int64_t offset, int whence) {
    auto* stream = static_cast<ZipEntryStream*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return stream->size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += stream->position();
        break;
    case SEEK_END:
        offset += stream->size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return stream->seek(offset) ? offset : AVERROR(EIO);
}

// FFmpeg's own messages (errors and warnings about damaged input) go to the device log at
// debug priority under the tag "ffmpeg": the player logs what matters itself. Decoder
// threads call this too; the log is thread-safe.
void logFromFfmpeg(void* context, int level, const char* format, va_list arguments) {
    // FFmpeg's levels grow as messages get less severe, so this drops everything milder than a
    // warning.
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        engine::logWrite(engine::LogPriority::Debug, "ffmpeg", text);
}

// The callback is global to the process, so the static's initializer installs it once, however
// many decoders are made; C++ also makes that initialization thread-safe.
void routeFfmpegLog() {
    static const bool s_done = [] {
        av_log_set_callback(logFromFfmpeg);
        return true;
    }();
    (void)s_done;
}

} // namespace

VideoDecoder::VideoDecoder(Token) {
    routeFfmpegLog();
}

// Also runs for half-opened decoders, since the open functions just drop the object on failure;
// the FFmpeg free functions used here accept null. The container is closed before the I/O context
// because it reads through it, and m_stream, a member, is destroyed after this body, so it
// outlives both.
VideoDecoder::~VideoDecoder() {
    for (AVPacket* packet : m_videoPackets)
        av_packet_free(&packet);
    av_packet_free(&m_packet);
    av_frame_free(&m_shown);
    av_frame_free(&m_next);
    av_frame_free(&m_audioFrame);
    sws_freeContext(m_sws);
    swr_free(&m_swr);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    avformat_close_input(&m_format);
    if (m_io) {
        // FFmpeg may have replaced the buffer given to avio_alloc_context, so it is the context's
        // current one that has to be freed.
        av_freep(&m_io->buffer); // a custom context's buffer stays ours
        avio_context_free(&m_io);
    }
}

std::unique_ptr<VideoDecoder> VideoDecoder::openFile(const std::string& path, VideoError& error) {
    auto decoder = std::make_unique<VideoDecoder>(Token{});
    if (!decoder->openInput(path, error) || !decoder->openStreams(error))
        return nullptr;
    return decoder;
}

std::unique_ptr<VideoDecoder> VideoDecoder::openStream(std::unique_ptr<ZipEntryStream> stream,
                                                       const std::string& name, VideoError& error) {
    auto decoder = std::make_unique<VideoDecoder>(Token{});
    // The decoder takes ownership first: the I/O context below keeps a raw pointer to the stream,
    // which must live as long as the context does.
    decoder->m_stream = std::move(stream);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    decoder->m_io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, decoder->m_stream.get(),
                                                readFromStream, nullptr, seekInStream)
                           : nullptr;
    if (!decoder->m_io) {
        // Without a context nobody else owns the buffer. If the buffer itself was what failed,
        // this frees null, which does nothing.
        av_free(buffer);
        engine::logPrint(engine::LogPriority::Error, kTag, "out of memory opening %s",
                         name.c_str());
        error = VideoError::OpenFailed;
        return nullptr;
    }
    decoder->m_format = avformat_alloc_context();
    if (!decoder->m_format) {
        error = VideoError::OpenFailed;
        return nullptr;
    }
    decoder->m_format->pb = decoder->m_io;
    decoder->m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!decoder->openInput(name, error) || !decoder->openStreams(error))
        return nullptr;
    return decoder;
}

// Opens the container through m_format, which is null for a plain file (FFmpeg then allocates it)
// or already carries the custom I/O. The stream probe that follows may read and decode some
// packets to fill in codec parameters that the header lacks; openStreams() relies on them.
bool VideoDecoder::openInput(const std::string& url, VideoError& error) {
    // On failure avformat_open_input frees a context it was given (not our custom I/O).
    int result = avformat_open_input(&m_format, url.c_str(), nullptr, nullptr);
    if (result < 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot open the video %s: %s",
                         url.c_str(), errorText(result).c_str());
        error = VideoError::OpenFailed;
        return false;
    }
    result = avformat_find_stream_info(m_format, nullptr);
    if (result < 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot read the streams of %s: %s",
                         url.c_str(), errorText(result).c_str());
        error = VideoError::OpenFailed;
        return false;
    }
    return true;
}

// Picks the streams, opens their decoders and allocates the frames and the pixel buffer. A missing
// or unusable video stream is fatal, with its own error code, while sound problems merely leave
// m_audio null and m_audioIndex at -1, and playback goes on without sound.
bool VideoDecoder::openStreams(VideoError& error) {
    const AVCodec* videoCodec = nullptr;
    m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (m_videoIndex == AVERROR_STREAM_NOT_FOUND) {
        engine::logPrint(engine::LogPriority::Error, kTag, "the file holds no video stream");
        error = VideoError::NoVideoStream;
        return false;
    }
    if (m_videoIndex < 0 || !videoCodec) {
        engine::logPrint(engine::LogPriority::Error, kTag, "no decoder for the video stream");
        error = VideoError::CodecUnavailable;
        return false;
    }
    AVStream* stream = m_format->streams[m_videoIndex];
    m_video = avcodec_alloc_context3(videoCodec);
    if (m_video)
        m_video->thread_count = 0; // as many decoding threads as the machine has cores
    if (!m_video || avcodec_parameters_to_context(m_video, stream->codecpar) < 0 ||
        avcodec_open2(m_video, videoCodec, nullptr) < 0) {
        engine::logPrint(engine::LogPriority::Error, kTag, "the %s decoder would not open",
                         videoCodec->name);
        error = VideoError::CodecUnavailable;
        return false;
    }
    m_width = m_video->width;
    m_height = m_video->height;
    // The limit bounds the RGBA buffer: 16384 x 16384 x 4 bytes is 1 GiB.
    if (m_width <= 0 || m_height <= 0 || m_width > 16384 || m_height > 16384) {
        engine::logPrint(engine::LogPriority::Error, kTag, "the video's size %d x %d is unusable",
                         m_width, m_height);
        error = VideoError::DecodeFailed;
        return false;
    }
    const AVRational sar = av_guess_sample_aspect_ratio(m_format, stream, nullptr);
    const double pixelAspect = (sar.num > 0 && sar.den > 0) ? av_q2d(sar) : 1.0;
    // Pixels need not be square: 720 x 576 with a sample aspect of 16:15 gives 16/15 * 720 / 576 =
    // 1.333, a 4:3 picture. An unknown ratio counts as square.
    m_displayAspect = pixelAspect * m_width / m_height;
    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_duration = stream->duration * av_q2d(stream->time_base);
    // Kept apart from m_duration, which may cover a longer sound track; the cut-short check in
    // advanceTo() must compare against the video stream alone.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_videoDuration = stream->duration * av_q2d(stream->time_base);

    const AVCodec* audioCodec = nullptr;
    m_audioIndex =
        av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, &audioCodec, 0);
    if (m_audioIndex >= 0 && audioCodec) {
        m_audio = avcodec_alloc_context3(audioCodec);
        if (!m_audio ||
            avcodec_parameters_to_context(m_audio, m_format->streams[m_audioIndex]->codecpar) < 0 ||
            avcodec_open2(m_audio, audioCodec, nullptr) < 0) {
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "the sound decoder would not open; the video plays silently");
            avcodec_free_context(&m_audio);
            m_audioIndex = -1;
        }
    } else {
        m_audioIndex = -1;
    }

    m_shown = av_frame_alloc();
    m_next = av_frame_alloc();
    m_audioFrame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_shown || !m_next || !m_audioFrame || !m_packet) {
        error = VideoError::OpenFailed;
        return false;
    }
    m_rgba.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    return true;
}

// Converts a frame's timestamp to seconds from the stream's start. With a time base of 1/90000 and
// a start of 90000, a timestamp of 270000 gives 2.0 s. A frame without any timestamp reuses the
// previous one through lastPts, so it counts as due together with the frame before it.
double VideoDecoder::frameSeconds(const AVFrame* frame, int64_t& lastPts) const {
    const AVStream* stream = m_format->streams[m_videoIndex];
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    if (pts == AV_NOPTS_VALUE)
        pts = lastPts;
    lastPts = pts;
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return (pts - start) * av_q2d(stream->time_base);
}

bool VideoDecoder::readPacket() {
    if (m_inputEnded)
        return false;
    const int result = av_read_frame(m_format, m_packet);
    if (result < 0) {
        // A read error ends the input just as a normal end does, so frames already read still get
        // decoded; m_readFailed lets advanceTo() report the failure once they have run out.
        if (result != AVERROR_EOF) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "reading the video stopped: %s",
                             errorText(result).c_str());
            m_readFailed = true;
        }
        m_inputEnded = true;
        return false;
    }
    if (m_packet->stream_index == m_videoIndex) {
        // m_packet is reused for the next read, so a waiting packet needs an AVPacket of its own.
        // The move hands over the data without copying it and leaves m_packet blank. If the
        // allocation fails, this packet is dropped.
        AVPacket* queued = av_packet_alloc();
        if (queued)
            av_packet_move_ref(queued, m_packet);
        else
            av_packet_unref(m_packet);
        if (queued)
            m_videoPackets.push_back(queued);
    } else {
        if (m_packet->stream_index == m_audioIndex)
            decodeAudioPacket(m_packet);
        av_packet_unref(m_packet);
    }
    return true;
}

// Asks the decoder for a frame first and feeds it a packet only when it answers EAGAIN, since one
// packet may yield no frame or several. Loops until there is a frame in m_next, the decoder is
// fully drained, or decoding has failed.
VideoDecoder::Next VideoDecoder::decodeNextVideoFrame() {
    for (;;) {
        int result = avcodec_receive_frame(m_video, m_next);
        if (result == 0) {
            m_damagedInARow = 0;
            return Next::Frame;
        }
        if (result == AVERROR_EOF)
            return Next::End;
        // Only invalid data adds to the run of failures, because the count sits behind the first
        // test. With the limit at 64, 63 failures in a row are passed over and the 64th falls
        // through to the error below; a good frame resets the count.
        if (result == AVERROR_INVALIDDATA && ++m_damagedInARow < kMaxDamagedInARow) {
            noteDamage(result); // a damaged frame: the decoder picks up again at a later one
            continue;
        }
        if (result != AVERROR(EAGAIN)) {
            engine::logPrint(engine::LogPriority::Error, kTag, "decoding the video failed: %s",
                             errorText(result).c_str());
            return Next::Error;
        }
        // readPacket() also returns true for sound packets, so it is repeated until a video packet
        // is waiting or the input ends.
        while (m_videoPackets.empty() && readPacket()) {
        }
        if (m_videoPackets.empty()) {
            avcodec_send_packet(m_video, nullptr); // drain the frames the decoder holds
            continue;
        }
        AVPacket* packet = m_videoPackets.front();
        m_videoPackets.pop_front();
        result = avcodec_send_packet(m_video, packet);
        // The decoder takes its own reference to the data, so the popped packet can be freed
        // whatever the result was.
        av_packet_free(&packet);
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF)
            noteDamage(result); // the decoder resumes at the next packet
    }
}

// The counter is raised before it is printed, so the lines logged report 1, 101, 201 and so on.
void VideoDecoder::noteDamage(int code) {
    // The first one and then every hundredth: a badly damaged file would flood the log.
    if (m_damaged++ % 100 == 0)
        engine::logPrint(engine::LogPriority::Warn, kTag, "damaged video data (%d so far): %s",
                         m_damaged, errorText(code).c_str());
}

// Keeps one decoded frame of lookahead in m_next, because a frame is known to be the last due one
// only when its successor lies in the future. With frames at 0, 0.04 and 0.08 s and seconds =
// 0.05, the first two pass through m_shown and the third stays in m_next for a later call.
bool VideoDecoder::advanceTo(double seconds, bool& changed, VideoError& error) {
    changed = false;
    bool replaced = false;
    for (;;) {
        if (!m_hasNext && !m_videoEnded) {
            switch (decodeNextVideoFrame()) {
            case Next::Frame:
                m_hasNext = true;
                m_decodedAny = true;
                m_nextSeconds = frameSeconds(m_next, m_lastVideoPts);
                noteFrameEnd();
                break;
            case Next::End:
                m_videoEnded = true;
                break;
            case Next::Error:
                error = VideoError::DecodeFailed;
                return false;
            }
        }
        if (!m_hasNext)
            break;
        // The first frame (at the start, or after a seek the key frame the demuxer went back
        // to) is taken whatever its time; later ones once their time has come.
        if (m_hasShown && m_nextSeconds > seconds)
            break;
        av_frame_unref(m_shown);
        av_frame_move_ref(m_shown, m_next);
        m_hasNext = false;
        m_hasShown = true;
        replaced = true;
    }
    // m_videoEnded is set only once m_next is empty, so these end checks run after the last frame
    // has come due, not while it still waits. m_decodedAny survives a seek, so finding no frame
    // after a jump near the end is not taken for an undecodable video.
    if (m_videoEnded && !m_decodedAny) {
        engine::logPrint(engine::LogPriority::Error, kTag, "the video has no decodable frame");
        error = VideoError::DecodeFailed;
        return false;
    }
    if (m_videoEnded && m_readFailed) {
        error = VideoError::DecodeFailed;
        return false;
    }
    // With a declared length of 10 s, a last frame ending at 9.70 s fails here and one ending at
    // 9.80 s passes. Streams that declare no length skip the test.
    if (m_videoEnded && m_videoDuration > 0 &&
        m_lastFrameEnd < m_videoDuration - kMissingEndSeconds) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "the video ends at %.2f s of its %.2f s: the file is cut short",
                         m_lastFrameEnd, m_videoDuration);
        error = VideoError::DecodeFailed;
        return false;
    }
    // Conversion waits until the loop is done, so frames overtaken in a single call cost decoding
    // but no pixel conversion.
    if (replaced) {
        if (!convertShownFrame()) {
            error = VideoError::DecodeFailed;
            return false;
        }
        changed = true;
    }
    return true;
}

// Uses the frame's own duration, else one frame of the average rate: at 25 fps a frame at 9.96 s
// ends at 10.00 s. With neither, the end is the frame's start. The maximum keeps the furthest end
// reached, and seek() does not reset it, so jumping back does not lower it.
void VideoDecoder::noteFrameEnd() {
    const AVStream* stream = m_format->streams[m_videoIndex];
    double frameLength =
        m_next->pkt_duration > 0 ? m_next->pkt_duration * av_q2d(stream->time_base) : 0;
    if (frameLength <= 0 && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        frameLength = 1.0 / av_q2d(stream->avg_frame_rate);
    m_lastFrameEnd = std::max(m_lastFrameEnd, m_nextSeconds + frameLength);
}

bool VideoDecoder::convertShownFrame() {
    // m_rgba and the size given to callers are fixed when the streams open, so a change of size
    // cannot be followed and counts as a failure.
    if (m_shown->width != m_width || m_shown->height != m_height) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "the video changed size mid-stream (%d x %d to %d x %d)", m_width,
                         m_height, m_shown->width, m_shown->height);
        return false;
    }
    // Returns the same context while the parameters stay equal and rebuilds it when the frame's
    // pixel format changes.
    m_sws = sws_getCachedContext(m_sws, m_width, m_height,
                                 static_cast<AVPixelFormat>(m_shown->format), m_width, m_height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "cannot convert the video's pixel format %d", m_shown->format);
        return false;
    }
    uint8_t* planes[4] = {m_rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {m_width * 4, 0, 0, 0};
    return sws_scale(m_sws, m_shown->data, m_shown->linesize, 0, m_height, planes, strides) ==
           m_height;
}

// Moves the demuxer to a key frame at or before the target, then throws away everything read or
// decoded from the old position. On failure it returns before touching the queue, the decoders or
// the flags. The target is in stream units: 2.5 s with a time base of 1/1000 and a start of 0 is
// 2500.
bool VideoDecoder::seek(double seconds) {
    const AVStream* stream = m_format->streams[m_videoIndex];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t target =
        start + static_cast<int64_t>(std::llround(seconds / av_q2d(stream->time_base)));
    int result = av_seek_frame(m_format, m_videoIndex, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        result = avformat_seek_file(m_format, m_videoIndex, INT64_MIN, target, target, 0);
    if (result < 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot seek to %.3f s: %s", seconds,
                         errorText(result).c_str());
        return false;
    }
    for (AVPacket* packet : m_videoPackets)
        av_packet_free(&packet);
    m_videoPackets.clear();
    // Needed even when the queue was empty: a decoder that has been drained accepts no more
    // packets until it is flushed.
    avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    av_frame_unref(m_next);
    m_hasNext = false;
    m_inputEnded = false;
    m_readFailed = false;
    m_videoEnded = false;
    m_hasShown = false; // the pixels stay on show until the frame at the target replaces them
    m_audioSkipUntil = seconds;
    return true;
}

void VideoDecoder::pumpAudio(double leadSeconds) {
    if (!m_sink || !m_audio || m_sink->sampleRate() <= 0)
        return;
    // Reading for sound also collects the video packets in between. The test order matters: a
    // packet is read only if the sink is short of sound and the video queue has room.
    while (m_sink->queuedSeconds() < leadSeconds &&
           m_videoPackets.size() < kMaxQueuedVideoPackets && readPacket()) {
    }
}

// Decodes one sound packet, drops what lies before the seek target, and hands the rest to the sink
// as interleaved stereo. One packet may hold several frames, hence the loop.
void VideoDecoder::decodeAudioPacket(const AVPacket* packet) {
    VideoAudioSink* sink = m_sink;
    if (!m_audio || !sink || sink->sampleRate() <= 0)
        return;
    if (avcodec_send_packet(m_audio, packet) < 0)
        return; // a damaged sound packet is skipped
    const AVStream* stream = m_format->streams[m_audioIndex];
    while (avcodec_receive_frame(m_audio, m_audioFrame) == 0) {
        int64_t pts = m_audioFrame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = m_lastAudioPts;
        m_lastAudioPts = pts;
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const double frameStart = (pts - start) * av_q2d(stream->time_base);
        const double frameLength =
            m_audioFrame->sample_rate > 0
                ? double(m_audioFrame->nb_samples) / m_audioFrame->sample_rate
                : 0;
        // After a seek to 5.0 s, a frame covering 4.97 to 4.99 s is dropped, while one covering
        // 4.99 to 5.01 s is played whole.
        if (frameStart + frameLength <= m_audioSkipUntil) {
            av_frame_unref(m_audioFrame);
            continue;
        }
        const int rate = sink->sampleRate();
        // The resampler is built at the first frame, when the real sample format is known, and
        // again if the sink's rate changes.
        if (!m_swr || m_swrRate != rate) {
            swr_free(&m_swr);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, rate,
                                    &m_audioFrame->ch_layout,
                                    static_cast<AVSampleFormat>(m_audioFrame->format),
                                    m_audioFrame->sample_rate, 0, nullptr) < 0 ||
                swr_init(m_swr) < 0) {
                engine::logPrint(engine::LogPriority::Warn, kTag,
                                 "cannot resample the sound; the video plays silently");
                swr_free(&m_swr);
                // Sound is given up for good: with m_audio null and the index at -1, readPacket()
                // discards later sound packets. The loop has to be left at once, as its condition
                // uses the freed decoder.
                avcodec_free_context(&m_audio);
                m_audioIndex = -1;
                return;
            }
            m_swrRate = rate;
        }
        const int capacity = swr_get_out_samples(m_swr, m_audioFrame->nb_samples);
        if (capacity > 0) {
            // Capacity is an upper bound counted per channel, so a capacity of 1200 needs 2400
            // values. The count passed to the sink is per channel too.
            m_audioBuffer.resize(static_cast<size_t>(capacity) * 2);
            auto* out = reinterpret_cast<uint8_t*>(m_audioBuffer.data());
            const int converted = swr_convert(
                m_swr, &out, capacity, const_cast<const uint8_t**>(m_audioFrame->extended_data),
                m_audioFrame->nb_samples);
            if (converted > 0)
                sink->queue(m_audioBuffer.data(), static_cast<size_t>(converted));
        }
        av_frame_unref(m_audioFrame);
    }
}

} // namespace desktop::detail
