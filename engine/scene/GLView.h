// GLView: the drawing surface as the director sees it: the frame size in pixels, the design
// resolution in points with its fit policy, and the scissor helpers in design points.
//
// Fixed height: the scale is frame height / design height, and the design width becomes
// frame width / scale truncated to a whole number, so the whole frame is used. Show all: one
// scale for both axes so that the whole design fits, centred, with bars where the aspect
// ratios differ.
#pragma once

#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll, FixedHeight };

class GLView {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy (the size of the world in points).
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // Points to pixels on each axis.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The area of the frame that shows the design, in pixels.
    const Rect& getViewPortRect() const { return m_viewPort; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // A window point in pixels (y down, as windows report it) to design points (y up).
    Vec2 viewToDesign(const Vec2& viewPixels) const;

    // Scissor in design points (converted to framebuffer pixels).
    void setScissorInPoints(float x, float y, float width, float height);
    bool isScissorEnabled() const;
    // The current scissor box in design points.
    Rect getScissorRect() const;

private:
    void updateScale();

    Size m_frameSize;
    Size m_requestedDesignSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    float m_scaleX = 1;
    float m_scaleY = 1;
    Rect m_viewPort;
};

} // namespace engine
