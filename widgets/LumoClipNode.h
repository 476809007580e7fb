// LumoClipNode: a node whose first child with z-order 0 or more is a mask for the children
// after it.
//
// The children are taken in the order the node stores them (the order they were added; the
// visit does not re-sort them):
//   - children before the mask are drawn unclipped (backgrounds, frames);
//   - the mask and its whole subtree mark a stencil layer and are not drawn visibly; a
//     textured node of the mask marks only its pixels whose alpha is above the alpha
//     threshold (0 at construction: every pixel that is not fully transparent counts);
//   - the children after the mask draw only where the mask marked.
// A clip node without children draws nothing and leaves the stencil alone; when eight masks
// already nest around it, only the children before the mask are drawn. Layout files name the
// class "LumoClipNode" (LumoClipLayoutLoaders.h). Render thread only.
#pragma once

#include "engine/scene/Node.h"

class LumoClipNode : public engine::NodeRGBA {
public:
    static LumoClipNode* create();

    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void visit() override;

protected:
    LumoClipNode() = default;

private:
    float m_alphaThreshold = 0;
};
