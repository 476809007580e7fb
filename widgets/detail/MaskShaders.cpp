/*
 * Switches shader programs across a node tree for the lifetime of one object: the constructor
 * flattens the tree, records each node it changes, and the destructor works from that record
 * alone, without walking the tree again.
 */
#include "widgets/detail/MaskShaders.h"

#include "engine/renderer/ShaderCache.h"

namespace widgets_detail {
namespace {

void collect(engine::Node* node, std::vector<engine::Node*>& out) {
    out.push_back(node);
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        collect(child.get(), out);
}

} // namespace

AlphaTestedSubtree::AlphaTestedSubtree(engine::Node* root, float threshold) {
    engine::ShaderCache& cache = engine::ShaderCache::getInstance();
    engine::ShaderProgram* plain = cache.getProgram(engine::ShaderKind::PositionTextureColor);
    engine::ShaderProgram* alphaTest =
        cache.getProgram(engine::ShaderKind::PositionTextureColorAlphaTest);
    // Returning here leaves the record empty and m_alphaTest null, so the destructor changes
    // nothing.
    if (!root || !plain || !alphaTest)
        return;
    // The renderer reads the reference when a quad is submitted, so setting it here covers
    // every quad of this mask and no earlier one.
    m_alphaTest = alphaTest;
    // Overlapping objects must end in reverse order: an inner one at 0.2 inside an outer one at
    // 0.5 saves 0.5 and puts it back.
    m_previousReference = alphaTest->alphaReference();
    alphaTest->setAlphaReference(threshold);
    std::vector<engine::Node*> nodes;
    collect(root, nodes);
    for (engine::Node* node : nodes) {
        // Nodes with any other program, including those an enclosing object already switched, stay
        // unrecorded and untouched.
        if (node->getShaderProgram() != plain)
            continue;
        m_swapped.push_back({node, plain});
        node->setShaderProgram(alphaTest);
    }
}

AlphaTestedSubtree::~AlphaTestedSubtree() {
    // Nodes added to the tree since construction are not visited.
    for (Swapped& swapped : m_swapped)
        swapped.node->setShaderProgram(swapped.program.get());
    if (m_alphaTest)
        m_alphaTest->setAlphaReference(m_previousReference);
}

} // namespace widgets_detail
