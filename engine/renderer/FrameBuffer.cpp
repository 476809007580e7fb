/*
 * Creates an offscreen framebuffer, redirects drawing into its texture and copies framebuffer
 * pixels back into an image. init() must succeed before begin(), which saves the current target
 * and drawing state in members; end() restores them from there. Nested targets therefore have to
 * end in the reverse order of their begins. The renderer is flushed before the framebuffer binding
 * changes, so that pending drawing goes to the target it was meant for.
 */
#include "engine/renderer/FrameBuffer.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <cstring>
#include <vector>

namespace engine {

// Ending an active target first puts the previous framebuffer back before this one is deleted. A
// zero name means there is nothing to delete, either because init() did not succeed or because the
// objects were abandoned.
FrameBuffer::~FrameBuffer() {
    if (m_active)
        end();
    if (m_depthStencil != 0)
        glDeleteRenderbuffers(1, &m_depthStencil);
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
}

bool FrameBuffer::init(int width, int height) {
    // m_framebuffer is set only at the end of a successful init(), so a failed call may be
    // repeated, and an abandoned target can be initialised again.
    ENGINE_FAIL_IF(m_framebuffer != 0, false, "render target: init called twice");
    ENGINE_FAIL_IF(width <= 0 || height <= 0, false, "render target: bad size %d x %d", width,
                   height);
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    ENGINE_FAIL_IF(width > maxRenderbuffer || height > maxRenderbuffer, false,
                   "render target: %d x %d is larger than the GL limit %d", width, height,
                   maxRenderbuffer);

    auto texture = makeRef<Texture2D>();
    if (!texture->initEmpty(width, height))
        return false; // logged by the texture

    Renderer::getInstance().flush();
    GLint previous = 0;
    // Remembered so that creating a target while another one is being drawn into does not redirect
    // that drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0, depthStencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->glName(),
                           0);
    // One packed renderbuffer serves both tests, so it is attached at both points.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is examined, so the failure path leaves the binding as it was
    // too.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteRenderbuffers(1, &depthStencil);
        glDeleteFramebuffers(1, &framebuffer);
        ENGINE_FAIL_IF(true, false,
                       "render target: %d x %d framebuffer incomplete (status 0x%x; is "
                       "GL_OES_packed_depth_stencil there?)",
                       width, height, status);
    }
    // The members change only from here on; an earlier failure leaves the target invalid and the
    // local reference releases the texture.
    m_texture = texture;
    m_framebuffer = framebuffer;
    m_depthStencil = depthStencil;
    m_width = width;
    m_height = height;
    return true;
}

void FrameBuffer::begin(const AffineTransform* projection) {
    ENGINE_FAIL_IF(!isValid(), , "render target: begin on a target that failed to initialise");
    ENGINE_FAIL_IF(m_active, , "render target: begin while already drawing into it");
    Renderer& renderer = Renderer::getInstance();
    renderer.flush();
    renderer.noteStateChange();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
    renderer.getViewport(m_previousViewport);
    m_previousProjection = renderer.getProjection();
    m_previousScissor = renderer.isScissorEnabled();
    m_previousStencil = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    if (m_previousScissor)
        renderer.setScissorEnabled(false);
    if (m_previousStencil)
        glDisable(GL_STENCIL_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    renderer.setViewport(0, 0, m_width, m_height);
    renderer.setProjection(projection ? *projection
                                      : Renderer::orthographic(static_cast<float>(m_width),
                                                               static_cast<float>(m_height)));
    m_active = true;
}

void FrameBuffer::beginWithClear(Color4F color) {
    begin();
    // begin() returns nothing, so m_active tells whether the target can be cleared. If it was
    // already active, begin() refuses, the state saved earlier survives and the clear still
    // happens.
    if (m_active)
        Renderer::getInstance().clear(color);
}

void FrameBuffer::end() {
    ENGINE_FAIL_IF(!m_active, , "render target: end without begin");
    Renderer& renderer = Renderer::getInstance();
    renderer.flush();
    renderer.noteStateChange();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
    renderer.setViewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2],
                         m_previousViewport[3]);
    renderer.setProjection(m_previousProjection);
    renderer.setScissorEnabled(m_previousScissor);
    if (m_previousStencil)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    m_active = false;
}

void FrameBuffer::clear(Color4F color) {
    if (m_active) {
        Renderer::getInstance().clear(color);
        return;
    }
    beginWithClear(color);
    // An invalid target never became active; skipping end() avoids a second logged error.
    if (m_active)
        end();
}

void FrameBuffer::abandonGLObjects() {
    if (m_texture)
        m_texture->releaseGLObject();
    m_framebuffer = 0;
    m_depthStencil = 0;
    // With this reset the destructor does not call end(), which would bind a framebuffer name
    // saved from the lost context.
    m_active = false;
}

bool FrameBuffer::readPixels(Image& out) const {
    ENGINE_FAIL_IF(!isValid(), false, "render target: readPixels on an invalid target");
    Renderer::getInstance().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    const bool ok = readFramebufferPixels(0, 0, m_width, m_height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

bool readFramebufferPixels(int x, int y, int width, int height, Image& out) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0, false, "read pixels: bad size %d x %d", width,
                   height);
    Renderer::getInstance().flush();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * height);
    // GL keeps errors until they are read; older ones are discarded here so that the check below
    // reports only glReadPixels.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows must be packed without padding to match rowBytes. With an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const GLenum error = glGetError();
    ENGINE_FAIL_IF(error != GL_NO_ERROR, false, "read pixels: glReadPixels failed (GL error 0x%x)",
                   error);
    // GL returns the bottom row first; images are stored top row first.
    std::vector<uint8_t> upright(bottomUp.size());
    // For a 2 x 3 image rowBytes is 8, so row 0 is copied from offset (3 - 1 - 0) * 8 = 16, the
    // last row read.
    for (int row = 0; row < height; ++row)
        std::memcpy(&upright[row * rowBytes], &bottomUp[(height - 1 - row) * rowBytes], rowBytes);
    return out.initWithPixels(width, height, true, std::move(upright), true);
}

} // namespace engine
