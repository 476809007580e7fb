/*
 * Reads a video device through FFmpeg on a thread of its own and gives the render thread its
 * newest picture as RGBA. Reader::open sets up the device and decoder and starts the thread, whose
 * run loop decodes packets and passes each picture to handOver. That swaps it into a shared buffer
 * under the mutex and raises a serial number. The render thread's update compares the serial with
 * the one it showed last and copies the picture out, so frame and photoJob work without the lock.
 */
#include "desktop/native/V4l2Camera.h"

#include "desktop/native/detail/CoverScale.h"
#include "engine/base/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace desktop {

namespace {

constexpr const char* kTag = "V4l2Camera";

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

// The device and its decoding, owned by the reader thread once it runs; the newest picture is
// handed over under the mutex.
struct V4l2Camera::Reader {
    std::string device;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int stream = -1;
    // Atomic because the destructor sets it on one thread while run and FFmpeg's interrupt
    // callback poll it on the other.
    std::atomic<bool> stopping{false};
    std::thread thread;

    std::mutex lock;
    std::vector<uint8_t> newest;     // RGBA, guarded by `lock`
    int width = 0, height = 0;       // of `newest`
    unsigned long serial = 0;        // counts the pictures handed over
    std::vector<uint8_t> converting; // the reader's own, swapped with `newest`

    // The thread is joined before anything is freed, since run uses all of these objects until it
    // returns. The free calls accept null, so a Reader whose open failed halfway is cleaned up
    // here too.
    ~Reader() {
        stopping = true;
        if (thread.joinable())
            thread.join();
        av_frame_free(&decoded);
        av_packet_free(&packet);
        sws_freeContext(sws);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // FFmpeg calls this during blocking operations; a non-zero answer makes it give up, which
    // keeps the join in the destructor from waiting on the device.
    static int interrupted(void* reader) {
        return static_cast<Reader*>(reader)->stopping.load() ? 1 : 0;
    }

    bool open(std::string& why) {
        static std::once_flag registered;
        // The registration is process-wide, so later cameras skip it.
        std::call_once(registered, [] { avdevice_register_all(); });
        const AVInputFormat* input = av_find_input_format("video4linux2");
        if (!input) {
            why = "this FFmpeg has no video4linux2 input";
            return false;
        }
        format = avformat_alloc_context();
        if (!format) {
            why = "out of memory";
            return false;
        }
        format->interrupt_callback = {&Reader::interrupted, this};
        // Reads return at once when no frame is there, so that the reader can stop.
        format->flags |= AVFMT_FLAG_NONBLOCK;
        // On failure this also sets format to null, so the destructor does not close it a second
        // time.
        int result = avformat_open_input(&format, device.c_str(), input, nullptr);
        if (result < 0) {
            why = errorText(result); // the context is freed by the failed open
            return false;
        }
        if ((result = avformat_find_stream_info(format, nullptr)) < 0) {
            why = "cannot read its streams: " + errorText(result);
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            why = "no video stream it can decode";
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0) {
            why = std::string("the ") + decoder->name + " decoder would not open";
            return false;
        }
        packet = av_packet_alloc();
        decoded = av_frame_alloc();
        if (!packet || !decoded) {
            why = "out of memory";
            return false;
        }
        // Started last: every failure above returns with no thread running, and from here on the
        // format, codec and frames belong to run. Capturing this is sound because the Reader stays
        // at its heap address when its unique_ptr is moved.
        thread = std::thread([this] { run(); });
        return true;
    }

    void run() {
        while (!stopping) {
            const int result = av_read_frame(format, packet);
            if (result == AVERROR(EAGAIN)) {
                // No frame is ready yet; the short sleep keeps the non-blocking read from spinning
                // a core and bounds how late a stop is noticed.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (result < 0) {
                // An error caused by stopping is expected and not logged. After any other error
                // the thread ends, the serial stands still and update keeps the last picture.
                if (!stopping)
                    engine::logPrint(engine::LogPriority::Warn, kTag,
                                     "%s stopped giving frames: %s", device.c_str(),
                                     errorText(result).c_str());
                return;
            }
            // A packet may yield no picture or several, so the decoder is drained until it has
            // none left. A packet it rejects is skipped and reading goes on.
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                while (avcodec_receive_frame(codec, decoded) == 0)
                    handOver();
            av_packet_unref(packet);
        }
    }

    void handOver() {
        const int w = decoded->width, h = decoded->height;
        // The bound also limits the buffer: 16384 x 16384 x 4 bytes is 1 GiB.
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return;
        // Reuses the context while size and pixel format stay the same and replaces it when they
        // change; the picture is converted, not scaled.
        sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(decoded->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return;
        converting.resize(static_cast<size_t>(w) * h * 4);
        uint8_t* planes[4] = {converting.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        if (sws_scale(sws, decoded->data, decoded->linesize, 0, h, planes, strides) != h)
            return;
        // The conversion above runs without the lock, which covers just the swap and the numbers
        // that go with it. The old newest buffer becomes the next one to convert into, so its
        // memory is reused.
        std::lock_guard<std::mutex> guard(lock);
        newest.swap(converting);
        width = w;
        height = h;
        ++serial;
    }
};

std::unique_ptr<V4l2Camera> V4l2Camera::open(const std::string& device, std::string& why) {
    auto reader = std::make_unique<Reader>();
    // Set before open, which passes this name to FFmpeg.
    reader->device = device;
    if (!reader->open(why))
        return nullptr;
    return std::unique_ptr<V4l2Camera>(new V4l2Camera(std::move(reader)));
}

V4l2Camera::V4l2Camera(std::unique_ptr<Reader> reader) : m_reader(std::move(reader)) {}

// Defined here, where Reader is a complete type, as the unique_ptr needs to delete it.
V4l2Camera::~V4l2Camera() = default;

std::string V4l2Camera::describe() const {
    return "video device " + m_reader->device;
}

bool V4l2Camera::update(double now) {
    (void)now; // a device's pictures come in its own time
    std::lock_guard<std::mutex> guard(m_reader->lock);
    // Pictures between two updates are skipped: if the serial went from 4 to 7, only the seventh
    // is copied.
    if (m_reader->serial == m_shownSerial)
        return false;
    m_shownSerial = m_reader->serial;
    // The shown buffer is refilled in place, unless a photo job still holds it.
    if (!m_shown || m_shown.use_count() > 1)
        m_shown = std::make_shared<std::vector<uint8_t>>();
    // Copied rather than swapped, so the Reader's buffer stays whole and the shown one can be read
    // after the lock is released.
    m_shown->assign(m_reader->newest.begin(), m_reader->newest.end());
    m_width = m_reader->width;
    m_height = m_reader->height;
    return true;
}

CameraFrame V4l2Camera::frame() const {
    if (!m_shown || m_shown->empty())
        return {};
    // Points into m_shown, which the next update may refill or replace.
    return {m_shown->data(), m_width, m_height};
}

CameraPhotoJob V4l2Camera::photoJob(int width, int height) const {
    // Passes the shared buffer itself: while the job holds it, update sees a use count above 1 and
    // starts a new buffer instead of overwriting the photo's pixels.
    return detail::pictureAsPhoto(m_shown, m_width, m_height, width, height);
}

} // namespace desktop
