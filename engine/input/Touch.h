// Touch: one finger on the screen, from the moment it goes down until it is lifted or cancelled.
//
// The host reports positions in view pixels of the window, origin at the top left, y down.
// Scene code works in design points, origin at the bottom left, y up. A Touch keeps the raw view
// positions (start, previous, current) and converts them on request through one process-wide
// conversion, so every touch uses the same mapping that the director sets up:
//
//   * setViewToDesignConversion(f): any mapping from view pixels to design points (the director
//     installs one that accounts for the window size, design resolution and letterboxing);
//   * without one, the default flips y against the view height set by setTouchViewHeight():
//     design = (x, viewHeight - y), with a view height of 0 until somebody sets it.
//
// Positions are converted when asked, not when the event arrives, so start, previous and current
// locations always agree on one mapping. Touch objects are made by the TouchDispatcher, which
// owns one reference to each live touch; delegates that keep a touch after its end retain it.
// Render thread only, like the rest of the input code.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <functional>

namespace engine {

using ViewToDesignConversion = std::function<Vec2(Vec2 pointInView)>;

// Installs the view-to-design mapping; an empty function restores the default y flip.
void setViewToDesignConversion(ViewToDesignConversion conversion);
// The view height, in pixels, against which the default mapping flips y.
void setTouchViewHeight(float height);
float getTouchViewHeight();
// Maps a point in view pixels (y down) to design points (y up) with the current mapping.
Vec2 convertViewToDesign(Vec2 pointInView);

class Touch : public Ref {
public:
    // A new touch whose start, previous and current locations are all `locationInView`.
    Touch(int id, Vec2 locationInView);

    // The host's pointer id; unique among the touches that are down at the same time.
    int getId() const { return m_id; }

    // View pixels, y down, as the window reports them.
    Vec2 getLocationInView() const { return m_location; }
    Vec2 getPreviousLocationInView() const { return m_previousLocation; }
    Vec2 getStartLocationInView() const { return m_startLocation; }

    // Design points, y up (through convertViewToDesign).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() - getPreviousLocation().
    Vec2 getDelta() const;

    // Records a new current position: the old one becomes the previous location. The dispatcher
    // calls it before every moved, ended and cancelled phase.
    void moveTo(Vec2 locationInView);

protected:
    ~Touch() override = default;

private:
    int m_id;
    Vec2 m_startLocation;
    Vec2 m_previousLocation;
    Vec2 m_location;
};

} // namespace engine
