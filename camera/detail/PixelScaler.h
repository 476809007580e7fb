// Scaling pixels on the CPU for the pictures a capture makes (the merged photo, its frozen
// preview, the thumbnail), with a tent filter whose width follows the scale: bilinear when
// enlarging, a weighted average over every covered source pixel when reducing, so that a
// reduced photo does not alias and an enlarged character does not turn blocky. A scale of one
// at a whole-pixel offset copies the pixels exactly.
//
// The work streams a destination row at a time (the rows of the source it needs combined,
// then its columns), holding two rows of floats, never a second picture. Pure computation on
// caller-owned memory: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace camera_detail {

// Pixels in memory: `channels` bytes a pixel (colours premultiplied when there is an alpha
// channel), rows top first, `stride` bytes from one row to the next.
struct PixelView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    size_t stride = 0;
};

// Where the source lies on the destination grid: its top-left corner at (x, y) destination
// pixels, each source pixel `scale` destination pixels wide and high.
struct ScalePlacement {
    double x = 0;
    double y = 0;
    double scale = 1;
};

// What lies beyond the source's edges: more of its edge pixels (a photo filling the
// destination) or nothing (a character over a photo, whose edge pixels are partly covered).
enum class Beyond { Edge, Nothing };

// One destination row `y`: `width * channels` values from 0 to 255 (in the source's channels,
// interleaved), valid during the call.
using ScaledRow = std::function<void(int y, const float* values)>;

// Scales `source` as `placement` puts it onto a destination of `width` x `height` pixels,
// handing each row to `row`, top first. Nothing is called when either has no pixels.
void scalePixels(const PixelView& source, const ScalePlacement& placement, Beyond beyond, int width,
                 int height, const ScaledRow& row);

} // namespace camera_detail
