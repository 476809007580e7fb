// LumoOnlyInScreenDrawNode: a container that draws itself and its subtree only in frames where
// its rectangle touches the window.
//
// Screens wrap large parts (a strip of buttons, a menu, a cover flow) in one, so content
// scrolled or placed off screen costs no drawing. The rectangle is the node's content box
// (set the content size to the size of what it wraps; without one it is a point) in window
// coordinates, ignoring rotation (getViewRect()). Children that stick out of that rectangle
// are skipped with it when it is off screen. The test costs one walk up the parent chain per
// frame. Render thread only.
#pragma once

#include "engine/scene/Node.h"

class LumoOnlyInScreenDrawNode : public engine::NodeRGBA {
public:
    static LumoOnlyInScreenDrawNode* create();

    // The content box in world coordinates, scaled by the node's and every ancestor's
    // scales, ignoring rotation; mirrored scales still give a positive size.
    engine::Rect getViewRect() const;
    // Nothing when invisible or when getViewRect() does not touch (0, 0, window size);
    // otherwise the ordinary visit.
    void visit() override;

protected:
    LumoOnlyInScreenDrawNode() = default;
};
