// Renderer: the engine's only path to the GL draw calls.
//
// Nodes submit quads in their own space; the renderer transforms them on the CPU by the
// current model-view matrix and appends them to a batch. Consecutive quads that share
// texture, program (with its alpha reference) and blend function become one draw call. Any
// other GL state change (stencil, scissor, render target, projection, a direct GL call by a
// clip node) must be preceded by flush(), so that batches and those passes stay in order:
// the renderer's own setters flush for you. A clip node that changes stencil state itself
// calls flush() first and noteStateChange() for the statistics.
//
// Batches are drawn with one glDrawElements call each over a shared 16-bit index buffer
// (larger batches are split every maxQuadsPerDraw quads), the vertices streamed into one
// orphaned vertex buffer. A small GL state cache (bound program, texture, blend function and
// each program's projection and alpha-reference uniforms) skips redundant GL calls.
// BlendFunc::disabled() (one, zero) switches GL blending off.
//
// Quads of the coverage-fill program (ShaderKind::CoverageFill) take their colour from a
// second texture, the fill, bound to texture unit 1 and sampled where each fragment lies on
// the target: setCoverageFill() names it and its mapping, and flushes when either changes, so
// quads keep the fill that was set when they were submitted.
//
// Render thread only. One process-wide instance; it needs a current GL context from the
// first draw on.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;
class ShaderProgram;

struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// Corners of a textured quad: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// Where a coverage-fill quad reads its fill: at the target point (x, y) the fill texture's
// coordinates are (x * scaleU + offsetU, y * scaleV + offsetV).
struct FillMapping {
    float scaleU = 0, scaleV = 0, offsetU = 0, offsetV = 0;
    // The mapping that shows the fill as `quad` (axis-aligned, corners in target points)
    // would show its texture.
    static FillMapping forQuad(const Quad& quad);
    bool operator==(const FillMapping& o) const {
        return scaleU == o.scaleU && scaleV == o.scaleV && offsetU == o.offsetU &&
               offsetV == o.offsetV;
    }
};

struct RenderStats {
    unsigned drawCalls = 0;    // glDrawElements / glDrawArrays calls
    unsigned stateChanges = 0; // texture, program, blend, alpha reference, stencil, scissor,
                               // render target or projection changes that ended a batch
    unsigned quads = 0;        // quads submitted
    unsigned glStateCalls = 0; // program, texture, blend and uniform calls that reached GL
                               // (the state cache skips the redundant ones)
};

class Renderer {
public:
    static Renderer& getInstance();

    // --- model-view stack (node visits push, apply their transform, pop) ---
    void pushMatrix();
    void popMatrix();
    // current = transform, then current (the node's transform is applied in its parent's space)
    void multMatrix(const AffineTransform& nodeToParent);
    void loadMatrix(const AffineTransform& matrix);
    const AffineTransform& getModelView() const { return m_modelView; }

    // --- projection and viewport (both flush when they change) ---
    // Maps design points to clip space; the director sets an orthographic one per frame.
    void setProjection(const AffineTransform& pointsToClip);
    const AffineTransform& getProjection() const { return m_projection; }
    // An orthographic projection for a target of width × height points, origin bottom-left.
    static AffineTransform orthographic(float width, float height);
    void setViewport(int x, int y, int width, int height);
    void getViewport(int out[4]) const;

    // --- drawing ---
    // Quads in the current model-view space. `program` is a textured program (nullptr: the
    // plain textured one); its alpha reference is read now, so later changes do not affect
    // these quads. Texture coordinates: v = 0 is the top row of an image texture. A null or
    // empty texture is logged and nothing is drawn.
    void drawQuads(Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Quad* quads,
                   size_t count);
    // An untextured quad with per-corner colours (bl, br, tl, tr), plain colour program.
    void drawColorQuad(const Vec2 corners[4], const Color4B colors[4], BlendFunc blend);
    // A solid rectangle in the current model-view space.
    void drawSolidRect(const Rect& rect, Color4B color, BlendFunc blend);

    // Draws the pending batch now. Call before changing GL state directly.
    void flush();
    void clear(Color4F color, bool clearDepthAndStencil = true);

    // --- scissor (in framebuffer pixels; the director converts from design points) ---
    void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const { return m_scissorEnabled; }
    void setScissorBox(int x, int y, int width, int height);
    void getScissorBox(int out[4]) const;

    // --- the fill of coverage-fill quads (texture unit 1; flushes when it changes) ---
    // The renderer keeps the texture until another one (or nullptr) is set. Coverage-fill
    // quads submitted while no fill is set are logged and dropped.
    void setCoverageFill(Texture2D* texture, const FillMapping& mapping);

    // --- statistics, reset by the director at the start of each frame ---
    const RenderStats& stats() const { return m_stats; }
    void resetStats() { m_stats = {}; }
    // Counts a state change made outside the renderer (stencil passes, render targets).
    void noteStateChange() { ++m_stats.stateChanges; }

    // Forgets every cached GL binding (after a context re-creation or foreign GL calls).
    void invalidateStateCache();

    // --- GL state cache, for the renderer's own folder (textures, programs, targets) ---
    // Binds through the cache; Texture2D and ShaderProgram use these so the cache stays true.
    void useProgram(unsigned glProgram);
    void bindTexture(unsigned glTexture);
    // A GL object is being deleted: its name may be reused, so the cache must not trust it.
    void forgetProgram(unsigned glProgram);
    void forgetTexture(unsigned glTexture);
    // The context that held the renderer's buffers is gone: forget them without deleting.
    void releaseGLObjects();
    // The largest number of quads one glDrawElements call draws (16-bit indices).
    static constexpr size_t maxQuadsPerDraw = 16383;

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

private:
    Renderer() = default;
    ~Renderer() = default;
    struct BatchKey {
        unsigned texture = 0;
        ShaderProgram* program = nullptr;
        BlendFunc blend;
        float alphaReference = 0;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && program == o.program && blend == o.blend &&
                   alphaReference == o.alphaReference;
        }
    };
    void beginBatch(const BatchKey& key);
    bool ensureBuffers();
    void applyBlend(BlendFunc blend);
    void applyUniforms(ShaderProgram* program, float alphaReference);
    void bindFillTexture(unsigned glTexture);
    void bindVertexLayout();
    // Transforms the quads by the model-view matrix into the pending batch.
    void appendQuads(const Quad* quads, size_t count);

    AffineTransform m_modelView;
    std::vector<AffineTransform> m_matrixStack;
    AffineTransform m_projection;
    int m_viewport[4] = {0, 0, 0, 0};
    bool m_scissorEnabled = false;
    int m_scissorBox[4] = {0, 0, 0, 0};

    BatchKey m_batchKey;
    RefPtr<ShaderProgram> m_batchProgram; // keeps the batch's program alive until flushed
    RefPtr<Texture2D> m_batchTexture;     // and its texture
    std::vector<Vertex> m_vertices;       // pending batch, 4 per quad
    RefPtr<Texture2D> m_fillTexture;      // the coverage fill, kept while it is set
    FillMapping m_fillMapping;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;

    unsigned m_boundProgram = 0;
    unsigned m_boundTexture = 0;
    unsigned m_boundFillTexture = 0; // on texture unit 1
    BlendFunc m_boundBlend{0xffffffffu, 0xffffffffu};
    bool m_vertexLayoutBound = false;
    // Uniform values last set per GL program (uniforms belong to the program object).
    struct ProgramUniforms {
        AffineTransform projection;
        bool projectionSet = false;
        float alphaReference = 0;
        bool alphaReferenceSet = false;
        FillMapping fillMapping;
        bool fillMappingSet = false;
    };
    std::unordered_map<unsigned, ProgramUniforms> m_programUniforms;

    RenderStats m_stats;
};

} // namespace engine
