// DesktopCamera: the desktop host's camera behind CameraProxy (the Java DesktopCamera calls
// it through JNI): the preview, the faces, and photos written as JPEG files on a worker.
//
// Which camera (CameraSettings::camera): "synthetic" (SyntheticCamera.h, two faces); a picture
// file (StillCamera.h, one face); a video device such as "/dev/video0" (through the media
// library, the other devices there as further faces); "auto" (the default): in a window the
// video devices there, else - and always headless - the synthetic camera. A device or picture
// that cannot be opened is logged and the synthetic camera takes its place.
//
// Preview: between startCamera and endCamera the camera's picture fills initCamera's
// rectangle (fractions of the screen, x and y its left and bottom edges), cropped around the
// centre to the rectangle's shape, drawn under what the scene leaves transparent (the runtime
// calls draw() where it draws the video). The picture is brought to the engine clock once a
// frame (update) and goes into one reused texture.
//
// Faces: switchFace goes to the next face (the synthetic camera's other look, the next video
// device); initCamera with the other facing flag does the same, so a scene that re-places the
// preview with the flag it flipped stays on the face it chose.
//
// Capture: state 5 is reported at the next frame; the photo of that moment is then made and
// written on a worker thread of its own as "<writable folder>camera/capture-N.jpg" (N counting
// on from the files there, so every capture has its own file; the folder keeps the newest
// kKeptPhotos) and captureComplete reports its path at the first frame after it is written
// (text "", success true), or a failure (success false, path ""). CaptureOutcome makes every
// capture fail, or go unanswered after state 5 (for tests). A path passed to capture is not
// used (logged): photos stay inside the writable folder.
//
// Reports go to CameraProxy's handler from inside update(), on the render thread; with no
// handler they are dropped. Everything here runs on the render thread, except the photo jobs.
#pragma once

#include "desktop/native/CameraSource.h"
#include "desktop/native/detail/StreamTexture.h"
#include "engine/base/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

enum class CaptureOutcome { Photo = 0, Failure = 1, NoAnswer = 2 };

// "photo", "fail", "never"; false for anything else.
bool parseCaptureOutcome(const std::string& text, CaptureOutcome& outcome);

struct CameraSettings {
    std::string camera = "auto";
    bool window = false; // "auto" looks for video devices only in a window
    int photoWidth = 0;  // 0 x 0: the camera's own photo size
    int photoHeight = 0;
    CaptureOutcome capture = CaptureOutcome::Photo;
};

// Opens a video device as a camera; null (logged) when it cannot.
using CameraDeviceOpener = std::function<std::unique_ptr<CameraSource>(const std::string&)>;

class DesktopCamera {
public:
    static constexpr int kKeptPhotos = 8;

    DesktopCamera(CameraSettings settings, CameraDeviceOpener openDevice);
    ~DesktopCamera(); // waits for the photos being written

    void setCaptureOutcome(CaptureOutcome outcome) { m_settings.capture = outcome; }

    void initCamera(float x, float y, float width, float height, bool facing);
    void startCamera();
    void endCamera();
    void switchFace();
    void capture(const std::string& path);

    // At the start of a frame, before the scene: the reports due, then the preview brought to
    // `now` (engine seconds) for a surface of that size in pixels.
    void update(double now, int surfaceWidth, int surfaceHeight);
    // The preview in its rectangle, drawn with `blend`; nothing when the camera is stopped.
    void draw(int surfaceWidth, int surfaceHeight, engine::BlendFunc blend);

    bool isRunning() const { return m_running; }
    // The camera showing now (null when stopped or not yet made).
    const CameraSource* source() const { return m_source.get(); }
    int faceCount() const;

    // The video devices of this machine (/dev/video0, /dev/video1, ...), in order.
    static std::vector<std::string> videoDevices();

private:
    enum class Kind { Synthetic, Still, Devices };
    struct Capture;

    void makeSource();
    void dropSource();
    std::string nextPhotoPath();
    void deliverReports();

    CameraSettings m_settings;
    CameraDeviceOpener m_openDevice;
    Kind m_kind = Kind::Synthetic;
    std::vector<std::string> m_devices; // Kind::Devices: one a face
    float m_rect[4] = {0, 0, 1, 1};
    bool m_facing = true;
    int m_face = 0;
    bool m_running = false;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    double m_now = 0;
    std::unique_ptr<CameraSource> m_source;
    detail::StreamTexture m_texture;
    int m_pendingStates = 0; // state 5 reports due
    std::vector<std::unique_ptr<Capture>> m_captures;
    long m_nextPhoto = -1; // -1: not yet counted from the folder
};

} // namespace desktop
