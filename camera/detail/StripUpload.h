// A picture uploaded into a new texture a strip a frame, so that no frame carries the whole
// upload (the frozen preview's copy: hundreds of rows of the preview's width). Render thread
// only (GL).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"

namespace camera_detail {

class StripUpload {
public:
    enum class Progress { Working, Done, Failed };

    // Takes the premultiplied RGBA picture and makes the texture's storage; false (logged)
    // when there is no such picture or GL refuses.
    bool start(engine::Image picture, int strips);
    // Uploads the next strip: Done once every row is up (the picture's memory then goes),
    // Failed when GL refused or nothing was started.
    Progress step();
    // The texture, whole once step() said Done.
    engine::Texture2D* texture() const { return m_texture.get(); }

private:
    engine::Image m_picture;
    engine::RefPtr<engine::Texture2D> m_texture;
    int m_height = 0;
    int m_stripRows = 0;
    int m_rowsUp = 0;
};

} // namespace camera_detail
