/*
 * Decodes one picture file into RGBA bytes and serves them both as the live preview and as the
 * source of photos. The pixels stay as they are after construction, so frame() lends them while
 * photoJob() shares their ownership.
 */
#include "desktop/runtime/StillCamera.h"

#include "desktop/native/detail/CoverScale.h"
#include "engine/base/Log.h"

namespace desktop {

std::unique_ptr<StillCamera> StillCamera::open(const std::string& path) {
    engine::Image image;
    if (!image.initWithFile(path)) {
        engine::logPrint(engine::LogPriority::Warn, "DesktopCamera",
                         "%s is not a picture the camera can show (%s)", path.c_str(),
                         engine::imageErrorName(image.lastError()));
        return nullptr;
    }
    std::vector<uint8_t> rgba;
    if (image.hasAlpha()) {
        rgba = std::move(image.pixels());
    } else {
        const std::vector<uint8_t>& rgb = image.pixels();
        // Without alpha a pixel is three bytes, so 12 bytes (four pixels) grow to 16, each pixel
        // made opaque below.
        rgba.resize(rgb.size() / 3 * 4);
        for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
            rgba[j] = rgb[i];
            rgba[j + 1] = rgb[i + 1];
            rgba[j + 2] = rgb[i + 2];
            rgba[j + 3] = 255;
        }
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<StillCamera>(
        new StillCamera(path, image.width(), image.height(), std::move(rgba)));
}

StillCamera::StillCamera(std::string path, int width, int height, std::vector<uint8_t> rgba)
    : m_path(std::move(path)), m_width(width), m_height(height),
      m_rgba(std::make_shared<const std::vector<uint8_t>>(std::move(rgba))) {}

std::string StillCamera::describe() const {
    return "still picture " + m_path;
}

bool StillCamera::update(double now) {
    (void)now;
    // Reports a new picture on the first call only, as the preview has nothing to redraw
    // afterwards.
    const bool first = !m_shown;
    m_shown = true;
    return first;
}

CameraFrame StillCamera::frame() const {
    // The pointer is borrowed from m_rgba and must not outlive that buffer.
    return {m_rgba->data(), m_width, m_height};
}

CameraPhotoJob StillCamera::photoJob(int width, int height) const {
    return detail::pictureAsPhoto(m_rgba, m_width, m_height, width, height);
}

} // namespace desktop
