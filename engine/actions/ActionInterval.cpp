/*
 * Changes a node's position, scale, opacity, rotation or colour gradually over a duration.
 * ActionInterval keeps the clock: step() adds the frame time, progress() turns it into a fraction,
 * and update() of the concrete class applies that fraction to the node. The concrete classes read
 * the node's starting values in startWithTarget(), so it must run before the first update. A
 * composite or an ease may call update() directly with its own progress, even outside 0 to 1, and
 * the formulas then extrapolate. The clones are built from the creation parameters only, so they
 * carry no state of a run.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/base/Create.h"
#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {


namespace {

// A colour channel or an opacity: rounded and kept in [0, 255].
uint8_t opacityAt(float value) {
    // Clamping happens on the long from std::lround, before the narrowing: 300 becomes 255, where
    // the cast alone would wrap it to 44. The 0L and 255L literals match that long, as std::clamp
    // needs a single type.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void setOpacityOf(Node* target, float value) {
    // The cast gives null for a null target and for a node that isn't a NodeRGBA, so a fade on
    // such a node runs its time without effect.
    if (auto* rgba = dynamic_cast<NodeRGBA*>(target))
        rgba->setOpacity(opacityAt(value));
}

} // namespace

// --- ActionInterval ------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // NaN would slip through `duration < 0`, hence the finite test. Zero is allowed.
    ENGINE_FAIL_IF(!std::isfinite(duration) || duration < 0, false,
                   "action duration %f: durations are finite seconds, 0 or more", duration);
    m_duration = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Resetting the clock lets the same action object run again, as Repeat needs for its inner
    // action.
    m_elapsed = 0;
}

bool ActionInterval::isDone() const {
    return detail::reached(m_elapsed, m_duration);
}

float ActionInterval::progress() const {
    // Same test as isDone(), so the step that finishes the action also delivers a progress of
    // exactly 1. Otherwise it is a plain fraction: 0.5 s of 2 s gives 0.25.
    if (detail::reached(m_elapsed, m_duration))
        return 1;
    return static_cast<float>(std::max(0.0, m_elapsed / m_duration));
}

void ActionInterval::step(float dt) {
    // A zero, negative or non-finite frame time leaves the clock alone; one NaN added to m_elapsed
    // would spoil the rest of the run. The update still happens, with unchanged progress.
    if (std::isfinite(dt) && dt > 0)
        m_elapsed += dt;
    update(progress());
}

// --- MoveTo / MoveBy -----------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->m_end = position;
    return finishCreate(action, action->initWithDuration(duration));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the run starts, not at creation, so in a sequence the move begins where the
    // earlier actions left the node.
    if (target)
        m_start = target->getPosition();
}

void MoveTo::update(float t) {
    // Writes an absolute position, so anything else that moves the node in the meantime is
    // overwritten, unlike in MoveBy. Progress 1.1 on a move from 0 to 100 gives 110.
    if (m_target)
        m_target->setPosition(m_start + (m_end - m_start) * t);
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->m_delta = delta;
    return finishCreate(action, action->initWithDuration(duration));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update sees a shift only if something else moved the node
    // after the start.
    if (target)
        m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target)
        return;
    // Whatever moved the node since our last update (another move, the game) shifts our
    // path along with it, so concurrent moves add up.
    m_start += m_target->getPosition() - m_previous;
    // m_previous must hold exactly what is written to the node, or our own movement would count as
    // a shift next time. With a start of 0 and a delta of 100, t = 0.5 puts the node at 50; if the
    // game pushes it to 60, the start becomes 10 and t = 0.6 gives 70.
    m_previous = m_start + m_delta * t;
    m_target->setPosition(m_previous);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    // The negated delta applies from wherever the node is when the reversed action starts; the
    // original start position isn't stored in it.
    return create(m_duration, -m_delta);
}

// --- ScaleTo / ScaleBy ---------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->m_endX = scaleX;
    action->m_endY = scaleY;
    return finishCreate(action, action->initWithDuration(duration));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        m_startX = target->getScaleX();
        m_startY = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!m_target)
        return;
    m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->m_factorX = scaleX;
    action->m_factorY = scaleY;
    return finishCreate(action, action->initWithDuration(duration));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        m_startX = target->getScaleX();
        m_startY = target->getScaleY();
    }
}

void ScaleBy::update(float t) {
    if (!m_target)
        return;
    // The factor multiplies the scale found at the start: from 2 with factor 3 the end is 6, and t
    // = 0.5 gives 4. Other scale changes made during the run are overwritten, and an axis that
    // starts at 0 stays at 0.
    m_target->setScaleX(m_startX + (m_startX * m_factorX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_startY * m_factorY - m_startY) * t);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse uses reciprocals, so factor 4 becomes 0.25, and a 0 on either axis has none.
    ENGINE_FAIL_IF(m_factorX == 0 || m_factorY == 0, nullptr,
                   "ScaleBy::reverse: a scale by 0 cannot be undone");
    return create(m_duration, 1 / m_factorX, 1 / m_factorY);
}

// --- fades ---------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->m_to = opacity;
    return finishCreate(action, action->initWithDuration(duration));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node without opacity m_from keeps its old value, which does no harm because update()
    // skips such a node too.
    if (auto* rgba = dynamic_cast<NodeRGBA*>(target))
        m_from = rgba->getOpacity();
}

void FadeTo::update(float t) {
    // From 200 to 100, t = 0.25 gives 175. An overshooting ease can leave the byte range here;
    // opacityAt() brings it back.
    setOpacityOf(m_target, m_from + (static_cast<float>(m_to) - m_from) * t);
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return finishCreate(action, action->initWithDuration(duration));
}

void FadeIn::update(float t) {
    // Starts from 0 whatever the node's opacity is, so a half-transparent node drops to nearly 0
    // at the first small step. FadeTo is the one that starts from the current value.
    setOpacityOf(m_target, 255 * t);
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return finishCreate(action, action->initWithDuration(duration));
}

void FadeOut::update(float t) {
    // Likewise starts from full opacity: a node at 100 jumps up to about 255 before it fades.
    setOpacityOf(m_target, 255 * (1 - t));
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

// --- RotateTo / RotateBy -------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->m_end = degrees;
    return finishCreate(action, action->initWithDuration(duration));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        m_start = target->getRotation();
}

void RotateTo::update(float t) {
    // At the end m_end is set as it is, because start + (end - start) may round to a slightly
    // different float. The angle follows the plain difference, not the shorter way round: from 350
    // to 10 it turns back through 340 degrees.
    if (m_target)
        m_target->setRotation(t == 1 ? m_end : m_start + (m_end - m_start) * t);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->m_delta = degrees;
    return finishCreate(action, action->initWithDuration(duration));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        m_start = target->getRotation();
}

void RotateBy::update(float t) {
    // The delta isn't reduced to one turn, so 720 makes two full turns. The angle is computed from
    // the start value, so two RotateBy actions on one node overwrite each other instead of adding
    // up.
    if (m_target)
        m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

// --- TintTo --------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->m_to = color;
    return finishCreate(action, action->initWithDuration(duration));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* rgba = dynamic_cast<NodeRGBA*>(target))
        m_from = rgba->getColor();
}

void TintTo::update(float t) {
    auto* rgba = dynamic_cast<NodeRGBA*>(m_target);
    // Covers both a missing target and a node without a colour.
    if (!rgba)
        return;
    // Each channel is blended and clamped separately: from 0 to 200, t = 0.5 gives 100, and t =
    // 1.5 would give 300, held at 255.
    const auto channel = [t](uint8_t from, uint8_t to) {
        return opacityAt(from + (static_cast<float>(to) - from) * t);
    };
    rgba->setColor(
        {channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)});
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_to);
}

// --- DelayTime -----------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return finishCreate(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const {
    // A wait is the same in both directions; returning a copy lets a sequence that contains delays
    // be reversed.
    return create(m_duration);
}

} // namespace engine
