// LayoutFileNode: the placeholder through which a layout file embeds another layout file.
//
// The reader makes one for every node of class "LayoutFileNode", reads the embedded file
// named by its "file" property into it (getEmbeddedNode), and then replaces the placeholder
// by the embedded root in the containing tree: the root takes over the placeholder's
// position, rotation, scale, skew, tag, z-order, visibility and string tags, and the
// placeholder's tracks in the containing file's timelines move onto it. Three properties
// decide how the embedded file's own timelines play:
//   - timelineName: the embedded timeline that becomes its auto-play timeline (an unknown
//     name logs "Unexpected timeline Name '<name>'!" and clears the auto-play timeline);
//   - stretchFactor: multiplies the embedded file's keyframe times;
//   - startFromVisible: the embedded auto-play timeline does not start on load but each time
//     the embedded root becomes visible (NodePropertyChangeListener_ForLayoutFile), and it
//     stops when the root is hidden; every timeline of the containing file gets a visible
//     track for it that hides and shows it once at its start.
// Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class LayoutFileNode : public NodeRGBA {
public:
    static LayoutFileNode* create();

    // The root of the embedded file while the placeholder exists (retained).
    Node* getEmbeddedNode() const { return m_embeddedNode.get(); }
    void setEmbeddedNode(Node* node) { m_embeddedNode = node; }

    void setStartFromVisible(bool startFromVisible) { m_startFromVisible = startFromVisible; }
    bool isStartFromVisible() const { return m_startFromVisible; }
    void setTimelineName(const std::string& name) { m_timelineName = name; }
    const std::string& getTimelineName() const { return m_timelineName; }
    void setStretchFactor(float factor) { m_stretchFactor = factor; }
    float getStretchFactor() const { return m_stretchFactor; }

protected:
    LayoutFileNode() = default;

private:
    RefPtr<Node> m_embeddedNode;
    bool m_startFromVisible = false;
    std::string m_timelineName;
    float m_stretchFactor = 1.0f;
};

// The visibility listener of an embedded root with startFromVisible: shown again, the
// embedded file's auto-play timeline starts from its beginning; hidden, all its timelines
// stop. Setting the value it already has does nothing.
class NodePropertyChangeListener_ForLayoutFile : public NodePropertyChangeListener {
public:
    static NodePropertyChangeListener_ForLayoutFile* create();
    void onVisibleChanged(Node* node, bool newVisible, bool oldVisible) override;

protected:
    NodePropertyChangeListener_ForLayoutFile() = default;
};

} // namespace engine
