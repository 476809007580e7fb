// StreamTexture: a texture whose picture is replaced frame after frame (a video, a camera
// preview). A picture of the size already held goes into the same GL texture
// (glTexSubImage2D: no allocation, no new GL object); a new size makes a new texture. A
// failure is logged once until reset(). Render thread, a GL context current.
#pragma once

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cstdint>

namespace desktop::detail {

class StreamTexture {
public:
    // `rgba`: opaque RGBA8 rows, top first. False when no texture could be made.
    bool upload(const uint8_t* rgba, int width, int height, const char* logTag) {
        if (!m_texture || m_texture->pixelsWide() != width || m_texture->pixelsHigh() != height) {
            m_texture = engine::makeRef<engine::Texture2D>();
            if (!m_texture->initWithRgbaPixels(rgba, width, height, true)) {
                m_texture = nullptr;
                if (!m_failed)
                    engine::logPrint(engine::LogPriority::Error, logTag,
                                     "cannot make the %d x %d frame texture (is a GL context "
                                     "current?)",
                                     width, height);
                m_failed = true;
                return false;
            }
            return true;
        }
        // Quads already submitted show the old picture: they are drawn first.
        engine::Renderer& renderer = engine::Renderer::getInstance();
        renderer.flush();
        renderer.bindTexture(m_texture->glName());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return true;
    }

    engine::Texture2D* texture() const { return m_texture.get(); }

    void reset() {
        m_texture = nullptr;
        m_failed = false;
    }

private:
    engine::RefPtr<engine::Texture2D> m_texture;
    bool m_failed = false;
};

} // namespace desktop::detail
