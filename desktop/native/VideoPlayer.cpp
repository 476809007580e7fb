/*
 * Turns the frame clock into a position in the video, has the decoder catch up with it, and shows
 * the result as a texture under the scene. The open calls end in load(), which decodes the first
 * frame before the video counts as loaded. From then on each update() works out the position once,
 * decodes and uploads for it, tests for the end and only then talks to the listener. What happens
 * in between is queued in m_reports, and close() empties that queue and moves m_generation on, so
 * nothing of an old video is reported after a new one is loaded.
 */
#include "desktop/native/VideoPlayer.h"

#include "desktop/native/detail/VideoDecoder.h"
#include "desktop/native/detail/ZipEntry.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

constexpr const char* kTag = "VideoPlayer";
// Sound decoded ahead of what is being heard.
constexpr double kAudioLeadSeconds = 0.3;
// A package's still picture is a JPEG of one frame: an entry claiming more is damaged.
constexpr int64_t kMaxStillBytes = 16 * 1024 * 1024;

// Rounds to the nearest millisecond and turns negative times into 0: 0.0336 s gives 34.
int toMs(double seconds) {
    return static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
}

} // namespace

const char* videoErrorName(VideoError error) {
    switch (error) {
    case VideoError::None:
        return "none";
    case VideoError::OpenFailed:
        return "open failed";
    case VideoError::NoVideoStream:
        return "no video stream";
    case VideoError::CodecUnavailable:
        return "codec unavailable";
    case VideoError::DecodeFailed:
        return "decode failed";
    case VideoError::PackageOpenFailed:
        return "package open failed";
    case VideoError::EntryMissing:
        return "entry missing";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators points here when one is added.
    return "unknown";
}

VideoPlayer::VideoPlayer(VideoPlayerListener* listener, VideoAudioSink* audioSink)
    : m_listener(listener), m_audioSink(audioSink) {}

VideoPlayer::~VideoPlayer() {
    // The flag is a local of the update() now running, if there is one; marking it is how that
    // call learns that its object is gone.
    if (m_destroyedFlag)
        *m_destroyedFlag = true;
    close();
}

bool VideoPlayer::open(const std::string& path) {
    close();
    VideoError error = VideoError::None;
    std::unique_ptr<detail::VideoDecoder> decoder = detail::VideoDecoder::openFile(path, error);
    return load(std::move(decoder), error);
}

bool VideoPlayer::openFromZip(const std::string& zipPath, const std::string& videoEntry,
                              const std::string& stillEntry) {
    close();
    detail::ZipOpenResult zipResult = detail::ZipOpenResult::Ok;
    std::unique_ptr<detail::ZipEntryStream> stream =
        detail::ZipEntryStream::open(zipPath, videoEntry, zipResult);
    if (!stream) {
        return load(nullptr, zipResult == detail::ZipOpenResult::PackageOpenFailed
                                 ? VideoError::PackageOpenFailed
                                 : VideoError::EntryMissing);
    }
    VideoError error = VideoError::None;
    std::unique_ptr<detail::VideoDecoder> decoder =
        detail::VideoDecoder::openStream(std::move(stream), zipPath + "!" + videoEntry, error);
    if (!load(std::move(decoder), error))
        return false;
    if (!stillEntry.empty()) {
        if (detail::readZipEntry(zipPath, stillEntry, m_screenshot, kMaxStillBytes))
            m_reports.push_back(Report::Screenshot);
        else
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "the package %s has no still picture %s", zipPath.c_str(),
                             stillEntry.c_str());
    }
    return true;
}

// Common end of both open functions, which have already called close(), so the playing state is at
// its defaults here. A null decoder means that opening failed, with the reason in error.
bool VideoPlayer::load(std::unique_ptr<detail::VideoDecoder> decoder, VideoError error) {
    if (decoder) {
        decoder->setAudioSink(m_audioSink);
        bool changed = false;
        // Decoding the first frame here makes a file that opens but cannot be decoded fail at
        // once, and gives uploadFrame() a picture before play() is called.
        if (!decoder->advanceTo(0, changed, error))
            decoder.reset();
    }
    if (!decoder) {
        // The error can still be None when there is no decoder; the listener then gets OpenFailed
        // instead of a failure named "none".
        fail(error == VideoError::None ? VideoError::OpenFailed : error);
        return false;
    }
    m_decoder = std::move(decoder);
    uploadFrame();
    m_reports.push_back(Report::Prepared);
    if (m_audioSink) {
        m_audioSink->clear();
        m_audioSink->setPaused(true);
    }
    return true;
}

void VideoPlayer::close() {
    // deliverReports() compares this count after each callback, so a close from inside a report
    // ends the old video's round.
    ++m_generation;
    m_decoder.reset();
    m_texture.reset();
    m_screenshot.clear();
    m_reports.clear();
    m_pendingError = VideoError::None;
    m_playing = false;
    m_completed = false;
    m_positionAtStart = 0;
    m_clockAtStart = 0;
    m_infoSent = false;
    if (m_audioSink) {
        m_audioSink->setPaused(true);
        m_audioSink->clear();
    }
}

void VideoPlayer::fail(VideoError error) {
    engine::logPrint(engine::LogPriority::Error, kTag, "the video cannot be played (%s)",
                     videoErrorName(error));
    // close() wipes the pending error and the queue, so both are filled after it. The order cannot
    // be swapped.
    close();
    m_pendingError = error;
    m_reports.push_back(Report::Error);
}

double VideoPlayer::now() const {
    return engine::Clock::current().frameTime();
}

// While playing, the position is the one at the last start plus the frame time since: started at
// 3.0 s with the clock at 100, it is 5.5 s at clock 102.5. While paused the clock is left out. The
// limit is the duration rounded to milliseconds, so the position never passes the length that is
// reported.
double VideoPlayer::currentPositionSeconds() const {
    double position = m_positionAtStart;
    if (m_playing)
        position += now() - m_clockAtStart;
    const double duration = durationMs() / 1000.0;
    if (duration > 0)
        position = std::min(position, duration);
    return std::max(0.0, position);
}

void VideoPlayer::play() {
    if (!m_decoder || m_playing)
        return;
    // After the end the position stands at the duration; without the rewind the next update()
    // would complete the video again. A seek after the end clears m_completed, so playing then
    // goes on from the chosen place.
    if (m_completed)
        seek(0);
    m_playing = true;
    // Only the clock is read anew and m_positionAtStart stays, so the time spent paused does not
    // count.
    m_clockAtStart = now();
    if (m_audioSink)
        m_audioSink->setPaused(false);
}

void VideoPlayer::pause() {
    if (!m_decoder || !m_playing)
        return;
    // Must come before m_playing is cleared, since the time elapsed since the start is added only
    // while playing.
    m_positionAtStart = currentPositionSeconds();
    m_playing = false;
    if (m_audioSink)
        m_audioSink->setPaused(true);
}

void VideoPlayer::seek(int positionMs) {
    if (!m_decoder)
        return;
    const int duration = durationMs();
    const int target = std::clamp(positionMs, 0, std::max(0, duration));
    // The position and its clock move together, or time already played would be added to the
    // target. The picture changes at the next update(), also when paused.
    m_positionAtStart = target / 1000.0;
    m_clockAtStart = now();
    m_completed = false;
    // Sound queued for the old position would otherwise still be heard after the jump.
    if (m_audioSink)
        m_audioSink->clear();
    if (!m_decoder->seek(m_positionAtStart))
        engine::logPrint(engine::LogPriority::Warn, kTag, "seek to %d ms failed; playing on",
                         target);
}

bool VideoPlayer::setViewMode(int mode) {
    if (mode != 4 && mode != 5) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "view mode %d is not known; kept %d",
                         mode, m_viewMode);
        return false;
    }
    m_viewMode = mode;
    return true;
}

bool VideoPlayer::isLoaded() const {
    return m_decoder != nullptr;
}

bool VideoPlayer::isPrepared() const {
    return m_decoder != nullptr && m_decoder->hasFrame();
}

bool VideoPlayer::isPlaying() const {
    return m_playing;
}

int VideoPlayer::positionMs() const {
    return m_decoder ? toMs(currentPositionSeconds()) : 0;
}

int VideoPlayer::durationMs() const {
    if (!m_decoder)
        return 0;
    // When the container declares no duration, the end of the last decoded frame stands in for it,
    // so this value can grow as decoding goes on.
    return toMs(m_decoder->duration() > 0 ? m_decoder->duration() : m_decoder->lastFrameEnd());
}

int VideoPlayer::videoWidth() const {
    return m_decoder ? m_decoder->width() : 0;
}

int VideoPlayer::videoHeight() const {
    return m_decoder ? m_decoder->height() : 0;
}

engine::Texture2D* VideoPlayer::frameTexture() const {
    return m_texture.texture();
}

// A failed upload does not fail the video: there is no texture, draw() shows nothing, and the next
// changed frame tries again.
void VideoPlayer::uploadFrame() {
    if (m_decoder && m_decoder->hasFrame())
        m_texture.upload(m_decoder->rgba(), m_decoder->width(), m_decoder->height(), kTag);
}

void VideoPlayer::update() {
    // A listener may destroy the player from inside a report: the flag lives on this stack
    // frame, so it can still be read once the player is gone. An update called from inside a
    // report (nested) hands a destruction on to the outer one.
    bool destroyed = false;
    bool* const outer = m_destroyedFlag;
    m_destroyedFlag = &destroyed;
    updateGuarded(destroyed);
    // After a destruction no member may be touched, so m_destroyedFlag is put back only when the
    // player is still there.
    if (destroyed) {
        if (outer)
            *outer = true;
        return;
    }
    m_destroyedFlag = outer;
}

void VideoPlayer::updateGuarded(const bool& destroyed) {
    if (m_decoder) {
        // Taken once, so that decoding and the end test below use the same moment. It is also
        // decoded for while paused, which is how a seek made then shows its frame.
        const double position = currentPositionSeconds();
        bool changed = false;
        VideoError error = VideoError::None;
        if (!m_decoder->advanceTo(position, changed, error)) {
            fail(error);
        } else {
            if (changed)
                uploadFrame();
            if (m_playing)
                m_decoder->pumpAudio(kAudioLeadSeconds);
            // Read after decoding, which may have moved the end of a video with no declared
            // duration. The second test below covers frames that stop a little early: with 10 s
            // declared and the last frame ending at 9.96 s, playing completes at 9.96 s.
            const double duration = durationMs() / 1000.0;
            const bool atEnd = (duration > 0 && position >= duration) ||
                               (m_decoder->finished() && position >= m_decoder->lastFrameEnd());
            if (m_playing && atEnd) {
                // Set to the full duration, so the last reports give a position equal to the
                // length. Clearing m_playing keeps the end from being reported again at the next
                // update().
                m_positionAtStart = duration > 0 ? duration : position;
                m_playing = false;
                m_completed = true;
                if (m_audioSink)
                    m_audioSink->setPaused(true);
                m_reports.push_back(Report::PlayingInfo);
                m_reports.push_back(Report::Complete);
            }
        }
    }
    deliverReports(destroyed);
    if (destroyed)
        return;
    // A video loaded from inside a report has its own reports still to come first.
    if (m_decoder && m_listener && m_reports.empty()) {
        const double time = now();
        // The small tolerance absorbs rounding in the clock: fifteen frames of 1/60 s may add up
        // to just under 0.25 s, and the report would slip to the sixteenth.
        if (!m_infoSent || time - m_lastInfoTime >= kPlayingInfoInterval - 1e-9) {
            // Noted before the call, because the listener may destroy the player in it.
            m_infoSent = true;
            m_lastInfoTime = time;
            m_listener->onPlayingInfo(m_playing, positionMs(), durationMs());
        }
    }
}

void VideoPlayer::deliverReports(const bool& destroyed) {
    std::vector<Report> reports;
    // The queue is taken out first, so reports added by calls made from a listener wait for the
    // next update() and do not disturb this loop.
    reports.swap(m_reports);
    std::vector<uint8_t> screenshot;
    if (std::find(reports.begin(), reports.end(), Report::Screenshot) != reports.end())
        screenshot.swap(m_screenshot); // sent once; the player keeps no copy
    const VideoError error = m_pendingError;
    // Compared after each report, but only once destroyed is known to be false, since m_generation
    // goes with the player. The screenshot bytes are held in a local for a like reason: a close()
    // inside onScreenshot cannot free them during the call.
    const unsigned generation = m_generation;
    for (Report report : reports) {
        if (!m_listener)
            break;
        switch (report) {
        case Report::Prepared:
            m_listener->onPrepared(positionMs(), durationMs());
            break;
        case Report::Screenshot:
            m_listener->onScreenshot(screenshot.data(), screenshot.size());
            break;
        case Report::PlayingInfo:
            // Restarts the interval, so updateGuarded() does not send a second onPlayingInfo in
            // the same update.
            m_infoSent = true;
            m_lastInfoTime = now();
            m_listener->onPlayingInfo(false, positionMs(), durationMs());
            break;
        case Report::Complete:
            m_listener->onComplete();
            break;
        case Report::Error:
            // Cleared before the call, since the listener may open another video that fails and
            // leaves its own error here.
            m_pendingError = VideoError::None;
            m_listener->onError(error);
            break;
        }
        // A listener that destroyed the player, or opened or closed a video, stops the old
        // video's reports here.
        if (destroyed || m_generation != generation)
            break;
    }
}

void VideoPlayer::draw(int viewWidth, int viewHeight) {
    if (!m_texture.texture() || !m_decoder || viewWidth <= 0 || viewHeight <= 0)
        return;
    // Fit the whole picture, keeping its shown aspect ratio, centred (both view modes).
    const double aspect = m_decoder->displayAspect();
    double width = viewWidth;
    double height = width / aspect;
    // The full width is tried first. A 16:9 picture in a 1280 x 960 view becomes 1280 x 720 with
    // 120 pixels free above and below; in a 1280 x 600 view 720 is too high, so the height becomes
    // 600 and the width about 1067.
    if (height > viewHeight) {
        height = viewHeight;
        width = height * aspect;
    }
    const float x0 = static_cast<float>((viewWidth - width) / 2);
    const float y0 = static_cast<float>((viewHeight - height) / 2);
    const float x1 = x0 + static_cast<float>(width);
    const float y1 = y0 + static_cast<float>(height);
    engine::Quad quad;
    // The pixel rows are stored top first, so the lower corners take the texture's v = 1 and the
    // upper ones v = 0.
    quad.bl = {x0, y0, {}, 0, 1};
    quad.br = {x1, y0, {}, 1, 1};
    quad.tl = {x0, y1, {}, 0, 0};
    quad.tr = {x1, y1, {}, 1, 0};

    engine::Renderer& renderer = engine::Renderer::getInstance();
    const engine::AffineTransform projection = renderer.getProjection();
    int viewport[4];
    renderer.getViewport(viewport);
    renderer.pushMatrix();
    renderer.loadMatrix(engine::AffineTransform::identity());
    renderer.setViewport(0, 0, viewWidth, viewHeight);
    renderer.setProjection(engine::Renderer::orthographic(static_cast<float>(viewWidth),
                                                          static_cast<float>(viewHeight)));
    renderer.drawQuads(m_texture.texture(), nullptr, engine::BlendFunc::disabled(), &quad, 1);
    // The quad must be drawn while this view's matrix, viewport and projection are set; they are
    // put back just below.
    renderer.flush();
    renderer.popMatrix();
    renderer.setProjection(projection);
    renderer.setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace desktop
