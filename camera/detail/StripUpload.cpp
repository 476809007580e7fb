/*
 * Spreads a texture upload over several calls: start() checks the picture, allocates an empty
 * texture and fixes the strip height, then each step() sends one strip until all rows are up.
 * m_texture doubles as the state flag: while it is null, after a refused start or a failed update,
 * step() answers Failed.
 */
#include "camera/detail/StripUpload.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace camera_detail {

bool StripUpload::start(engine::Image picture, int strips) {
    m_texture.reset();
    m_rowsUp = 0;
    m_height = picture.height();
    if (!picture.hasAlpha() || !picture.isPremultiplied() || m_height <= 0 || strips <= 0) {
        engine::logWrite(engine::LogPriority::Error, "CameraCaptureScene",
                         "a strip upload takes a premultiplied RGBA picture");
        return false;
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initEmpty(picture.width(), m_height)) // logged
        return false;
    m_texture = texture;
    m_picture = std::move(picture);
    // Rounded up so that the strips cover every row: 100 rows in 8 strips give 107 / 8 = 13, so
    // seven strips of 13 and a last one of 9.
    m_stripRows = (m_height + strips - 1) / strips;
    return true;
}

StripUpload::Progress StripUpload::step() {
    if (!m_texture)
        return Progress::Failed;
    if (m_rowsUp == m_height)
        return Progress::Done;
    const int rows = std::min(m_stripRows, m_height - m_rowsUp);
    const size_t stride = static_cast<size_t>(m_picture.width()) * 4;
    if (!m_texture->updateRows(m_picture.pixels().data() + stride * m_rowsUp, m_rowsUp, rows)) {
        m_texture.reset();
        m_picture = engine::Image();
        return Progress::Failed;
    }
    m_rowsUp += rows;
    if (m_rowsUp < m_height)
        return Progress::Working;
    m_picture = engine::Image();
    return Progress::Done;
}

} // namespace camera_detail
