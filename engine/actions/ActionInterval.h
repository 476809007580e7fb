// Interval actions: actions that take a duration and map the time elapsed since they
// started to a progress t = elapsed / duration in [0, 1], then call update(t).
//
// Timing: every step adds its dt to the elapsed time (the first step included), and the step
// whose elapsed time reaches the duration calls update(1) exactly: a 0.3 s action stepped at
// 1/60 s calls update(1) in its 18th step and not before. A duration of 0 completes in the
// first step. The action manager then stops it.
//
// This header holds the base and the actions on a node's own properties: move, scale,
// rotate, fade and tint (on colour/opacity nodes; on other nodes those do nothing) and delay.
// Composites (sequence, spawn, repeat, targeted) are in ActionComposite.h, eases in ActionEase.h,
// the named-property tween in ActionTween.h, instant actions in ActionInstant.h.
//
// Every create() returns an autoreleased action (nullptr, logged, on bad arguments); clone()
// and reverse() return autoreleased actions too. Render thread only.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

#include <cstdint>

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // Seconds since the action started (stepped time only).
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    // Progress for the elapsed time: 1 once the duration is reached, else elapsed / duration.
    float progress() const;

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);

    double m_elapsed = 0;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    MoveTo() = default;
    Vec2 m_end;
    Vec2 m_start;
};

// Moves by `delta` from wherever the node is. Moves add up: a node moved by something else
// during the action (another MoveBy, the game) keeps that offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy() = default;
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous; // where our last update put the node
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    ScaleTo() = default;
    float m_endX = 1, m_endY = 1;
    float m_startX = 1, m_startY = 1;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // Divides by the same factors; nullptr when a factor is 0.
    ScaleBy* reverse() const override;

protected:
    ScaleBy() = default;
    float m_factorX = 1, m_factorY = 1;
    float m_startX = 1, m_startY = 1;
};

// From the target's opacity at the start to `opacity`. Values are rounded and kept in
// [0, 255] (an overshooting ease cannot wrap around).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo() = default;
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

// From 0 to 255, whatever the opacity was.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
    FadeIn* clone() const override;
    ActionInterval* reverse() const override; // a FadeOut

protected:
    FadeIn() = default;
};

// From 255 to 0, whatever the opacity was.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
    FadeOut* clone() const override;
    ActionInterval* reverse() const override; // a FadeIn

protected:
    FadeOut() = default;
};

// From the target's rotation at the start to `degrees` (clockwise), straight: no wrapping to
// the shorter way round, so 0 to 350 turns by 350 degrees.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    RotateTo() = default;
    float m_end = 0;
    float m_start = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    float m_delta = 0;
    float m_start = 0;
};

// From the target's colour at the start to `color`, each channel rounded (colour/opacity
// nodes only; on other nodes it does nothing).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    TintTo() = default;
    Color3B m_to;
    Color3B m_from;
};

// Waits; in a sequence it pushes the next action back by its duration.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float t) override { (void)t; }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

} // namespace engine
