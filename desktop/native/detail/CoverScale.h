// coverScale: an RGBA picture scaled to fill another size, cropped around the centre to that
// shape (never stretched), bilinear. Shared by the cameras that photograph a picture they hold
// (the still picture, a video device). Any thread.
#pragma once

#include <algorithm>
#include <cstdint>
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

} // namespace desktop::detail
