// The node in which LumoScene::addLayoutFile wraps every layout file it adds to a scene: a clip
// layer the size of the scene, so that nothing of a file draws outside the scene and touches
// on clipped-away parts miss. Render thread only.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace lumo_detail {

// A new, autoreleased wrapper of `size` at (0, 0) holding `content` as its only child.
engine::Node* wrapLayoutRoot(engine::Node* content, const engine::Size& size);

} // namespace lumo_detail
