/*
 * Draws the node's children in three stages under one pushed matrix: those before the mask as
 * usual, the mask into a stencil layer, and the rest through that layer. The visit walks a copy of
 * the child list, and each way out after the push pops the matrix again.
 */
#include "widgets/LumoClipNode.h"

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"
#include "widgets/LumoStencil.h"
#include "widgets/detail/MaskShaders.h"

#include <vector>

using engine::Node;
using engine::RefPtr;

LumoClipNode* LumoClipNode::create() {
    auto* node = new LumoClipNode();
    return engine::finishCreate(node, node->init());
}

void LumoClipNode::visit() {
    if (!isVisible())
        return;
    // The walk below keeps every child alive even if a visit changes the list.
    const std::vector<RefPtr<Node>> children = getChildren().snapshot();
    if (children.empty())
        return;
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.pushMatrix();
    transform();

    size_t maskIndex = 0;
    // With z-orders -1, 2, -1 in stored order the walk stops at index 1, so the last child is
    // clipped although its z-order is negative.
    while (maskIndex < children.size() && children[maskIndex]->getZOrder() < 0)
        children[maskIndex++]->visit();
    if (maskIndex == children.size()) {
        renderer.popMatrix(); // no mask: nothing is clipped
        return;
    }

    LumoStencil stencil;
    if (!stencil.begin_before_draw_mask()) {
        renderer.popMatrix();
        return;
    }
    {
        widgets_detail::AlphaTestedSubtree alphaTested(children[maskIndex].get(), m_alphaThreshold);
        children[maskIndex]->visit();
    }
    stencil.process_before_draw_child();
    for (size_t i = maskIndex + 1; i < children.size(); ++i)
        children[i]->visit();
    stencil.end();
    renderer.popMatrix();
}
