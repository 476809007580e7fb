/*
 * Computes a moving picture from a frame number and a face alone. update() turns the clock into
 * that number and redraws the preview buffer when it changes, and frame() lends the buffer.
 * photoJob() captures the number instead of the pixels, so draw() can make the same scene again at
 * the photo's size.
 */
#include "desktop/runtime/SyntheticCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {

namespace {

struct Look {
    uint8_t top[3], bottom[3], ball[3], bar[3];
    double turn; // +1 or -1: the way the ball goes round
};

constexpr Look kLooks[2] = {
    {{255, 196, 90}, {232, 96, 140}, {250, 250, 250}, {90, 40, 30}, 1},
    {{70, 150, 230}, {40, 200, 150}, {255, 230, 60}, {20, 40, 80}, -1},
};

// Both periods are counted in frames: 120 for the ball and 60 for the bar.
constexpr int64_t kBallPeriod = 4 * SyntheticCamera::kFramesPerSecond;
constexpr int64_t kBarPeriod = 2 * SyntheticCamera::kFramesPerSecond;
constexpr double kPi = 3.14159265358979323846;

// Copying bytes instead of shifting keeps R, G, B, A order in memory on any byte order.
uint32_t packed(const uint8_t rgb[3]) {
    const uint8_t bytes[4] = {rgb[0], rgb[1], rgb[2], 255};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Fills the pixels of [x0, x1) x [y0, y1) (clipped to the picture) for which `inside` holds.
template <typename Inside>
void fill(uint8_t* rgba, int width, int height, double x0, double y0, double x1, double y1,
          uint32_t colour, Inside inside) {
    // Rounding outwards takes in partly covered pixels: edges 2.3 and 5.1 give pixels 2 to 5.
    // `inside` then decides by each pixel's centre.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int right = std::min(width, static_cast<int>(std::ceil(x1)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int bottom = std::min(height, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = left; x < right; ++x)
            if (inside(x + 0.5, y + 0.5))
                std::memcpy(row + x * 4, &colour, 4);
    }
}

} // namespace

SyntheticCamera::SyntheticCamera(int face, int previewWidth, int previewHeight)
    : m_face(face == 0 ? 0 : 1) {
    // Only ever shrinks: 1440 x 1080 gets scale 0.5 and becomes 720 x 540. The 1 inside max()
    // avoids dividing by zero.
    const double scale =
        std::min(1.0, double(kMaxPreviewSide) / std::max({previewWidth, previewHeight, 1}));
    m_width = std::max(1, static_cast<int>(std::lround(previewWidth * scale)));
    m_height = std::max(1, static_cast<int>(std::lround(previewHeight * scale)));
    m_rgba.resize(static_cast<size_t>(m_width) * m_height * 4);
}

std::string SyntheticCamera::describe() const {
    return "synthetic camera, face " + std::to_string(m_face);
}

bool SyntheticCamera::update(double now) {
    // At 1.02 s this is floor(30.6) = 30, so further calls within the same thirtieth of a second
    // draw nothing.
    const auto frameNumber = static_cast<int64_t>(std::floor(now * kFramesPerSecond));
    if (frameNumber == m_frameNumber)
        return false;
    m_frameNumber = frameNumber;
    draw(m_rgba.data(), m_width, m_height, frameNumber, m_face);
    return true;
}

CameraFrame SyntheticCamera::frame() const {
    // Before the first update() the buffer holds no picture yet, so the frame is empty.
    if (m_frameNumber < 0)
        return {};
    return {m_rgba.data(), m_width, m_height};
}

CameraPhotoJob SyntheticCamera::photoJob(int width, int height) const {
    // One missing side replaces both: a 720 x 540 preview gives 1024 x 768.
    if (width <= 0 || height <= 0) {
        // The preview's shape at the default size.
        const double scale = double(kDefaultPhotoSide) / std::max(m_width, m_height);
        width = std::max(1, static_cast<int>(std::lround(m_width * scale)));
        height = std::max(1, static_cast<int>(std::lround(m_height * scale)));
    }
    // A photo taken before the first update() shows picture 0.
    const int64_t frameNumber = std::max<int64_t>(m_frameNumber, 0);
    const int face = m_face;
    // Captures plain values and calls a static method, so the job does not depend on the camera
    // still existing or staying on this frame.
    return [=](engine::Image& photo) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        draw(pixels.data(), width, height, frameNumber, face);
        return photo.initWithPixels(width, height, true, std::move(pixels));
    };
}

void SyntheticCamera::draw(uint8_t* rgba, int width, int height, int64_t frameNumber, int face) {
    const Look& look = kLooks[face == 0 ? 0 : 1];
    // The view: the centred square of side s; (u, v) in 0..1 across it, v from the top.
    const double s = std::min(width, height);
    // A 400 x 300 picture has s = 300, ox = 50 and oy = 0.
    const double ox = (width - s) / 2, oy = (height - s) / 2;

    for (int y = 0; y < height; ++y) {
        // In a tall picture the rows above and below the square keep the end colours.
        const double v = std::clamp((y + 0.5 - oy) / s, 0.0, 1.0);
        uint8_t rgb[3];
        for (int k = 0; k < 3; ++k)
            rgb[k] = static_cast<uint8_t>(look.top[k] + (look.bottom[k] - look.top[k]) * v + 0.5);
        const uint32_t colour = packed(rgb);
        uint32_t* row = reinterpret_cast<uint32_t*>(rgba + static_cast<size_t>(y) * width * 4);
        std::fill(row, row + width, colour);
    }

    // Taking the remainder first keeps the angle within one turn. Frame 30 is a quarter turn,
    // which puts face 0's ball at the top, since y grows downwards and the sine is subtracted.
    const double angle = look.turn * 2 * kPi * double(frameNumber % kBallPeriod) / kBallPeriod;
    const double cx = ox + s * (0.5 + 0.28 * std::cos(angle));
    const double cy = oy + s * (0.5 - 0.28 * std::sin(angle));
    const double r = s * 0.1;
    fill(rgba, width, height, cx - r, cy - r, cx + r, cy + r, packed(look.ball),
         [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });

    // The + 1 keeps the bar from being empty: it runs from 1/60 to 60/60, and frame 29 gives one
    // half.
    const double grown = double(frameNumber % kBarPeriod + 1) / kBarPeriod;
    fill(rgba, width, height, ox + s * 0.05, oy + s * 0.9, ox + s * (0.05 + 0.9 * grown),
         oy + s * 0.95, packed(look.bar), [](double, double) { return true; });
}

} // namespace desktop
