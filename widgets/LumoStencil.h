// LumoStencil: one bit of the GL stencil buffer reserved for one mask, for the length of one
// visit.
//
// The clip layer, the clip node and the mask sprite each make one on the stack of their visit:
//
//   LumoStencil stencil;
//   if (!stencil.begin_before_draw_mask())
//       return;                        // eight masks already nest here: draw nothing
//   ...draw the mask...                // marks this layer's bit, draws nothing visible
//   stencil.process_before_draw_child();
//   ...visit the children...           // only where this bit and every enclosing bit are set
//   stencil.end();                     // the GL stencil state as it was before begin
//
// Masks nest: layer L uses bit 1 << L and its children draw only where the bits of layers
// 0..L are all set, so a child of nested masks draws in their intersection. With an 8-bit
// stencil buffer at most eight layers are active at once; the ninth begin fails. The index
// of the innermost active layer is process-wide (currentStencilLayer(), -1 when none).
//
// Every GL state change is preceded by Renderer::flush() (so batched quads land under the
// state they were submitted under) and counted with Renderer::noteStateChange(). A helper
// that is destroyed while still active ends itself.
//
// Render thread only.
#pragma once

class LumoStencil {
public:
    LumoStencil() = default;
    ~LumoStencil();
    LumoStencil(const LumoStencil&) = delete;
    LumoStencil& operator=(const LumoStencil&) = delete;

    // Takes the next stencil layer, saves the GL stencil and depth-write state, clears this
    // layer's bit over the whole target and sets GL up so that what is drawn next marks the
    // bit without drawing anything visible. False (nothing changed) when eight layers are
    // already in use.
    bool begin_before_draw_mask();
    // After the mask: the depth-write flag as it was, and drawing limited to where this bit
    // and every lower layer's bit are set.
    void process_before_draw_child();
    // Restores the saved state and gives the layer back. Nothing when not active.
    void end();
    bool isActive() const { return m_active; }

    // A solid rectangle over the whole target, drawn with identity projection and
    // model-view (both restored afterwards).
    static void drawFullScreenQuadClearStencil();

    // The index of the innermost active layer, -1 when none.
    static int currentStencilLayer();
    static constexpr int kMaxStencilLayers = 8;

    // Drawing into an offscreen target starts with a stencil buffer of its own, in which no
    // enclosing mask has marked anything: while one of these lives, masks begin again at
    // layer 0; the enclosing layers are given back when it goes.
    class OffscreenScope {
    public:
        OffscreenScope();
        ~OffscreenScope();
        OffscreenScope(const OffscreenScope&) = delete;
        OffscreenScope& operator=(const OffscreenScope&) = delete;

    private:
        int m_savedLayer;
    };

private:
    unsigned m_layerBit = 0;  // 1 << layer
    unsigned m_lowerBits = 0; // the bits of the enclosing layers
    unsigned m_layerAndLower = 0;
    // Saved at begin, restored at end.
    int m_savedWriteMask = 0;
    bool m_savedStencilTest = false;
    int m_savedFunc = 0;
    int m_savedRef = 0;
    int m_savedValueMask = 0;
    int m_savedFail = 0;
    int m_savedDepthFail = 0;
    int m_savedDepthPass = 0;
    bool m_savedDepthWrite = false;
    bool m_active = false;
};
