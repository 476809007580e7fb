/*
 * Clips drawing to arbitrary shapes with the stencil buffer, giving each nesting level its own
 * bit. Callers run begin_before_draw_mask, draw the mask shape, run process_before_draw_child,
 * draw the children, then call end. A file-wide layer index links nested masks, and each object
 * holds the GL state to put back, so masks must end in the reverse order of their beginning.
 */
#include "widgets/LumoStencil.h"

#include "engine/base/Types.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

namespace {

// Index of the innermost open mask, -1 when none is open.
int g_currentStencilLayer = -1;

// Every direct GL state change ends the pending batch first, so earlier quads are drawn under
// the state they were submitted under.
void beforeStateChange() {
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.flush();
    renderer.noteStateChange();
}

GLint getInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

LumoStencil::~LumoStencil() {
    end();
}

int LumoStencil::currentStencilLayer() {
    return g_currentStencilLayer;
}

bool LumoStencil::begin_before_draw_mask() {
    m_active = false;
    // When the layers are used up no GL state changes, and m_active stays false, so the later
    // calls do nothing.
    if (g_currentStencilLayer >= kMaxStencilLayers - 1)
        return false;
    const int layer = ++g_currentStencilLayer;
    // For layer 2 the bit is 4, the lower bits are 3 and both together are 7.
    m_layerBit = 1u << layer;
    m_lowerBits = m_layerBit - 1;
    m_layerAndLower = m_layerBit | m_lowerBits;

    beforeStateChange();
    m_savedWriteMask = getInteger(GL_STENCIL_WRITEMASK);
    m_savedStencilTest = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    m_savedFunc = getInteger(GL_STENCIL_FUNC);
    m_savedRef = getInteger(GL_STENCIL_REF);
    m_savedValueMask = getInteger(GL_STENCIL_VALUE_MASK);
    m_savedFail = getInteger(GL_STENCIL_FAIL);
    m_savedDepthFail = getInteger(GL_STENCIL_PASS_DEPTH_FAIL);
    m_savedDepthPass = getInteger(GL_STENCIL_PASS_DEPTH_PASS);
    if (!m_savedStencilTest)
        glEnable(GL_STENCIL_TEST);
    // Limits writes to this layer's bit, so the clear and the mask shape leave enclosing masks
    // intact.
    glStencilMask(m_layerBit);

    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    m_savedDepthWrite = depthWrite == GL_TRUE;
    if (m_savedDepthWrite)
        glDepthMask(GL_FALSE);

    // Clear this layer's bit everywhere: every fragment fails and writes zero into the bit.
    glStencilFunc(GL_NEVER, static_cast<GLint>(m_layerBit), m_layerBit);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // From now on whatever is drawn sets the bit where it would have drawn, and shows nothing.
    beforeStateChange();
    // GL_NEVER is still set, so every fragment takes the fail action, which now writes the
    // reference value, m_layerBit.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    m_active = true;
    return true;
}

void LumoStencil::process_before_draw_child() {
    if (!m_active)
        return;
    // The flush draws the queued mask shape while GL_REPLACE is still in force.
    beforeStateChange();
    if (m_savedDepthWrite)
        glDepthMask(GL_TRUE);
    // A child pixel needs its own bit and all lower ones: at layer 2, (stencil & 7) == 7, the
    // overlap of three masks.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(m_layerAndLower), m_layerAndLower);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void LumoStencil::end() {
    if (!m_active)
        return;
    beforeStateChange();
    glStencilFunc(static_cast<GLenum>(m_savedFunc), m_savedRef,
                  static_cast<GLuint>(m_savedValueMask));
    glStencilOp(static_cast<GLenum>(m_savedFail), static_cast<GLenum>(m_savedDepthFail),
                static_cast<GLenum>(m_savedDepthPass));
    glStencilMask(static_cast<GLuint>(m_savedWriteMask));
    if (!m_savedStencilTest)
        glDisable(GL_STENCIL_TEST);
    // A mask that drew no children still gives its depth-write flag back.
    if (m_savedDepthWrite)
        glDepthMask(GL_TRUE);
    --g_currentStencilLayer;
    // Makes the destructor's call to end() harmless after an explicit one.
    m_active = false;
}

void LumoStencil::drawFullScreenQuadClearStencil() {
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.flush();
    const engine::AffineTransform projection = renderer.getProjection();
    // With both matrices at identity, the rectangle from -1 to 1 spans the whole viewport.
    renderer.setProjection(engine::AffineTransform::identity());
    renderer.pushMatrix();
    renderer.loadMatrix(engine::AffineTransform::identity());
    renderer.drawSolidRect(engine::Rect(-1, -1, 2, 2), engine::Color4B{255, 255, 255, 255},
                           engine::BlendFunc::alphaPremultiplied());
    // Must come before the matrices are restored, or the queued quad could be drawn under the
    // wrong projection.
    renderer.flush();
    renderer.popMatrix();
    renderer.setProjection(projection);
}

LumoStencil::OffscreenScope::OffscreenScope() : m_savedLayer(g_currentStencilLayer) {
    // Masks begun inside the scope number from bit 0 again and do not test the outer masks' bits.
    g_currentStencilLayer = -1;
}

LumoStencil::OffscreenScope::~OffscreenScope() {
    g_currentStencilLayer = m_savedLayer;
}
