// V4l2Camera: a Video4Linux2 device (a webcam, /dev/videoN) as the host's camera, read through
// FFmpeg's libavdevice. A reader thread of its own reads and decodes the device's frames (raw
// or MJPEG, whatever the device gives) and converts each to RGBA; update() takes the newest
// one on the render thread, so a frame never waits for the device. A photo is that newest
// picture, at its own size or cropped around the centre and scaled to the size asked for.
//
// open() fails (null, the reason in `why`) when the device is not there, cannot be opened or
// read, or gives no video stream it can decode. The reader stops, and the device is let go,
// when the camera is destroyed. Render thread, except the reader and the photo jobs.
#pragma once

#include "desktop/native/CameraSource.h"

#include <memory>
#include <string>
#include <vector>

namespace desktop {

class V4l2Camera final : public CameraSource {
public:
    static std::unique_ptr<V4l2Camera> open(const std::string& device, std::string& why);
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    std::string describe() const override;
    bool update(double now) override;
    CameraFrame frame() const override;
    CameraPhotoJob photoJob(int width, int height) const override;

private:
    struct Reader;
    explicit V4l2Camera(std::unique_ptr<Reader> reader);

    std::unique_ptr<Reader> m_reader;
    std::shared_ptr<std::vector<uint8_t>> m_shown; // shared (read only) with the photo jobs
    int m_width = 0;
    int m_height = 0;
    unsigned long m_shownSerial = 0;
};

} // namespace desktop
