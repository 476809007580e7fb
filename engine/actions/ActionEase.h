// Eases: wrap an interval action and reshape its progress. The wrapper keeps the inner
// action's duration and runs it on its own target; only the curve changes.
//
//   EaseIn(rate)     t^rate                      (slow start)
//   EaseOut(rate)    t^(1/rate)                  (slow end)
//   EaseInOut(rate)  2t < 1: (2t)^rate / 2, else 1 - (2 - 2t)^rate / 2
//   EaseBackOut      overshoots past the end, then settles: with s = 1.70158 and u = t - 1,
//                    u^2 ((s + 1) u + s) + 1 (peaks at about 1.1 near t = 0.58)
//   EaseBackIn       pulls back below the start first: t^2 ((s + 1) t - s)
//
// All curves give 0 at t = 0 and exactly 1 at t = 1. The reverse of an ease is the mirrored
// ease on the reversed inner action (in <-> out, back-out <-> back-in, in-out stays).
// Every create() returns an autoreleased action (nullptr, logged, when the inner action is
// null); clone() and reverse() too. Render thread only.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    // Updates the inner action with ease(t).
    void update(float t) override;
    // The curve: progress in, eased progress out.
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    ActionEase* clone() const override = 0;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);

    RefPtr<ActionInterval> m_inner;
    bool m_innerRunning = false;
};

// The t^rate family.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    EaseRateAction() = default;
    bool initWithAction(ActionInterval* action, float rate);

    float m_rate = 1;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override; // EaseOut with the same rate

protected:
    EaseIn() = default;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override; // EaseIn with the same rate

protected:
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

protected:
    EaseInOut() = default;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override; // EaseBackIn

protected:
    EaseBackOut() = default;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override; // EaseBackOut

protected:
    EaseBackIn() = default;
};

} // namespace engine
