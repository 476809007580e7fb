// SyntheticCamera: the host's camera where there is no device (and always headless): a
// picture computed from the engine clock, 30 pictures a second, so that a run in virtual time
// shows and photographs the same pictures every time.
//
// Each face has its own look, so a switch is visible: face 0 a warm gradient (orange at the
// top to pink) with a white ball, face 1 a cool one (blue to green) with a yellow ball. The
// ball circles the centre once every 4 s (face 1 the other way round) and a dark bar at the
// bottom grows across in 2 s and starts again, so a live preview can be told from a frozen
// one. The view is the square centred in the picture, whatever its shape: a photo of another
// shape shows the same square in its middle (a wider one shows more at the sides).
//
// The preview picture is made at the preview's size (at most kMaxPreviewSide a side, the
// shape kept) into one buffer made at the start; photos are made at their own size by the job.
#pragma once

#include "desktop/native/CameraSource.h"

#include <cstdint>
#include <vector>

namespace desktop {

class SyntheticCamera final : public CameraSource {
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kMaxPreviewSide = 720;
    static constexpr int kDefaultPhotoSide = 1024; // the longer side of a default photo

    // A camera showing `face` (0 or 1; others count as 1) in a preview of that size in pixels.
    SyntheticCamera(int face, int previewWidth, int previewHeight);

    std::string describe() const override;
    bool update(double now) override;
    CameraFrame frame() const override;
    CameraPhotoJob photoJob(int width, int height) const override;

    // Draws picture number `frameNumber` (counted in 1/30 s from the clock's zero) of `face`.
    static void draw(uint8_t* rgba, int width, int height, int64_t frameNumber, int face);

private:
    int m_face;
    int m_width;
    int m_height;
    int64_t m_frameNumber = -1;
    std::vector<uint8_t> m_rgba;
};

} // namespace desktop
