/*
 * Skips the drawing of a node and its subtree when its box misses the window. The box is worked
 * out anew at each visible visit from the scales up the parent chain, so it follows moves and
 * rescaling without any notice.
 */
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include "engine/base/Create.h"
#include "engine/scene/Director.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

LumoOnlyInScreenDrawNode* LumoOnlyInScreenDrawNode::create() {
    auto* node = new LumoOnlyInScreenDrawNode();
    return engine::finishCreate(node, node->init());
}

Rect LumoOnlyInScreenDrawNode::getViewRect() const {
    Vec2 origin = convertToWorldSpace(Vec2::zero());
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    const float width = getContentSize().width;
    const float height = getContentSize().height;
    // A mirrored box extends to the left of its origin: origin x 300, width 100 and scale -2 give
    // a box from 100 to 300.
    if (scaleX < 0) {
        origin.x += width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        origin.y += height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, width * scaleX, height * scaleY);
}

void LumoOnlyInScreenDrawNode::visit() {
    if (!isVisible())
        return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (!getViewRect().intersectsRect(Rect(0, 0, window.width, window.height)))
        return;
    NodeRGBA::visit();
}
