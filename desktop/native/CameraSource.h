// CameraSource: one camera of the desktop host - the synthetic camera, a still picture, or a
// Video4Linux2 device - as the host's camera (desktop/runtime/DesktopCamera.h) sees it: a
// picture brought to the engine's time once a frame, and the photo of a moment made later on a
// worker thread.
//
// The picture is RGBA8, rows top to bottom, tightly packed; what frame() answers stays valid
// until the next update(). A photo job holds everything it needs (it never touches its
// source, which may be gone when it runs) and may run on any thread. Everything else on the
// render thread.
#pragma once

#include "engine/image/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace desktop {

struct CameraFrame {
    const uint8_t* rgba = nullptr; // null: no picture yet
    int width = 0;
    int height = 0;
};

// Makes the photo into `photo` (RGB or RGBA); false when it cannot.
using CameraPhotoJob = std::function<bool(engine::Image& photo)>;

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // What this camera is, for the log ("synthetic camera, face 1", "/dev/video0").
    virtual std::string describe() const = 0;
    // Brings the picture to `now` (the engine clock's seconds); true when it changed.
    virtual bool update(double now) = 0;
    virtual CameraFrame frame() const = 0;
    // The photo of this moment, `width` x `height` pixels covering the same view as the
    // picture (cropped to that shape around the centre, never stretched); 0 x 0: the camera's
    // own photo size.
    virtual CameraPhotoJob photoJob(int width, int height) const = 0;
};

} // namespace desktop
