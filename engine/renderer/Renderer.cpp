/*
 * Turns submitted quads into as few GL draws as the order of submission allows. A draw call picks
 * its program, lets beginBatch flush the pending batch if the new key differs, stores references
 * to the program and texture, and appends transformed vertices to m_vertices. Nothing reaches GL
 * as geometry until flush, which binds the program, its uniforms, textures, blend and vertex
 * layout, then uploads and draws. The setters for projection, viewport, scissor and fill flush
 * before they store a new value that would affect pending quads. The m_bound fields mirror what GL
 * holds, so a context switch or a foreign GL call needs invalidateStateCache.
 */
#include "engine/renderer/Renderer.h"

#include "engine/base/Log.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// Marks the GL blend state as not known. It has to equal the initial value of m_boundBlend in the
// header: otherwise the first applyBlend would take that value for an enabled blend and skip
// glEnable.
constexpr BlendFunc kUnknownBlend{0xffffffffu, 0xffffffffu};

// Writes the `count` quads' corners, transformed by `m`, to `out`: 4 vertices a quad in the
// order bl, br, tl, tr, as the shared index list expects.
inline void transformCorner(const Vertex& v, const AffineTransform& m, Vertex& out) {
    out.x = m.a * v.x + m.c * v.y + m.tx;
    out.y = m.b * v.x + m.d * v.y + m.ty;
    out.color = v.color;
    out.u = v.u;
    out.v = v.v;
}

// `out` needs room for count * 4 vertices. The corner order written here is the one the index list
// in ensureBuffers is built on, so the two must change together.
void transformQuads(const Quad* quads, size_t count, const AffineTransform& m, Vertex* out) {
    if (m == AffineTransform::identity()) { // the common case of quads already in world space
        for (size_t i = 0; i < count; ++i, out += 4) {
            out[0] = quads[i].bl;
            out[1] = quads[i].br;
            out[2] = quads[i].tl;
            out[3] = quads[i].tr;
        }
        return;
    }
    for (size_t i = 0; i < count; ++i, out += 4) {
        transformCorner(quads[i].bl, m, out[0]);
        transformCorner(quads[i].br, m, out[1]);
        transformCorner(quads[i].tl, m, out[2]);
        transformCorner(quads[i].tr, m, out[3]);
    }
}

// Column-major 4×4 form of the 2D affine transform with z = 0 and w = 1.
void toMatrix4(const AffineTransform& t, GLfloat out[16]) {
    // Each group of four is a column, which puts the translation at elements 12 and 13. OpenGL ES
    // 2 does not transpose in glUniformMatrix4fv, so the layout has to be right here.
    const GLfloat m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    std::copy(m, m + 16, out);
}

} // namespace

FillMapping FillMapping::forQuad(const Quad& quad) {
    FillMapping mapping;
    const float width = quad.tr.x - quad.bl.x;
    const float height = quad.tr.y - quad.bl.y;
    if (width == 0 || height == 0)
        return mapping; // a degenerate quad shows one texel at most: any mapping will do
    mapping.scaleU = (quad.tr.u - quad.bl.u) / width;
    mapping.scaleV = (quad.tr.v - quad.bl.v) / height;
    mapping.offsetU = quad.bl.u - quad.bl.x * mapping.scaleU;
    mapping.offsetV = quad.bl.v - quad.bl.y * mapping.scaleV;
    return mapping;
}

Renderer& Renderer::getInstance() {
    static Renderer* const s_renderer = new Renderer(); // used by textures released at exit
    return *s_renderer;
}

// --- model-view -----------------------------------------------------------------------

void Renderer::pushMatrix() {
    m_matrixStack.push_back(m_modelView);
}

// An unmatched pop is logged and leaves the current matrix as it was.
void Renderer::popMatrix() {
    ENGINE_FAIL_IF(m_matrixStack.empty(), , "renderer: popMatrix without pushMatrix");
    m_modelView = m_matrixStack.back();
    m_matrixStack.pop_back();
}

void Renderer::multMatrix(const AffineTransform& nodeToParent) {
    m_modelView = nodeToParent.then(m_modelView);
}

void Renderer::loadMatrix(const AffineTransform& matrix) {
    m_modelView = matrix;
}

// --- projection and viewport ----------------------------------------------------------

void Renderer::setProjection(const AffineTransform& pointsToClip) {
    if (pointsToClip == m_projection)
        return;
    // Vertices are stored before projection, and flush reads m_projection, so the pending batch
    // has to be drawn before the new value replaces the old one.
    if (!m_vertices.empty()) {
        flush();
        ++m_stats.stateChanges;
    }
    m_projection = pointsToClip;
}

AffineTransform Renderer::orthographic(float width, float height) {
    if (width <= 0 || height <= 0)
        return AffineTransform::identity();
    // Scales the target to two clip units and moves its origin to -1. For a width of 800, x = 0
    // gives -1, x = 400 gives 0 and x = 800 gives 1. A width or height of zero or less was turned
    // away above, so there is no division by zero.
    return {2.0f / width, 0, 0, 2.0f / height, -1.0f, -1.0f};
}

void Renderer::setViewport(int x, int y, int width, int height) {
    const bool changed = x != m_viewport[0] || y != m_viewport[1] || width != m_viewport[2] ||
                         height != m_viewport[3];
    if (changed && !m_vertices.empty()) {
        flush();
        ++m_stats.stateChanges;
    }
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    // Issued even when the values match the stored ones: the viewport is state of the GL context,
    // and m_viewport may describe a context that is no longer current.
    glViewport(x, y, width, height);
}

void Renderer::getViewport(int out[4]) const {
    std::copy(m_viewport, m_viewport + 4, out);
}

// --- drawing --------------------------------------------------------------------------

void Renderer::beginBatch(const BatchKey& key) {
    // The key holds a bare program pointer, which is only worth comparing while m_batchProgram
    // keeps that program alive. After a flush the reference is empty, so the key is stored anew
    // even if it looks the same.
    if (m_batchProgram && key == m_batchKey)
        return;
    if (!m_vertices.empty()) {
        flush();
        ++m_stats.stateChanges;
    }
    m_batchKey = key;
}

void Renderer::appendQuads(const Quad* quads, size_t count) {
    const size_t first = m_vertices.size();
    // With a capacity of 8 vertices, all in use, one more quad needs 12 and reserves 16. flush
    // clears the vector but keeps its capacity, so later batches of similar size need no
    // allocation.
    if (m_vertices.capacity() < first + count * 4) // grow geometrically
        m_vertices.reserve(std::max(m_vertices.capacity() * 2, first + count * 4));
    m_vertices.resize(first + count * 4);
    // The matrix is applied at submission, so the caller may change or pop it straight afterwards
    // without moving these quads.
    transformQuads(quads, count, m_modelView, m_vertices.data() + first);
    m_stats.quads += static_cast<unsigned>(count);
}

void Renderer::drawQuads(Texture2D* texture, ShaderProgram* program, BlendFunc blend,
                         const Quad* quads, size_t count) {
    if (count == 0)
        return;
    ENGINE_FAIL_IF(!quads, , "renderer: drawQuads without quads");
    ENGINE_FAIL_IF(!texture || texture->glName() == 0, ,
                   "renderer: drawQuads without a texture (did the image load?)");
    if (!program)
        program = ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColor);
    ENGINE_FAIL_IF(!program, , "renderer: no textured program");
    // Checked before beginBatch, so a rejected call leaves the pending batch untouched.
    ENGINE_FAIL_IF(program->fillMappingLocation() >= 0 && !m_fillTexture, ,
                   "renderer: coverage-fill quads without a fill (call setCoverageFill first)");
    // The alpha reference is part of the key because it is a uniform: quads with different
    // references cannot share a draw call even if the texture and program match.
    beginBatch({texture->glName(), program, blend, program->alphaReference()});
    if (m_batchProgram.get() != program)
        m_batchProgram = program;
    if (m_batchTexture.get() != texture)
        m_batchTexture = texture;
    appendQuads(quads, count);
}

void Renderer::drawColorQuad(const Vec2 corners[4], const Color4B colors[4], BlendFunc blend) {
    ShaderProgram* program = ShaderCache::getInstance().getProgram(ShaderKind::PositionColor);
    ENGINE_FAIL_IF(!program, , "renderer: no colour program");
    // Texture 0 stands for no texture and makes flush skip the texture bind. It also keeps these
    // quads out of a textured batch, since drawQuads refuses a texture whose name is 0.
    beginBatch({0, program, blend, 0.0f});
    if (m_batchProgram.get() != program)
        m_batchProgram = program;
    m_batchTexture.reset();
    Quad quad;
    // Pairs the caller's corner order with the quad's fields; the texture coordinates keep their
    // default of 0.
    Vertex* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        vertices[i]->x = corners[i].x;
        vertices[i]->y = corners[i].y;
        vertices[i]->color = colors[i];
    }
    appendQuads(&quad, 1);
}

void Renderer::drawSolidRect(const Rect& rect, Color4B color, BlendFunc blend) {
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    const Color4B colors[4] = {color, color, color, color};
    drawColorQuad(corners, colors, blend);
}

// Creates whichever buffer is missing, and needs a current GL context. flush calls it, so buffers
// are made with the first batch that is drawn. Zeroed names, as releaseGLObjects leaves them, make
// it build new ones.
bool Renderer::ensureBuffers() {
    if (m_vertexBuffer != 0 && m_indexBuffer != 0)
        return true;
    if (m_vertexBuffer == 0)
        glGenBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer == 0) {
        glGenBuffers(1, &m_indexBuffer);
        // One shared index list: quad i uses vertices 4i..4i+3 as (bl, br, tl) and (tr, tl, br).
        std::vector<GLushort> indices(maxQuadsPerDraw * 6);
        // Quad 1 has base 4 and gets 4, 5, 6 and 7, 6, 5. The last quad, 16382, has base 65528 and
        // its highest index is 65531, which still fits GLushort.
        for (size_t i = 0; i < maxQuadsPerDraw; ++i) {
            const auto base = static_cast<GLushort>(i * 4);
            GLushort* q = &indices[i * 6];
            q[0] = base;
            q[1] = static_cast<GLushort>(base + 1);
            q[2] = static_cast<GLushort>(base + 2);
            q[3] = static_cast<GLushort>(base + 3);
            q[4] = static_cast<GLushort>(base + 2);
            q[5] = static_cast<GLushort>(base + 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        // The attribute pointers have to be set again for the new buffers.
        m_vertexLayoutBound = false;
    }
    ENGINE_FAIL_IF(m_vertexBuffer == 0 || m_indexBuffer == 0, false,
                   "renderer: cannot create vertex buffers (is a GL context current?)");
    return true;
}

void Renderer::bindVertexLayout() {
    if (m_vertexLayoutBound)
        return;
    // The vertex buffer must be bound before the pointers are set, because glVertexAttribPointer
    // records the buffer bound at that moment and reads its last argument as an offset into it.
    // The binding is left in place for the glBufferData calls in flush.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(ShaderProgram::AttribPosition);
    glVertexAttribPointer(ShaderProgram::AttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(ShaderProgram::AttribColor);
    // GL_TRUE normalises the bytes, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(ShaderProgram::AttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(ShaderProgram::AttribTexCoord);
    glVertexAttribPointer(ShaderProgram::AttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    m_vertexLayoutBound = true;
}

void Renderer::applyBlend(BlendFunc blend) {
    if (blend == m_boundBlend)
        return;
    const bool wasKnown = m_boundBlend != kUnknownBlend;
    // From an unknown state GL blending may be off, so it counts as not enabled and glEnable is
    // called. Going from one enabled blend to another needs glBlendFunc alone.
    const bool wasEnabled = wasKnown && m_boundBlend != BlendFunc::disabled();
    ++m_stats.glStateCalls;
    if (blend == BlendFunc::disabled()) {
        glDisable(GL_BLEND);
    } else {
        if (!wasEnabled)
            glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }
    m_boundBlend = blend;
}

// The program must already be in use, since glUniform calls write to the current program. A
// location below 0 means the program has no such uniform, and that step is skipped.
void Renderer::applyUniforms(ShaderProgram* program, float alphaReference) {
    // Creates an empty record for a program not seen since the last invalidation. Its Set flags
    // force the first upload even when the wanted value equals the record's default, such as an
    // alpha reference of 0.
    ProgramUniforms& uniforms = m_programUniforms[program->glProgram()];
    if (program->projectionLocation() >= 0 &&
        (!uniforms.projectionSet || !(uniforms.projection == m_projection))) {
        GLfloat matrix[16];
        toMatrix4(m_projection, matrix);
        glUniformMatrix4fv(program->projectionLocation(), 1, GL_FALSE, matrix);
        ++m_stats.glStateCalls;
        uniforms.projection = m_projection;
        uniforms.projectionSet = true;
    }
    if (program->alphaReferenceLocation() >= 0 &&
        (!uniforms.alphaReferenceSet || uniforms.alphaReference != alphaReference)) {
        glUniform1f(program->alphaReferenceLocation(), alphaReference);
        ++m_stats.glStateCalls;
        uniforms.alphaReference = alphaReference;
        uniforms.alphaReferenceSet = true;
    }
    if (program->fillMappingLocation() >= 0 &&
        (!uniforms.fillMappingSet || !(uniforms.fillMapping == m_fillMapping))) {
        glUniform4f(program->fillMappingLocation(), m_fillMapping.scaleU, m_fillMapping.scaleV,
                    m_fillMapping.offsetU, m_fillMapping.offsetV);
        ++m_stats.glStateCalls;
        uniforms.fillMapping = m_fillMapping;
        uniforms.fillMappingSet = true;
    }
}

void Renderer::bindFillTexture(unsigned glTexture) {
    if (glTexture == m_boundFillTexture)
        return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // Unit 0 must be active again, because bindTexture binds to whichever unit is active and does
    // not select one.
    glActiveTexture(GL_TEXTURE0);
    m_boundFillTexture = glTexture;
    ++m_stats.glStateCalls;
}

void Renderer::setCoverageFill(Texture2D* texture, const FillMapping& mapping) {
    if (texture == m_fillTexture.get() && mapping == m_fillMapping)
        return;
    // Only a pending batch whose program reads the fill depends on the old one; other batches can
    // go on growing.
    if (!m_vertices.empty() && m_batchProgram && m_batchProgram->fillMappingLocation() >= 0) {
        flush();
        ++m_stats.stateChanges;
    }
    m_fillTexture = texture;
    m_fillMapping = mapping;
}

void Renderer::flush() {
    if (m_vertices.empty())
        return;
    ShaderProgram* program = m_batchProgram.get();
    if (!program || program->glProgram() == 0 || !ensureBuffers()) {
        // The vertices are dropped along with the references, so a batch that cannot be drawn is
        // not tried again by the next flush.
        m_vertices.clear();
        m_batchProgram.reset();
        m_batchTexture.reset();
        ENGINE_FAIL_IF(true, , "renderer: batch dropped: no usable program or buffers");
    }
    useProgram(program->glProgram());
    applyUniforms(program, m_batchKey.alphaReference);
    if (m_batchKey.texture != 0)
        bindTexture(m_batchKey.texture);
    if (program->fillMappingLocation() >= 0 && m_fillTexture)
        bindFillTexture(m_fillTexture->glName());
    applyBlend(m_batchKey.blend);
    bindVertexLayout();

    const size_t quadCount = m_vertices.size() / 4;
    // Each part is uploaded to the start of the buffer, so the same indices serve it from 0. For
    // example, 20000 quads are drawn as 16383 and then 3617.
    for (size_t first = 0; first < quadCount; first += maxQuadsPerDraw) {
        const size_t count = std::min(maxQuadsPerDraw, quadCount - first);
        // A fresh data store per draw (orphaning): the driver need not wait for the GPU to
        // finish with the previous batch's vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex)),
                     &m_vertices[first * 4], GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_stats.drawCalls;
    }
    m_vertices.clear();
    m_batchProgram.reset();
    m_batchTexture.reset();
}

void Renderer::clear(Color4F color, bool clearDepthAndStencil) {
    // Quads submitted before the clear must reach the target first, or they would appear on top of
    // it.
    flush();
    glClearColor(color.r, color.g, color.b, color.a);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (clearDepthAndStencil) {
        glClearDepthf(1.0f);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// --- scissor --------------------------------------------------------------------------

void Renderer::setScissorEnabled(bool enabled) {
    if (!m_vertices.empty() && enabled != m_scissorEnabled) {
        flush();
        ++m_stats.stateChanges;
    }
    m_scissorEnabled = enabled;
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void Renderer::setScissorBox(int x, int y, int width, int height) {
    const bool changed = x != m_scissorBox[0] || y != m_scissorBox[1] || width != m_scissorBox[2] ||
                         height != m_scissorBox[3];
    // While the scissor test is off the box has no effect on pending quads, so they need no flush.
    if (changed && m_scissorEnabled && !m_vertices.empty()) {
        flush();
        ++m_stats.stateChanges;
    }
    m_scissorBox[0] = x;
    m_scissorBox[1] = y;
    // glScissor rejects negative sizes with an error; clamped to 0, the box is empty and clips
    // everything.
    m_scissorBox[2] = std::max(width, 0);
    m_scissorBox[3] = std::max(height, 0);
    glScissor(x, y, m_scissorBox[2], m_scissorBox[3]);
}

void Renderer::getScissorBox(int out[4]) const {
    std::copy(m_scissorBox, m_scissorBox + 4, out);
}

// --- state cache ----------------------------------------------------------------------

void Renderer::useProgram(unsigned glProgram) {
    if (glProgram == m_boundProgram)
        return;
    glUseProgram(glProgram);
    m_boundProgram = glProgram;
    ++m_stats.glStateCalls;
}

void Renderer::bindTexture(unsigned glTexture) {
    if (glTexture == m_boundTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, glTexture);
    m_boundTexture = glTexture;
    ++m_stats.glStateCalls;
}

// Erasing the uniform record matters as much as clearing the binding: a new program given the same
// name would otherwise be taken to hold the old one's values.
void Renderer::forgetProgram(unsigned glProgram) {
    if (m_boundProgram == glProgram)
        m_boundProgram = 0;
    m_programUniforms.erase(glProgram);
}

void Renderer::forgetTexture(unsigned glTexture) {
    if (m_boundTexture == glTexture)
        m_boundTexture = 0;
    if (m_boundFillTexture == glTexture)
        m_boundFillTexture = 0;
}

// Resets only what is remembered and makes no GL call, so the next flush binds and uploads afresh.
// Pending vertices, the viewport and the scissor values are kept; call flush first if the pending
// batch belongs to the old context.
void Renderer::invalidateStateCache() {
    m_boundProgram = 0;
    m_boundTexture = 0;
    m_boundFillTexture = 0;
    m_boundBlend = kUnknownBlend;
    m_vertexLayoutBound = false;
    m_programUniforms.clear();
}

// Pending quads are discarded rather than drawn. The buffer names are zeroed without
// glDeleteBuffers, since in a new context the same numbers could name other objects.
void Renderer::releaseGLObjects() {
    m_vertices.clear();
    m_batchProgram.reset();
    m_batchTexture.reset();
    m_fillTexture.reset();
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    invalidateStateCache();
}

} // namespace engine
