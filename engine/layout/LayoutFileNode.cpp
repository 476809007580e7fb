/*
 * Creates embedding placeholders and visibility listeners as autoreleased objects; the listener
 * starts or stops a node's timelines when its visibility flips.
 */
#include "engine/layout/LayoutFileNode.h"

#include "engine/layout/TimelineManager.h"

namespace engine {

LayoutFileNode* LayoutFileNode::create() {
    LayoutFileNode* node = new LayoutFileNode();
    if (!node->init()) {
        // A failed node never reaches autorelease(), so its creation reference is given up here.
        node->release();
        return nullptr;
    }
    return static_cast<LayoutFileNode*>(node->autorelease());
}

NodePropertyChangeListener_ForLayoutFile* NodePropertyChangeListener_ForLayoutFile::create() {
    return static_cast<NodePropertyChangeListener_ForLayoutFile*>(
        (new NodePropertyChangeListener_ForLayoutFile())->autorelease());
}

void NodePropertyChangeListener_ForLayoutFile::onVisibleChanged(Node* node, bool newVisible,
                                                                bool oldVisible) {
    if (!node || newVisible == oldVisible)
        return;
    TimelineManager* manager = TimelineManager::of(node);
    if (!manager)
        return;
    if (newVisible) {
        // Index 0 is a real timeline; a negative one means that showing the node starts nothing.
        if (manager->getAutoPlayTimeline() >= 0)
            manager->runAutoPlayTimeline(0);
    } else {
        manager->stopAll();
    }
}

} // namespace engine
