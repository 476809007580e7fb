/*
 * Runs the preview and the photos of a camera whose kind is fixed at construction. update() drives
 * it each frame: it hands out the reports due, makes the source if the camera runs without one,
 * and uploads a new picture, which draw() then puts on the screen. Source and texture are dropped
 * together when the face, rectangle or surface size changes or the camera ends, and are made again
 * on demand. A capture takes a job from the source on the render thread and runs it on a worker; a
 * later update() finds it through its atomic flag.
 */
#include "desktop/runtime/DesktopCamera.h"

#include "desktop/runtime/StillCamera.h"
#include "desktop/runtime/SyntheticCamera.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "host/CameraProxy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "DesktopCamera";
constexpr const char* kPhotoFolder = "camera";
constexpr const char* kPhotoPrefix = "capture-";
constexpr const char* kPhotoSuffix = ".jpg";

// stat follows symbolic links, so a link to a device counts too; a path that does not exist gives
// false.
bool isCharacterDevice(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The N of "capture-N.jpg", or -1.
long photoNumber(const std::string& name) {
    const size_t prefix = std::char_traits<char>::length(kPhotoPrefix);
    const size_t suffix = std::char_traits<char>::length(kPhotoSuffix);
    // At least one character must stand between prefix and suffix: "capture-.jpg" has just their
    // 12 characters and is refused. The length test also keeps the subtraction from wrapping.
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kPhotoPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kPhotoSuffix) != 0)
        return -1;
    long number = 0;
    for (size_t i = prefix; i < name.size() - suffix; ++i) {
        // The limit is tested before the multiplication, so the number never exceeds 1000000009
        // and fits a 32-bit long.
        if (name[i] < '0' || name[i] > '9' || number > 100000000)
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// Removes the photos numbered `newest` - kKeptPhotos and below.
void pruneOldPhotos(const fs::path& folder, long newest) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const long number = photoNumber(it->path().filename().string());
        // With newest 12, numbers 4 and below go and 5 to 12 stay. Other files give -1 and are
        // left alone.
        if (number >= 0 && number <= newest - DesktopCamera::kKeptPhotos) {
            // A separate error code, because a failed removal stored in the loop's own would end
            // the loop.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace

bool parseCaptureOutcome(const std::string& text, CaptureOutcome& outcome) {
    if (text == "photo")
        outcome = CaptureOutcome::Photo;
    else if (text == "fail")
        outcome = CaptureOutcome::Failure;
    else if (text == "never")
        outcome = CaptureOutcome::NoAnswer;
    else
        return false;
    return true;
}

// One photo on its way to the disk: the worker sets `written`, then `done` (release); the
// render thread reads `done` (acquire), joins the worker and reports.
struct DesktopCamera::Capture {
    // Stays empty for a capture that fails before a file is chosen; deliverReports then logs no
    // path.
    std::string path;
    std::thread worker;
    bool written = false;
    std::atomic<bool> done{false};
};

// The kind Devices is chosen only with at least one device in the list, which faceCount() and
// makeSource() need since their results serve as or use a divisor. A named device comes first as
// face 0: "/dev/video1" beside video0 and video2 gives video1, video0, video2.
DesktopCamera::DesktopCamera(CameraSettings settings, CameraDeviceOpener openDevice)
    : m_settings(std::move(settings)), m_openDevice(std::move(openDevice)) {
    const std::string& camera = m_settings.camera;
    if (camera == "synthetic") {
        m_kind = Kind::Synthetic;
    } else if (camera == "auto" || camera.empty()) {
        m_devices = m_settings.window ? videoDevices() : std::vector<std::string>{};
        m_kind = m_devices.empty() ? Kind::Synthetic : Kind::Devices;
    } else if (camera.rfind("/dev/", 0) == 0 || isCharacterDevice(camera)) {
        m_kind = Kind::Devices;
        m_devices.push_back(camera);
        for (const std::string& other : videoDevices())
            if (other != camera)
                m_devices.push_back(other);
    } else {
        m_kind = Kind::Still;
    }
}

// Destroying a joinable std::thread ends the program, and a worker still writes into its Capture,
// so each is joined before the members go.
DesktopCamera::~DesktopCamera() {
    for (auto& capture : m_captures)
        if (capture->worker.joinable())
            capture->worker.join();
}

std::vector<std::string> DesktopCamera::videoDevices() {
    std::vector<std::string> devices;
    // All 64 numbers are tried, since device numbers can have gaps.
    for (int i = 0; i < 64; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        if (isCharacterDevice(path))
            devices.push_back(path);
    }
    return devices;
}

int DesktopCamera::faceCount() const {
    switch (m_kind) {
    case Kind::Synthetic:
        return 2;
    case Kind::Still:
        return 1;
    case Kind::Devices:
        return static_cast<int>(m_devices.size());
    }
    return 1;
}

void DesktopCamera::initCamera(float x, float y, float width, float height, bool facing) {
    const float rect[4] = {x, y, width, height};
    // A call that changes neither rectangle nor flag keeps the present source and texture.
    const bool moved = !std::equal(rect, rect + 4, m_rect);
    std::copy(rect, rect + 4, m_rect);
    if (facing != m_facing) {
        m_facing = facing;
        m_face = (m_face + 1) % faceCount();
        dropSource();
    } else if (moved) {
        dropSource(); // the synthetic picture is made at the preview's size
    }
}

void DesktopCamera::startCamera() {
    m_running = true;
}

void DesktopCamera::endCamera() {
    m_running = false;
    dropSource();
}

void DesktopCamera::switchFace() {
    // The flag flips along with the face: from true and face 0 to false and face 1, so a following
    // initCamera with false sees no change.
    m_facing = !m_facing;
    const int next = (m_face + 1) % faceCount();
    if (next == m_face)
        engine::logPrint(engine::LogPriority::Info, kTag, "one camera only: the face stays");
    m_face = next;
    dropSource();
}

void DesktopCamera::dropSource() {
    m_source.reset();
    m_texture.reset();
}

void DesktopCamera::makeSource() {
    // Rounded to pixels and at least 1: a width of 0.22 on a 960 pixel surface gives 211, and a
    // surface still 0 wide gives 1.
    const int width = std::max(1, static_cast<int>(std::lround(m_rect[2] * m_surfaceWidth)));
    const int height = std::max(1, static_cast<int>(std::lround(m_rect[3] * m_surfaceHeight)));
    if (m_kind == Kind::Still)
        m_source = StillCamera::open(m_settings.camera);
    if (m_kind == Kind::Devices) {
        const std::string& device = m_devices[static_cast<size_t>(m_face) % m_devices.size()];
        m_source = m_openDevice ? m_openDevice(device) : nullptr;
        if (!m_source)
            engine::logPrint(engine::LogPriority::Warn, kTag,
                             "cannot open the video device %s: the synthetic camera instead",
                             device.c_str());
    }
    // Reached for the synthetic kind and after a failed open alike, so callers can use m_source
    // without a null test.
    if (!m_source)
        m_source = std::make_unique<SyntheticCamera>(m_face, width, height);
    engine::logPrint(engine::LogPriority::Info, kTag, "showing the %s",
                     m_source->describe().c_str());
}

void DesktopCamera::capture(const std::string& path) {
    if (!path.empty())
        engine::logPrint(engine::LogPriority::Info, kTag,
                         "the photo goes to the camera folder, not to %s", path.c_str());
    auto capture = std::make_unique<Capture>();
    // A stopped camera reports no state, just a failure at the next update().
    if (!m_running) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "capture with the camera stopped");
        capture->done = true;
        m_captures.push_back(std::move(capture));
        return;
    }
    ++m_pendingStates;
    if (m_settings.capture == CaptureOutcome::NoAnswer) {
        engine::logPrint(engine::LogPriority::Info, kTag,
                         "the capture is left unanswered (--camera-capture never)");
        // The Capture is freed here without entering m_captures, so no completion follows the
        // state report.
        return;
    }
    if (m_settings.capture == CaptureOutcome::Failure) {
        engine::logPrint(engine::LogPriority::Info, kTag,
                         "the capture fails (--camera-capture fail)");
        capture->done = true;
        m_captures.push_back(std::move(capture));
        return;
    }
    // startCamera() only sets a flag, so a capture can come before the first update() has made the
    // source.
    if (!m_source)
        makeSource();
    m_source->update(m_now);
    CameraPhotoJob job = m_source->photoJob(m_settings.photoWidth, m_settings.photoHeight);
    capture->path = nextPhotoPath();
    // nextPhotoPath() has already moved the counter on, so one less is this photo's number. The
    // worker gets a copy and never reads the member.
    const long number = m_nextPhoto - 1;
    // The Capture stays at its address when its unique_ptr moves into or between vectors, so the
    // worker can hold a plain pointer.
    Capture* slot = capture.get();
    slot->worker = std::thread([slot, job = std::move(job), number] {
        const fs::path file(slot->path);
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        engine::Image photo;
        slot->written = job(photo) && photo.saveToFile(slot->path, 90);
        // Old photos go only after a new one is written; a failed write removes none.
        if (slot->written)
            pruneOldPhotos(file.parent_path(), number);
        // The worker's last use of the slot: once this is seen, the render thread may join and
        // free it.
        slot->done.store(true, std::memory_order_release);
    });
    m_captures.push_back(std::move(capture));
}

std::string DesktopCamera::nextPhotoPath() {
    const fs::path folder =
        fs::path(engine::FileUtils::getInstance().getWritablePath()) / kPhotoFolder;
    if (m_nextPhoto < 0) {
        m_nextPhoto = 1;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            m_nextPhoto = std::max(m_nextPhoto, photoNumber(it->path().filename().string()) + 1);
    }
    return (folder / (kPhotoPrefix + std::to_string(m_nextPhoto++) + kPhotoSuffix)).string();
}

void DesktopCamera::deliverReports() {
    // Handlers may call the camera again (stop it, take the next picture): what is due is
    // taken out first.
    const int states = m_pendingStates;
    // Cleared before any handler runs, so a capture asked for inside a report is announced by the
    // next update().
    m_pendingStates = 0;
    std::vector<std::unique_ptr<Capture>> finished;
    for (auto it = m_captures.begin(); it != m_captures.end();) {
        if ((*it)->done.load(std::memory_order_acquire)) {
            finished.push_back(std::move(*it));
            it = m_captures.erase(it);
        } else {
            ++it;
        }
    }
    // The handler is fetched anew for each report, since the one just called may have replaced or
    // removed itself.
    for (int i = 0; i < states; ++i)
        if (CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler())
            handler->onCameraProxyState(kCameraProxyStateCapturing);
    for (auto& capture : finished) {
        // Captures that failed without a worker have no thread to join.
        if (capture->worker.joinable())
            capture->worker.join();
        if (capture->written)
            engine::logPrint(engine::LogPriority::Info, kTag, "photo written: %s",
                             capture->path.c_str());
        else if (!capture->path.empty())
            engine::logPrint(engine::LogPriority::Warn, kTag, "the photo %s could not be made",
                             capture->path.c_str());
        if (CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler())
            handler->onCameraProxyCaptureComplete("", capture->written,
                                                  capture->written ? capture->path.c_str() : "");
    }
}

void DesktopCamera::update(double now, int surfaceWidth, int surfaceHeight) {
    m_now = now;
    if (surfaceWidth != m_surfaceWidth || surfaceHeight != m_surfaceHeight) {
        m_surfaceWidth = surfaceWidth;
        m_surfaceHeight = surfaceHeight;
        dropSource();
    }
    // Comes before the running test, so a photo finished after endCamera() is still reported, and
    // a handler that stops the camera takes effect in this frame.
    deliverReports();
    if (!m_running)
        return;
    if (!m_source)
        makeSource();
    // The source is updated first in either case; a missing texture forces an upload even when the
    // picture has not changed.
    if (m_source->update(now) || !m_texture.texture()) {
        const CameraFrame frame = m_source->frame();
        if (frame.rgba)
            m_texture.upload(frame.rgba, frame.width, frame.height, kTag);
    }
}

void DesktopCamera::draw(int surfaceWidth, int surfaceHeight, engine::BlendFunc blend) {
    engine::Texture2D* texture = m_texture.texture();
    if (!m_running || !texture)
        return;
    const float x0 = m_rect[0] * surfaceWidth, y0 = m_rect[1] * surfaceHeight;
    const float x1 = x0 + m_rect[2] * surfaceWidth, y1 = y0 + m_rect[3] * surfaceHeight;
    // Written as negations so that NaN sizes are refused along with empty ones.
    if (!(x1 > x0) || !(y1 > y0))
        return;
    // The picture cropped around its centre to the rectangle's shape.
    const float pictureAspect = float(texture->pixelsWide()) / float(texture->pixelsHigh());
    const float rectAspect = (x1 - x0) / (y1 - y0);
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // A wider picture loses its sides: 4:3 in a square shows 0.75 of the width, u from 0.125 to
    // 0.875. Otherwise top and bottom go: a square picture in a 2:1 rectangle shows v from 0.25 to
    // 0.75. Equal shapes show everything.
    if (pictureAspect > rectAspect) {
        const float shown = rectAspect / pictureAspect;
        u0 = (1 - shown) / 2;
        u1 = u0 + shown;
    } else {
        const float shown = pictureAspect / rectAspect;
        v0 = (1 - shown) / 2;
        v1 = v0 + shown;
    }
    engine::Quad quad;
    // Screen y grows upwards and v downwards, so the bottom corners take v1; swapped, the picture
    // would stand on its head.
    quad.bl = {x0, y0, {}, u0, v1};
    quad.br = {x1, y0, {}, u1, v1};
    quad.tl = {x0, y1, {}, u0, v0};
    quad.tr = {x1, y1, {}, u1, v0};
    engine::Renderer::getInstance().drawQuads(texture, nullptr, blend, &quad, 1);
}

} // namespace desktop
