// VideoPlayer: the desktop host's video player, decoding with FFmpeg (libavformat,
// libavcodec, libswscale, libswresample) and drawing its frames under the scene.
//
// It plays a video file (open) or a video stored inside a content package zip
// (openFromZip), read in place through libzip: nothing is extracted to the disk. The
// package's still entry (a JPEG) is handed to the listener as the screenshot.
//
// Time follows engine::Clock::current().frameTime(), so a headless run in virtual time plays
// a 2-second video in 120 frames of 1/60 s. Each frame the host calls update() (decode up to
// the current position, upload the frame texture, deliver reports) and then draw() before
// the scene is drawn over it (the scene's empty areas are transparent).
//
// Reports reach the listener only from inside update(), on the calling thread, never from
// inside open(), play(), pause() or seek(), so a listener may call back into the player, and
// may even destroy it (the host ends its player when a scene gives up on a video): update()
// then returns without touching it again. The reports:
//   onPrepared      once the video is opened and its first frame decoded;
//   onScreenshot    after onPrepared, with the still entry's bytes (packages only);
//   onPlayingInfo   about four times a second while a video is loaded (playing or not), with
//                   the position and the duration in milliseconds;
//   onComplete      when the position reaches the end; playing stops there, play() starts
//                   again from the beginning;
//   onError         when the file cannot be opened or decoded (a named code), also when its
//                   video ends well before the length the file declares (a file cut short
//                   is damaged, not a complete video); the player is then closed. A bad
//                   file never crashes the player.
//
// Sound: an optional VideoAudioSink receives the decoded sound as interleaved signed 16-bit
// stereo at the sink's rate (window mode plays it through SDL); without one (headless) the
// sound is skipped.
//
// View modes 4 (intro video) and 5 (album player) are accepted; both fit the whole frame
// into the view, keeping its aspect ratio. Other modes are logged and ignored.
//
// Owns its decoder state and its frame texture (a GL object: create, update, draw and
// destroy the player on the render thread, with the GL context current). Not thread-safe.
#pragma once

#include "desktop/native/detail/StreamTexture.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace desktop {

namespace detail {
class VideoDecoder;
}

enum class VideoError {
    None = 0,
    OpenFailed = 1,        // the file is missing, or no demuxer understands it
    NoVideoStream = 2,     // the container holds no video stream
    CodecUnavailable = 3,  // no decoder for the video codec, or it would not open
    DecodeFailed = 4,      // reading or decoding failed before the end of the video
    PackageOpenFailed = 5, // the zip cannot be opened
    EntryMissing = 6,      // the zip holds no entry of the video's name
};

const char* videoErrorName(VideoError error);

class VideoPlayerListener {
public:
    virtual ~VideoPlayerListener() = default;
    virtual void onPrepared(int positionMs, int durationMs) = 0;
    virtual void onPlayingInfo(bool playing, int positionMs, int durationMs) = 0;
    virtual void onComplete() = 0;
    virtual void onError(VideoError error) = 0;
    // The still entry's bytes (JPEG), valid only during the call.
    virtual void onScreenshot(const uint8_t* bytes, size_t length) = 0;
};

// Where the video's sound goes. Called on the render thread.
class VideoAudioSink {
public:
    virtual ~VideoAudioSink() = default;
    // The rate the sink wants (interleaved stereo, signed 16-bit); 0 when it cannot play.
    virtual int sampleRate() const = 0;
    virtual void queue(const int16_t* samples, size_t frameCount) = 0;
    // Seconds of sound queued and not yet heard.
    virtual double queuedSeconds() const = 0;
    virtual void setPaused(bool paused) = 0;
    // Drops what is queued (seek, close).
    virtual void clear() = 0;
};

class VideoPlayer {
public:
    // The listener and the sink are not owned and must outlive the player; either may be
    // null.
    explicit VideoPlayer(VideoPlayerListener* listener, VideoAudioSink* audioSink = nullptr);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Loads a video file, replacing any loaded one; the video starts paused at 0. False (and
    // onError at the next update) when it cannot be opened.
    bool open(const std::string& path);
    // Loads `videoEntry` from the package zip in place; `stillEntry` (may be empty) is sent
    // as the screenshot. A missing still entry is logged and skipped.
    bool openFromZip(const std::string& zipPath, const std::string& videoEntry,
                     const std::string& stillEntry);
    // Unloads the video; no more reports until the next open.
    void close();

    void play();
    void pause();
    // Moves to `positionMs` (clamped to the video); playing continues if it was playing.
    void seek(int positionMs);
    bool setViewMode(int mode);
    int viewMode() const { return m_viewMode; }

    bool isLoaded() const;
    bool isPrepared() const;
    bool isPlaying() const;
    int positionMs() const;
    int durationMs() const;
    int videoWidth() const;
    int videoHeight() const;

    // Decodes up to the current position, uploads the frame texture, delivers reports.
    void update();
    // Draws the current frame fitted into a view of viewWidth × viewHeight pixels (the
    // renderer's projection and viewport are restored afterwards). Nothing before the first
    // frame.
    void draw(int viewWidth, int viewHeight);
    // The texture of the frame on show; null before the first frame.
    engine::Texture2D* frameTexture() const;

    // How often onPlayingInfo is sent, in seconds.
    static constexpr double kPlayingInfoInterval = 0.25;

private:
    enum class Report { Prepared, Screenshot, PlayingInfo, Complete, Error };

    bool load(std::unique_ptr<detail::VideoDecoder> decoder, VideoError error);
    void fail(VideoError error);
    // update()'s work; `destroyed` turns true when a listener destroyed the player.
    void updateGuarded(const bool& destroyed);
    void deliverReports(const bool& destroyed);
    double now() const;
    double currentPositionSeconds() const;
    void uploadFrame();

    VideoPlayerListener* m_listener;
    VideoAudioSink* m_audioSink;
    std::unique_ptr<detail::VideoDecoder> m_decoder;
    detail::StreamTexture m_texture;
    std::vector<uint8_t> m_screenshot;
    std::vector<Report> m_reports;
    VideoError m_pendingError = VideoError::None;
    int m_viewMode = 5;

    bool m_playing = false;
    bool m_completed = false;
    double m_positionAtStart = 0; // seconds into the video when the clock was last read
    double m_clockAtStart = 0;    // frame time at that moment
    double m_lastInfoTime = 0;
    bool m_infoSent = false;
    unsigned m_generation = 0;       // counts loads and closes, so reports of an old video stop
    bool* m_destroyedFlag = nullptr; // set while update() runs; the destructor marks it
};

} // namespace desktop
