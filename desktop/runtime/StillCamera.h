// StillCamera: a picture file (PNG or JPEG) as the camera (--camera FILE): the preview shows
// the picture, and a photo is the picture, at its own size or cropped around the centre and
// scaled to the photo size asked for. The file is read once, when the camera starts.
#pragma once

#include "desktop/native/CameraSource.h"

#include <memory>
#include <vector>

namespace desktop {

class StillCamera final : public CameraSource {
public:
    // Null (logged) when the file cannot be read as a picture.
    static std::unique_ptr<StillCamera> open(const std::string& path);

    std::string describe() const override;
    bool update(double now) override;
    CameraFrame frame() const override;
    CameraPhotoJob photoJob(int width, int height) const override;

private:
    StillCamera(std::string path, int width, int height, std::vector<uint8_t> rgba);

    std::string m_path;
    int m_width;
    int m_height;
    std::shared_ptr<const std::vector<uint8_t>> m_rgba; // shared with the photo jobs
    bool m_shown = false;
};

} // namespace desktop
