// LumoScrollView: a window onto a larger container node that moves under the finger.
//
//  - The container's position is the content offset. Offsets are kept in [min, max]
//    (minContainerOffset / maxContainerOffset) widened by four margins (head/tail bounce
//    width and height, in container-scaled points): content narrower than the view stays at
//    the left edge, content lower than the view stays at the top edge.
//  - A finger scrolls once it has moved 7/160 inch (converted with the device's dpi); the
//    release speed comes from the last three finger moves, clamped to ±4000 points per second,
//    and the content keeps going in an ease-out cubic that carries it A × (v/2000)^(3/2)
//    points further (A = 666.6667). Past an edge the speed is cut by 0.8 per frame until the
//    motion dies down, then the content springs back to the edge in the same ease-out. Each
//    axis has its own per-frame step, the vertical one scheduled first.
//  - Two fingers pinch-zoom when the view was created with a scale range.
//  - Drawing and hit tests are clipped to the view rectangle (getViewRect) with the scissor
//    box; inside an enclosing scissor the box is the intersection of both, and a view outside
//    the enclosing box draws nothing.
//  - The view registers with the TouchDispatcher at its touch priority without swallowing,
//    so receivers behind it (the scene) see the same touches.
//
// Children added to the view go into the container. getContentSize()/setContentSize() are the
// container's; the view's own size is getViewSize(). The delegate is not retained.
// Layout files name the class "LumoScrollView" (LumoScrollViewLoader.h). Render thread only.
#pragma once

#include "engine/actions/ActionTween.h"
#include "engine/base/RefVector.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <deque>
#include <string>

class LumoScrollView;

class LumoScrollViewDelegate {
public:
    virtual ~LumoScrollViewDelegate() = default;
    // Every change of the content offset.
    virtual void scrollViewDidScroll(LumoScrollView* view) = 0;
    virtual void scrollViewDidZoom(LumoScrollView* view) { (void)view; }
};

class LumoScrollView : public engine::Layer, public engine::ActionTweenDelegate {
public:
    enum Direction { kHorizontal = 0, kVertical = 1, kBoth = 2 };
    // Release speeds are clamped to this many points per second.
    static constexpr float kMaxFlingSpeed = 4000.0f;
    // A finger must move this far (inches) before the content follows it.
    static constexpr float kMoveThresholdInches = 7.0f / 160.0f;
    // Duration of setContentOffset(offset, true) and setZoomScale(scale, true).
    static constexpr float kAnimationDuration = 0.15f;

    // A 200 × 200 view with a container of its own.
    static LumoScrollView* create();
    // `container` may be nullptr: a new layer becomes the container.
    static LumoScrollView* create(const engine::Size& viewSize, engine::Node* container);
    // With pinch zoom between minScale and maxScale.
    static LumoScrollView* create(const engine::Size& viewSize, float minScale, float maxScale,
                                  engine::Node* container);

    bool init() override;
    virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);
    virtual bool initWithViewSize(const engine::Size& viewSize, float minScale, float maxScale,
                                  engine::Node* container);

    // --- settings ------------------------------------------------------------------------
    virtual void setDirection(int direction) { m_direction = direction; }
    int getDirection() const { return m_direction; }
    // How far the content may be pulled past its top (head) and bottom (tail) edges.
    virtual void setHeadBounceHeight(float height) { m_headBounceHeight = height; }
    virtual void setTailBounceHeight(float height) { m_tailBounceHeight = height; }
    // ... and past its left (head) and right (tail) edges.
    virtual void setHeadBounceWidth(float width) { m_headBounceWidth = width; }
    virtual void setTailBounceWidth(float width) { m_tailBounceWidth = width; }
    float getHeadBounceHeight() const { return m_headBounceHeight; }
    float getTailBounceHeight() const { return m_tailBounceHeight; }
    float getHeadBounceWidth() const { return m_headBounceWidth; }
    float getTailBounceWidth() const { return m_tailBounceWidth; }
    virtual void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    void setDelegate(LumoScrollViewDelegate* delegate) { m_delegate = delegate; }
    LumoScrollViewDelegate* getDelegate() const { return m_delegate; }

    // --- view and container --------------------------------------------------------------
    // The visible window; also the view's own (node) content size.
    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return m_viewSize; }
    // Replaces every child with `container` (nullptr is ignored).
    void setContainer(engine::Node* container);
    engine::Node* getContainer() const { return m_container; }
    // The container's content size (hides Node::getContentSize, which is the view size).
    const engine::Size& getContentSize() const;
    void setContentSize(const engine::Size& size) override;

    // --- offset --------------------------------------------------------------------------
    engine::Vec2 getContentOffset() const;
    // Clamped into the limits widened by the margins, then the delegate is told. Animated:
    // over kAnimationDuration, without clamping.
    void setContentOffset(const engine::Vec2& offset, bool animated);
    // Moves the container to `offset` over `duration` (no clamping), telling the delegate
    // every frame.
    void setContentOffsetInDuration(const engine::Vec2& offset, float duration);
    engine::Vec2 minContainerOffset() const;
    engine::Vec2 maxContainerOffset() const;
    // Clamps the offset into [min, max] on the scrolled axes.
    void relocateContainer(bool animated);

    // --- zoom ----------------------------------------------------------------------------
    float getZoomScale() const;
    // Nothing unless zoom is enabled. Keeps the pinch midpoint (or the view centre) in place.
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float duration);

    // --- state ---------------------------------------------------------------------------
    // The view's rectangle in world space (scaled by the view and its ancestors).
    engine::Rect getViewRect() const;
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    size_t getTouchCount() const { return m_touches.size(); }
    engine::Vec2 getVelocity() const { return engine::Vec2(m_velocityX, m_velocityY); }
    // Whether a fling (or bounce back) step of that axis is scheduled.
    bool isFlingingX() const;
    bool isFlingingY() const;
    // Pause / resume timers and actions of the container and its direct children.
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);
    // Stops both fling steps, the animated scroll and the container's actions.
    virtual void stopScrollAnimation();
    // Springs back every axis whose offset lies outside [min, max].
    virtual void checkAndDoUnOverScroll();

    // --- engine overrides ----------------------------------------------------------------
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void visit() override;
    bool hasClippingArea() const override { return m_clippingToBounds; }
    bool checkClipped(const engine::Vec2& point) const override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;
    void updateTweenAction(float value, const std::string& key) override;

protected:
    LumoScrollView() = default;
    ~LumoScrollView() override;

    // Per-frame steps; protected so that subclasses and tests can reason about them by name.
    static constexpr const char* kFlingStepYKey = "LumoScrollView.flingY";
    static constexpr const char* kFlingStepXKey = "LumoScrollView.flingX";
    static constexpr const char* kAnimatedScrollKey = "LumoScrollView.animatedScroll";

private:
    struct MoveSample {
        engine::Vec2 distance;
        int64_t intervalMs;
    };

    void notifyScrolled();
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    void flingStepY(float dt);
    void flingStepX(float dt);
    // One axis of the fling: the state of that axis, its offset coordinate (0 x, 1 y).
    void flingStep(float dt, int axis, float& velocity, float& startVelocity, int& bounceState,
                   const char* key);
    // Sets the scissor box for drawing the view; false when the view lies wholly outside the
    // enclosing box, so nothing of it may be drawn (endScissor still restores).
    bool beginScissor();
    void endScissor();
    bool ownsTouch(const engine::Touch* touch) const;
    void forgetTouch(engine::Touch* touch);
    float inchesOf(float points) const;

    LumoScrollViewDelegate* m_delegate = nullptr;
    bool m_dragging = false;
    engine::Node* m_container = nullptr; // a child of the view
    bool m_touchMoved = false;
    bool m_clippingToBounds = false;
    engine::Vec2 m_scrollDistance;
    engine::Vec2 m_touchPoint;
    float m_touchLength = 0;
    engine::RefVector<engine::Touch> m_touches;
    float m_minScale = 0;
    float m_maxScale = 0;
    engine::Size m_viewSize;
    engine::Rect m_parentScissorRect;
    bool m_scissorRestored = false;
    float m_headBounceWidth = 0;
    float m_tailBounceWidth = 0;
    float m_headBounceHeight = 0;
    float m_tailBounceHeight = 0;
    int64_t m_lastMoveTime = 0;
    int64_t m_moveInterval = 0;
    float m_velocityY = 0;
    float m_startVelocityY = 0;
    int m_bounceStateY = 0;
    float m_velocityX = 0;
    float m_startVelocityX = 0;
    int m_bounceStateX = 0;
    bool m_zoomEnabled = false;
    std::deque<MoveSample> m_moveSamples;
    int m_direction = kVertical;
};
