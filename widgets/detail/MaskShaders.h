// Drawing a mask through the alpha-tested program: while an AlphaTestedSubtree lives, every
// node of the subtree (root included) that uses the engine's plain textured program uses the
// alpha-tested variant instead, with the program's alpha reference at `threshold`, so only
// pixels whose alpha is above the threshold reach the stencil. Each node gets its own program
// back when the object goes, and the program its previous alpha reference. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/scene/Node.h"

#include <vector>

namespace widgets_detail {

class AlphaTestedSubtree {
public:
    AlphaTestedSubtree(engine::Node* root, float threshold);
    ~AlphaTestedSubtree();
    AlphaTestedSubtree(const AlphaTestedSubtree&) = delete;
    AlphaTestedSubtree& operator=(const AlphaTestedSubtree&) = delete;

private:
    struct Swapped {
        engine::RefPtr<engine::Node> node;
        engine::RefPtr<engine::ShaderProgram> program;
    };
    std::vector<Swapped> m_swapped;
    engine::RefPtr<engine::ShaderProgram> m_alphaTest;
    float m_previousReference = 0;
};

} // namespace widgets_detail
