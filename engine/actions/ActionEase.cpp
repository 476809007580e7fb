/*
 * Puts a curve between the clock of an interval action and the progress its inner action sees.
 * ActionEase starts and stops the inner action along with itself, and passes each update on
 * through the virtual ease(), which the concrete classes supply. The inner action is never stepped
 * from here, so only the wrapper's clock advances. A run must begin with startWithTarget(),
 * because updates are dropped before it and after stop().
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"

#include <cmath>

namespace engine {


namespace {

// Shared by both back curves, which makes them mirror images: EaseBackIn at 1 - t equals 1 minus
// EaseBackOut at t. A larger value swings further past the end.
constexpr float backOvershoot = 1.70158f;

// t^power, continued as an odd function below 0 (an inner curve that undershoots).
float signedPow(float t, float power) {
    // std::pow of a negative base with a fractional exponent is NaN, so the sign is taken out
    // first: signedPow(-0.25, 0.5) gives -0.5.
    return t < 0 ? -std::pow(-t, power) : std::pow(t, power);
}

} // namespace

// --- ActionEase ----------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    ENGINE_FAIL_IF(!action, false, "ease: the inner action is null (did its create() fail?)");
    m_inner = action;
    // The duration is copied here, once; a later change to the inner action's duration would not
    // reach the wrapper.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
    m_innerRunning = true;
}

void ActionEase::stop() {
    // The flag gives the inner action one stop() per start, even when the ease is stopped twice or
    // was never started.
    if (m_innerRunning)
        m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (m_innerRunning)
        m_inner->update(ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // The finite test also catches NaN, which would pass `rate <= 0`. A rate of 0 would make
    // EaseOut divide by zero.
    ENGINE_FAIL_IF(!std::isfinite(rate) || rate <= 0, false,
                   "ease rate %f: rates are positive numbers", rate);
    m_rate = rate;
    return ActionEase::initWithAction(action);
}

// --- the rate family -----------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = new EaseIn();
    return finishCreate(ease, ease->initWithAction(action, rate));
}

float EaseIn::ease(float t) const {
    return signedPow(t, m_rate);
}

EaseIn* EaseIn::clone() const {
    // The inner action is cloned too, so the copy and the original can run at the same time
    // without sharing start values.
    return create(m_inner->clone(), m_rate);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "EaseIn::reverse: the inner action has no reverse");
    return EaseOut::create(back, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseOut();
    return finishCreate(ease, ease->initWithAction(action, rate));
}

float EaseOut::ease(float t) const {
    // The inverse function of EaseIn at the same rate: with rate 2, EaseIn takes 0.5 to 0.25 and
    // this takes 0.25 back to 0.5.
    return signedPow(t, 1 / m_rate);
}

EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "EaseOut::reverse: the inner action has no reverse");
    return EaseIn::create(back, m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* ease = new EaseInOut();
    return finishCreate(ease, ease->initWithAction(action, rate));
}

float EaseInOut::ease(float t) const {
    const float doubled = t * 2;
    // The halves meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875. Above t
    // = 1 the second base turns negative and signedPow carries on past the end.
    if (doubled < 1)
        return 0.5f * signedPow(doubled, m_rate);
    return 1.0f - 0.5f * signedPow(2 - doubled, m_rate);
}

EaseInOut* EaseInOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

EaseInOut* EaseInOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "EaseInOut::reverse: the inner action has no reverse");
    // The curve is symmetric about its midpoint, so the same ease serves the reversed action.
    return create(back, m_rate);
}

// --- back ----------------------------------------------------------------------------------

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    auto* ease = new EaseBackOut();
    return finishCreate(ease, ease->initWithAction(action));
}

float EaseBackOut::ease(float t) const {
    // Progress above 1 from an outer ease is held at the end here. Below 1, t = 0.5 gives u = -0.5
    // and a result of about 1.088.
    if (t >= 1)
        return 1;
    const float u = t - 1;
    return u * u * ((backOvershoot + 1) * u + backOvershoot) + 1;
}

EaseBackOut* EaseBackOut::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "EaseBackOut::reverse: the inner action has no reverse");
    return EaseBackIn::create(back);
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    auto* ease = new EaseBackIn();
    return finishCreate(ease, ease->initWithAction(action));
}

float EaseBackIn::ease(float t) const {
    // Returns an exact 1, which the float formula might miss by rounding, and holds there for
    // larger t. Early progress goes negative: t = 0.5 gives about -0.088.
    if (t >= 1)
        return 1;
    return t * t * ((backOvershoot + 1) * t - backOvershoot);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBackIn::reverse() const {
    ActionInterval* back = m_inner->reverse();
    ENGINE_FAIL_IF(!back, nullptr, "EaseBackIn::reverse: the inner action has no reverse");
    return EaseBackOut::create(back);
}

} // namespace engine
