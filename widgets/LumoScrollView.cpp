/*
 * Scrolls and zooms one container node behind a fixed view box. Children and content size given to
 * the view go to the container, and the scroll offset is the container's position. Drags, flings,
 * spring-backs and zooms move it through setContentOffset, which limits the position and tells the
 * delegate; a timed scroll moves it by an action and reports from a scheduled step. Touches set
 * m_dragging and the velocities, and after release two scheduled fling steps carry the motion on
 * until it dies out or a new drag begins. A scissor box, cut down to the enclosing one, clips the
 * drawing.
 */
#include "widgets/LumoScrollView.h"

#include "engine/actions/Actions.h"
#include "engine/base/Create.h"
#include "engine/platform/Device.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "framework/LumoUtil.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Touch;
using engine::Vec2;

namespace {

// The ease-out's distance scale: a third of 2000, the speed (points per second) at which the
// ease-out starts at u = 0.
constexpr float kEaseDistance = 666.6667f;
constexpr float kEaseSpeed = 2000.0f;
// 3 × kEaseDistance, the start speed of an ease-out that covers kEaseDistance.
constexpr float kBounceSpeed = 2000.00006f;
constexpr const char* kZoomTweenKey = "zoomScale";

// Ease-out cubic: 1 − (1 − t)³, held at 1 from t = 1 on.
float easeOut(float t) {
    if (t >= 1.0f)
        return 1.0f;
    // t may be negative, because a fling faster than kEaseSpeed starts before 0: t = -1 gives 1 -
    // 8 = -7.
    const float r = 1.0f - t;
    return 1.0f - r * r * r;
}

// Together with withCoordinate this lets one fling step serve both axes: 0 is x, another index is
// y.
float coordinate(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

Vec2 withCoordinate(Vec2 v, int axis, float value) {
    if (axis == 0)
        v.x = value;
    else
        v.y = value;
    return v;
}

} // namespace

// --- creation ----------------------------------------------------------------------------

LumoScrollView* LumoScrollView::create() {
    auto* view = new LumoScrollView();
    return engine::finishCreate(view, view->init());
}

LumoScrollView* LumoScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new LumoScrollView();
    return engine::finishCreate(view, view->initWithViewSize(viewSize, container));
}

LumoScrollView* LumoScrollView::create(const Size& viewSize, float minScale, float maxScale,
                                       Node* container) {
    auto* view = new LumoScrollView();
    return engine::finishCreate(view,
                                view->initWithViewSize(viewSize, minScale, maxScale, container));
}

LumoScrollView::~LumoScrollView() {
    // The container may outlive the view (somebody else retains it): its animated scroll
    // must not call back into a destroyed view.
    if (m_container)
        m_container->stopAllActions();
    m_moveSamples.clear();
}

bool LumoScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool LumoScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init())
        return false;
    if (!container) {
        container = engine::Layer::create();
        if (!container)
            return false;
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2::zero());
    }
    m_container = container;
    setViewSize(viewSize);
    setTouchEnabled(true);
    m_touches.clear();
    m_delegate = nullptr;
    m_clippingToBounds = true;
    m_container->setPosition(Vec2::zero());
    m_touchLength = 0;
    addChild(m_container);
    return true;
}

bool LumoScrollView::initWithViewSize(const Size& viewSize, float minScale, float maxScale,
                                      Node* container) {
    if (!initWithViewSize(viewSize, container))
        return false;
    m_zoomEnabled = true;
    m_minScale = minScale;
    m_maxScale = maxScale;
    setZoomScale(m_container->getScaleX());
    return true;
}

// --- view and container ------------------------------------------------------------------

void LumoScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // The base call is named outright because this class's setContentSize would resize the
    // container and leave the view as it was.
    Node::setContentSize(size);
}

void LumoScrollView::setContainer(Node* container) {
    if (!container)
        return;
    // Keep the node alive while the old children (it may be one of them) are removed.
    engine::RefPtr<Node> keep(container);
    removeAllChildrenWithCleanup(true);
    // Must be set before addChild, which would otherwise take the new node for ordinary content
    // and hand it to the old container.
    m_container = container;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Vec2::zero());
    addChild(m_container);
    setViewSize(m_viewSize);
}

// Answers for the content, not the visible box, so code in this class that needs the visible box
// reads m_viewSize.
const Size& LumoScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

void LumoScrollView::setContentSize(const Size& size) {
    // Layer::init sets the window size before there is a container; the view's own size is
    // set through setViewSize.
    if (m_container)
        m_container->setContentSize(size);
}

void LumoScrollView::addChild(Node* child) {
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void LumoScrollView::addChild(Node* child, int zOrder) {
    if (child)
        addChild(child, zOrder, child->getTag());
}

void LumoScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child)
        return;
    // The container passes through here too. With a zero anchor its position is the corner of its
    // content, which is what the offset limits are computed for.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Vec2::zero());
    if (child == m_container || !m_container)
        Layer::addChild(child, zOrder, tag);
    else
        m_container->addChild(child, zOrder, tag);
}

// --- offset ------------------------------------------------------------------------------

Vec2 LumoScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Vec2::zero();
}

void LumoScrollView::notifyScrolled() {
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void LumoScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!m_container)
        return;
    const Vec2 minimum = minContainerOffset();
    const Vec2 maximum = maxContainerOffset();
    const float sx = m_container->getScaleX();
    const float sy = m_container->getScaleY();
    // The bounce margins are in content points, hence the scale. The head margin widens the lower
    // limit in y but the upper one in x. With a minimum y of -300, a head height of 50 and scale
    // 1, the content can be pulled to -350 and no further.
    const Vec2 lower(minimum.x - sx * m_tailBounceWidth, minimum.y - sy * m_headBounceHeight);
    const Vec2 upper(maximum.x + sx * m_headBounceWidth, maximum.y + sy * m_tailBounceHeight);
    // When the bounds cross, the lower one wins.
    const Vec2 clamped(std::max(lower.x, std::min(upper.x, offset.x)),
                       std::max(lower.y, std::min(upper.y, offset.y)));
    m_container->setPosition(clamped);
    notifyScrolled();
}

void LumoScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!m_container)
        return;
    // The target goes to the action as given, without the limits of setContentOffset. A negative
    // duration counts as 0.
    auto* move = engine::MoveTo::create(std::max(0.0f, duration), offset);
    auto* done = engine::CallFunc::create([this] { stoppedAnimatedScroll(); });
    m_container->runAction(engine::Sequence::create({move, done}));
    // The action moves the container without telling the delegate, so this step reports the scroll
    // while the action runs; the callback at the end of the sequence removes the step and reports
    // once more.
    schedule([this](float dt) { performedAnimatedScroll(dt); }, kAnimatedScrollKey);
}

void LumoScrollView::performedAnimatedScroll(float dt) {
    (void)dt;
    // A finger that starts dragging ends these reports; from then on onTouchMoved notifies through
    // setContentOffset.
    if (m_dragging) {
        unschedule(kAnimatedScrollKey);
        return;
    }
    notifyScrolled();
}

void LumoScrollView::stoppedAnimatedScroll() {
    unschedule(kAnimatedScrollKey);
    notifyScrolled();
}

Vec2 LumoScrollView::minContainerOffset() const {
    if (!m_container)
        return Vec2::zero();
    const Size& content = m_container->getContentSize();
    const float x = m_viewSize.width - content.width * m_container->getScaleX();
    const float y = m_viewSize.height - content.height * m_container->getScaleY();
    // The two axes treat small content differently. With a view of 200 and content of 100, x rests
    // at 0 while y has both minimum and maximum at 100, so the content lies against the upper end
    // of the y range. With content of 500 both axes run from -300 to 0.
    return Vec2(x < 0 ? x : 0, y);
}

Vec2 LumoScrollView::maxContainerOffset() const {
    if (!m_container)
        return Vec2::zero();
    const float y =
        m_viewSize.height - m_container->getContentSize().height * m_container->getScaleY();
    return Vec2(0, y > 0 ? y : 0);
}

// Brings the offset back within the limits without the bounce margins, and only along the axes
// that the direction lets scroll. If nothing has to change, the delegate is not called.
void LumoScrollView::relocateContainer(bool animated) {
    const Vec2 old = getContentOffset();
    const Vec2 minimum = minContainerOffset();
    const Vec2 maximum = maxContainerOffset();
    Vec2 offset = old;
    if (m_direction != kVertical)
        offset.x = std::max(minimum.x, std::min(maximum.x, offset.x));
    if (m_direction != kHorizontal)
        offset.y = std::max(minimum.y, std::min(maximum.y, offset.y));
    if (offset != old)
        setContentOffset(offset, animated);
}

// --- zoom --------------------------------------------------------------------------------

float LumoScrollView::getZoomScale() const {
    return m_container ? m_container->getScaleX() : 1.0f;
}

void LumoScrollView::setZoomScale(float scale) {
    if (!m_zoomEnabled || !m_container || m_container->getScaleX() == scale)
        return;
    // The touch point is kept in view space; the fixed point of a pinch is that point on the
    // screen.
    const Vec2 center =
        m_touchLength == 0
            ? convertToWorldSpace(Vec2(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f))
            : convertToWorldSpace(m_touchPoint);
    // The fixed point is remembered in container coordinates, and its drift after scaling is added
    // to the offset. With the view unscaled at the world origin, centre 100, offset 0 and scale
    // going from 1 to 2, the point lands at 200, so the shift is -100 and the new offset -100.
    const Vec2 inContainer = m_container->convertToNodeSpace(center);
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, scale)));
    const Vec2 shift = center - m_container->convertToWorldSpace(inContainer);
    // The delegate hears of the zoom before the shift is applied, so the offset it can read here
    // is still the old one; the scroll call follows from setContentOffset.
    if (m_delegate)
        m_delegate->scrollViewDidZoom(this);
    setContentOffset(m_container->getPosition() + shift, false);
}

void LumoScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kAnimationDuration);
    else
        setZoomScale(scale);
}

void LumoScrollView::setZoomScaleInDuration(float scale, float duration) {
    if (duration <= 0) {
        setZoomScale(scale);
        return;
    }
    if (!m_zoomEnabled || getZoomScale() == scale)
        return;
    // The tween runs on the view itself and comes back through updateTweenAction, so each of its
    // values passes the scale limits and keeps the fixed point.
    runAction(engine::ActionTween::create(duration, kZoomTweenKey, getZoomScale(), scale));
}

void LumoScrollView::updateTweenAction(float value, const std::string& key) {
    if (key == kZoomTweenKey)
        setZoomScale(value);
}

// --- state -------------------------------------------------------------------------------

Rect LumoScrollView::getViewRect() const {
    // This one box serves as the scissor box, the hit test for new touches and the test for moves,
    // so a change here affects all three.
    Vec2 origin = convertToWorldSpace(Vec2::zero());
    float sx = getScaleX();
    float sy = getScaleY();
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        sx *= ancestor->getScaleX();
        sy *= ancestor->getScaleY();
    }
    if (sx < 0) {
        origin.x += m_viewSize.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += m_viewSize.height * sy;
        sy = -sy;
    }
    return Rect(origin.x, origin.y, m_viewSize.width * sx, m_viewSize.height * sy);
}

bool LumoScrollView::isFlingingX() const {
    return isScheduled(kFlingStepXKey);
}

bool LumoScrollView::isFlingingY() const {
    return isScheduled(kFlingStepYKey);
}

void LumoScrollView::pause(engine::Ref* sender) {
    (void)sender;
    if (!m_container)
        return;
    // Only the container and its direct children are addressed; the fling and report steps are
    // scheduled on the view and are not touched here.
    m_container->pauseSchedulerAndActions();
    for (const auto& child : m_container->getChildren().snapshot())
        child->pauseSchedulerAndActions();
}

void LumoScrollView::resume(engine::Ref* sender) {
    (void)sender;
    if (!m_container)
        return;
    for (const auto& child : m_container->getChildren().snapshot())
        child->resumeSchedulerAndActions();
    m_container->resumeSchedulerAndActions();
}

// Stopping the container's actions also drops the callback that ends a timed scroll, so the report
// step is removed here by hand and the delegate gets no last call.
void LumoScrollView::stopScrollAnimation() {
    unschedule(kFlingStepYKey);
    unschedule(kFlingStepXKey);
    unschedule(kAnimatedScrollKey);
    if (m_container)
        m_container->stopAllActions();
}

// Starts a spring-back on an axis that lies outside its limits, for an offset that was not left
// there by a fling. An axis within its limits is skipped and keeps a fling it may have.
void LumoScrollView::checkAndDoUnOverScroll() {
    const Vec2 offset = getContentOffset();
    const Vec2 minimum = minContainerOffset();
    const Vec2 maximum = maxContainerOffset();
    struct Axis {
        int index;
        // The members are held by reference, so the loop writes the very values that the scheduled
        // steps go on with.
        float& velocity;
        float& startVelocity;
        int& bounceState;
        const char* key;
    };
    Axis axes[] = {{1, m_velocityY, m_startVelocityY, m_bounceStateY, kFlingStepYKey},
                   {0, m_velocityX, m_startVelocityX, m_bounceStateX, kFlingStepXKey}};
    for (Axis& axis : axes) {
        const float value = coordinate(offset, axis.index);
        int state = 0;
        float target = 0;
        if (value > coordinate(maximum, axis.index)) {
            state = -1;
            target = coordinate(maximum, axis.index);
        } else if (value < coordinate(minimum, axis.index)) {
            state = 1;
            target = coordinate(minimum, axis.index);
        }
        if (state == 0)
            continue;
        // Picks the speed at which the ease-out covers exactly the distance to the limit. For
        // 83.33 points the ratio is 0.125, its power 0.25 and the speed 500; at that speed the
        // ease-out is at u = 0.5, where 0.125 of 666.67 points is left, again 83.33.
        const float speed = kBounceSpeed *
                            std::pow(std::fabs(target - value) / kEaseDistance, 2.0f / 3.0f) *
                            static_cast<float>(state);
        axis.velocity = speed;
        axis.startVelocity = speed;
        axis.bounceState = state;
        if (axis.index == 1)
            schedule([this](float dt) { flingStepY(dt); }, kFlingStepYKey);
        else
            schedule([this](float dt) { flingStepX(dt); }, kFlingStepXKey);
    }
}

// --- fling -------------------------------------------------------------------------------

void LumoScrollView::flingStepY(float dt) {
    flingStep(dt, 1, m_velocityY, m_startVelocityY, m_bounceStateY, kFlingStepYKey);
}

void LumoScrollView::flingStepX(float dt) {
    flingStep(dt, 0, m_velocityX, m_startVelocityX, m_bounceStateX, kFlingStepXKey);
}

// Advances one axis by dt seconds along the ease-out curve. The curve position is not stored but
// recovered from the velocity each time, so a damped velocity simply means a later place on the
// curve. The step removes itself once the motion is over and the axis is within its limits.
void LumoScrollView::flingStep(float dt, int axis, float& velocity, float& startVelocity,
                               int& bounceState, const char* key) {
    // A new touch does not unschedule the flings; it sets m_dragging, and they stop here at their
    // next call.
    if (m_dragging || !m_container) {
        unschedule(key);
        return;
    }
    const float minimum = coordinate(minContainerOffset(), axis);
    const float maximum = coordinate(maxContainerOffset(), axis);
    const Vec2 start = getContentOffset();
    const float value = coordinate(start, axis);
    const bool out = value < minimum || value > maximum;
    const bool below = value < minimum;

    // The direction comes from the start velocity, because the current one reaches 0 at the end of
    // the curve and then no longer shows it.
    const float sign = startVelocity >= 0 ? 1.0f : -1.0f;
    const float distanceScale = sign * kEaseDistance;
    const float speedScale = sign * kEaseSpeed;
    // Speed on the curve is 2000 × (1 - u)², solved here for u. A velocity of 500 gives q = 0.5
    // and u0 = 0.5; with dt = 0.1 the ease goes from 0.875 to 0.936, about 40.7 points, and the
    // new velocity is 2000 × 0.4² = 320. A velocity of 8000 gives u0 = -1, so that fling lasts two
    // seconds.
    const float q = std::sqrt(std::max(0.0f, velocity / speedScale));
    const float u0 = 1.0f - q;
    const float u = u0 + dt;
    setContentOffset(
        withCoordinate(start, axis, value + distanceScale * (easeOut(u) - easeOut(u0))), false);

    // Read back after the limits were applied: a fling that runs into the bounce margin moves by
    // nothing and counts as finished, whatever its velocity.
    const float moved = coordinate(getContentOffset(), axis) - value;
    if (std::fabs(moved) >= 1.0f) {
        // A fling that has left the limits loses a further fifth of its speed at each step; a
        // spring-back is not damped, since its speed was chosen to reach the limit.
        const float damping = out && bounceState == 0 ? 0.8f : 1.0f;
        velocity = u >= 1.0f ? 0.0f : distanceScale * 3.0f * (1.0f - u) * (1.0f - u) * damping;
        return;
    }
    // A spring-back that has slowed below one point per step is set exactly on the limit, which
    // removes the rounding left by the curve.
    if (bounceState != 0) {
        const float target = bounceState > 0 ? minimum : maximum;
        setContentOffset(withCoordinate(getContentOffset(), axis, target), false);
        bounceState = 0;
        unschedule(key);
    } else if (out) {
        const float target = below ? minimum : maximum;
        // The fling died outside the limits, so the same scheduled step turns into a spring-back.
        // The speed follows the formula of checkAndDoUnOverScroll, positive from below the minimum
        // and negative from above the maximum.
        bounceState = below ? 1 : -1;
        const float magnitude = std::fabs(distanceScale);
        const float speed = 3.0f * magnitude *
                            std::pow(std::fabs(target - value) / magnitude, 2.0f / 3.0f) *
                            static_cast<float>(bounceState);
        velocity = speed;
        startVelocity = speed;
    } else {
        unschedule(key);
    }
}

// --- drawing and clipping ----------------------------------------------------------------

bool LumoScrollView::beginScissor() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const Rect frame = getViewRect();
    // The flag and the outer box are kept in this view, so nested scroll views each restore their
    // own enclosing box.
    m_scissorRestored = false;
    if (view->isScissorEnabled()) {
        m_scissorRestored = true;
        m_parentScissorRect = view->getScissorRect();
        // The clip is the intersection of the two boxes; when they do not meet, nothing of
        // this view may show (keeping the enclosing box would draw it over the whole of it).
        if (!frame.intersectsRect(m_parentScissorRect))
            return false;
        const Rect box = frame.intersection(m_parentScissorRect);
        view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    } else {
        engine::Renderer::getInstance().setScissorEnabled(true);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width,
                                 frame.size.height);
    }
    return true;
}

// Also called when beginScissor returned false: the outer box was left in place then, and setting
// it again changes nothing.
void LumoScrollView::endScissor() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (m_scissorRestored) {
        view->setScissorInPoints(m_parentScissorRect.origin.x, m_parentScissorRect.origin.y,
                                 m_parentScissorRect.size.width, m_parentScissorRect.size.height);
        m_scissorRestored = false;
    } else {
        engine::Renderer::getInstance().setScissorEnabled(false);
    }
}

void LumoScrollView::visit() {
    if (!isVisible())
        return;
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.pushMatrix();
    transform();
    // The setting is copied so that a child which changes it during the visit cannot part
    // beginScissor from endScissor.
    const bool clipping = m_clippingToBounds;
    const bool shown = !clipping || beginScissor();
    if (shown)
        visitChildrenAndDraw();
    if (clipping)
        endScissor();
    renderer.popMatrix();
}

// Takes a point in this view's own coordinates and carries it up into the parent's, so an
// enclosing view can still clip a point that lies inside this one.
bool LumoScrollView::checkClipped(const Vec2& point) const {
    if (m_clippingToBounds && !Rect(Vec2::zero(), m_viewSize).containsPoint(point))
        return true;
    const Node* parent = getParent();
    if (!parent)
        return false;
    return parent->checkClipped(nodeToParentTransform().apply(point));
}

// --- touches -----------------------------------------------------------------------------

void LumoScrollView::registerWithTouchDispatcher() {
    engine::TouchDispatcher& dispatcher = engine::TouchDispatcher::getInstance();
    // Registering a second time is avoided by asking first, so this may be called again while the
    // view is already registered.
    if (!dispatcher.containsDelegate(this))
        dispatcher.addTargetedDelegate(this, getTouchPriority(), false);
}

void LumoScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    // Touches still held are forgotten, since their end may no longer arrive and a leftover one
    // would make the next finger count as the second of a pinch.
    if (!enabled) {
        m_dragging = false;
        m_touchMoved = false;
        m_touches.clear();
    }
}

bool LumoScrollView::ownsTouch(const Touch* touch) const {
    return m_touches.contains(touch);
}

float LumoScrollView::inchesOf(float points) const {
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // Points become pixels by the mean of the two view scales, then inches: 10 points at scales 2
    // and 2 on a 160 dpi screen are 20 pixels, or 0.125 inch.
    return points * (view->getScaleX() + view->getScaleY()) / 2.0f / engine::Device::getDpi();
}

bool LumoScrollView::onTouchBegan(Touch* touch) {
    if (!isVisible() || !m_container)
        return false;
    // Once a scroll has started, further fingers are refused until the scrolling one is lifted, so
    // a scroll does not turn into a pinch.
    if (m_touches.size() > 2 || m_touchMoved)
        return false;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (!m_touches.contains(touch))
        m_touches.pushBack(touch);

    if (m_touches.size() == 1) {
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_touchMoved = false;
        // Setting this also stops a running fling, and the cleared samples keep the old gesture
        // out of the next fling's speed.
        m_dragging = true;
        m_scrollDistance = Vec2::zero();
        m_touchLength = 0;
        m_lastMoveTime = LumoUtil::getMillisecondNow();
        m_moveSamples.clear();
        m_moveInterval = 0;
        m_velocityY = 0;
        m_velocityX = 0;
    } else if (m_touches.size() == 2) {
        const Touch* first = m_touches.at(0);
        const Touch* second = m_touches.at(1);
        m_touchPoint = (convertTouchToNodeSpace(first) + convertTouchToNodeSpace(second)) * 0.5f;
        // Measured in the container's coordinates, at the scale it has now; onTouchMoved relies on
        // that when it forms the zoom ratio.
        m_touchLength = m_container->convertTouchToNodeSpace(first).distance(
            m_container->convertTouchToNodeSpace(second));
        m_dragging = false;
    }
    return true;
}

void LumoScrollView::onTouchMoved(Touch* touch) {
    if (!isVisible() || !ownsTouch(touch) || !m_container)
        return;
    if (m_touches.size() == 1 && m_dragging) {
        const Vec2 point = convertTouchToNodeSpace(touch);
        Vec2 distance = point - m_touchPoint;
        // The locked axis is removed before the threshold test, so a sideways move does not start
        // a vertical scroll.
        if (m_direction == kVertical)
            distance.x = 0;
        else if (m_direction == kHorizontal)
            distance.y = 0;
        if (!m_touchMoved) {
            // m_touchPoint stays where the finger went down until the threshold is passed, so slow
            // small moves add up instead of being lost.
            if (inchesOf(distance.length()) < kMoveThresholdInches)
                return;
            // The move that passes the threshold only starts the scroll.
            distance = Vec2::zero();
        }
        m_touchPoint = point;
        m_touchMoved = true;
        // The touch point has already moved on, so a finger that leaves the view and returns does
        // not make the content jump by the way it made outside.
        if (!getViewRect().containsPoint(convertToWorldSpace(point)))
            return;
        m_moveSamples.push_back(MoveSample{distance, m_moveInterval});
        // Only the last three moves decide the fling, so the speed at release counts and not that
        // of the whole drag.
        if (m_moveSamples.size() > 3)
            m_moveSamples.pop_front();
        m_scrollDistance = distance;
        setContentOffset(m_container->getPosition() + distance, false);
        const int64_t now = LumoUtil::getMillisecondNow();
        m_moveInterval = now - m_lastMoveTime;
        m_lastMoveTime = now;
    } else if (m_touches.size() == 2 && !m_dragging) {
        // This length shrinks as the container grows, which cancels the current zoom in the
        // product below. Fingers 100 apart at scale 1 give a start length of 100; at 200 apart
        // with the zoom already at 1.6 the length is 125, and 1.6 × 125 / 100 = 2.
        const float length = m_container->convertTouchToNodeSpace(m_touches.at(0))
                                 .distance(m_container->convertTouchToNodeSpace(m_touches.at(1)));
        // Two fingers that went down on one spot give no ratio to zoom by.
        if (m_touchLength > 0)
            setZoomScale(getZoomScale() * length / m_touchLength);
    }
}

void LumoScrollView::forgetTouch(Touch* touch) {
    m_touches.eraseObject(touch);
    // After a pinch the remaining finger finds m_dragging off and moves nothing; a new scroll
    // needs all fingers lifted first.
    if (m_touches.empty()) {
        m_dragging = false;
        m_touchMoved = false;
    }
}

void LumoScrollView::onTouchEnded(Touch* touch) {
    // A view hidden while a finger is down still lets go of the touch; otherwise it would
    // refuse every later touch once shown again. It does not fling.
    if (!isVisible()) {
        forgetTouch(touch);
        return;
    }
    // Only the last finger starts the fling steps; lifting the first of two just ends the pinch.
    if (ownsTouch(touch) && m_touches.size() == 1) {
        Vec2 distance;
        int64_t interval = 0;
        for (const MoveSample& sample : m_moveSamples) {
            distance += sample.distance;
            interval += sample.intervalMs;
        }
        m_moveSamples.clear();
        // At least 1 ms, so samples without measured time do not divide by zero. As an example, 30
        // points in 40 ms make 750 points per second.
        const float time = static_cast<float>(std::max<int64_t>(interval, 1));
        const float vy =
            std::max(-kMaxFlingSpeed, std::min(kMaxFlingSpeed, distance.y * 1000.0f / time));
        const float vx =
            std::max(-kMaxFlingSpeed, std::min(kMaxFlingSpeed, distance.x * 1000.0f / time));
        m_velocityY = m_startVelocityY = vy;
        m_bounceStateY = 0;
        m_velocityX = m_startVelocityX = vx;
        m_bounceStateX = 0;
        // Both steps start even at zero speed: a finger lifted at rest with the content pulled
        // past a limit then gets its spring-back from the first step, and an axis within its
        // limits unschedules itself.
        schedule([this](float dt) { flingStepY(dt); }, kFlingStepYKey);
        schedule([this](float dt) { flingStepX(dt); }, kFlingStepXKey);
    }
    // Must follow the ownership test and clear m_dragging before the steps run, or they would stop
    // at their first call.
    forgetTouch(touch);
}

// Lets go of the touch without starting the fling steps, so the content stays where the drag left
// it.
void LumoScrollView::onTouchCancelled(Touch* touch) {
    forgetTouch(touch);
}
