// coverScale: an RGBA picture scaled to fill another size, cropped around the centre to that
// shape (never stretched), bilinear; pictureAsPhoto: the photo job of the cameras that
// photograph a picture they hold (the still picture, a video device). Any thread.
#pragma once

#include "desktop/native/CameraSource.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace desktop::detail {

// `source` is sw x sh RGBA; the result is dw x dh RGBA (empty when a size is not positive).
inline std::vector<uint8_t> coverScale(const uint8_t* source, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out;
    if (!source || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return out;
    out.resize(static_cast<size_t>(dw) * dh * 4);
    // The part of the source shown: the largest rectangle of the target's shape, centred.
    const double scale = std::min(double(sw) / dw, double(sh) / dh);
    const double x0 = (sw - dw * scale) / 2, y0 = (sh - dh * scale) / 2;
    uint8_t* to = out.data();
    for (int y = 0; y < dh; ++y) {
        const double fy = std::clamp(y0 + (y + 0.5) * scale - 0.5, 0.0, double(sh - 1));
        const int iy = static_cast<int>(fy);
        const int iy1 = std::min(iy + 1, sh - 1);
        const double wy = fy - iy;
        for (int x = 0; x < dw; ++x, to += 4) {
            const double fx = std::clamp(x0 + (x + 0.5) * scale - 0.5, 0.0, double(sw - 1));
            const int ix = static_cast<int>(fx);
            const int ix1 = std::min(ix + 1, sw - 1);
            const double wx = fx - ix;
            const uint8_t* a = source + (static_cast<size_t>(iy) * sw + ix) * 4;
            const uint8_t* b = source + (static_cast<size_t>(iy) * sw + ix1) * 4;
            const uint8_t* c = source + (static_cast<size_t>(iy1) * sw + ix) * 4;
            const uint8_t* d = source + (static_cast<size_t>(iy1) * sw + ix1) * 4;
            for (int k = 0; k < 4; ++k) {
                const double top = a[k] + (b[k] - a[k]) * wx;
                const double bottom = c[k] + (d[k] - c[k]) * wx;
                to[k] = static_cast<uint8_t>(top + (bottom - top) * wy + 0.5);
            }
        }
    }
    return out;
}

// The photo job of a camera holding a picture: the picture (sw x sh RGBA, shared, never
// changed while the job holds it) at width x height (0 x 0: its own size).
inline CameraPhotoJob pictureAsPhoto(std::shared_ptr<const std::vector<uint8_t>> rgba, int sw,
                                     int sh, int width, int height) {
    if (width <= 0 || height <= 0) {
        width = sw;
        height = sh;
    }
    return [rgba = std::move(rgba), sw, sh, width, height](engine::Image& photo) {
        if (!rgba || rgba->empty())
            return false; // no picture yet
        std::vector<uint8_t> pixels =
            sw == width && sh == height ? *rgba : coverScale(rgba->data(), sw, sh, width, height);
        return !pixels.empty() && photo.initWithPixels(width, height, true, std::move(pixels));
    };
}

} // namespace desktop::detail
