/*
 * Keeps what a layer asks for in input apart from its actual registration with the two
 * dispatchers. The setters store the wish and reach a dispatcher only when the layer is running or
 * already registered. onEnter turns the stored wishes into registrations and onExit withdraws them
 * without clearing the flags, so a layer that enters again gets its input back.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"
#include "engine/base/Create.h"

namespace engine {

Layer* Layer::create() {
    Layer* layer = new Layer();
    return finishCreate(layer, layer->init());
}

bool Layer::init() {
    if (!NodeRGBA::init())
        return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // A layer dies after its onExit, so it is normally registered nowhere; if it is (it was
    // released while running), leave quietly rather than through the delegates' safety net.
    TouchDispatcher::getInstance().removeDelegate(this);
    KeypadDispatcher::getInstance().removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    if (!isRunning())
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    updateKeypadRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority)
        return;
    m_touchPriority = priority;
    // The dispatcher receives priority and swallow flag at registration, so a live change means
    // leaving and registering again. An unregistered layer just keeps the number for its next
    // registration.
    if (isRegisteredWithTouchDispatcher()) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows)
        return;
    m_swallowsTouches = swallows;
    if (isRegisteredWithTouchDispatcher()) {
        unregisterWithTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = TouchDispatcher::getInstance();
    // The check makes repeated calls harmless: the layer is added once, whether the call comes
    // from onEnter or a setter.
    if (!dispatcher.containsDelegate(this))
        dispatcher.addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

bool Layer::isRegisteredWithTouchDispatcher() const {
    return TouchDispatcher::getInstance().containsDelegate(this);
}

void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher::getInstance().removeDelegate(this);
}

void Layer::updateKeypadRegistration() {
    KeypadDispatcher& dispatcher = KeypadDispatcher::getInstance();
    const bool wanted = m_keypadEnabled && isRunning();
    if (wanted && !dispatcher.containsDelegate(this))
        dispatcher.addDelegate(this);
    else if (!wanted)
        dispatcher.removeDelegate(this);
}

bool Layer::onTouchBegan(Touch* touch) {
    (void)touch;
    return false;
}

void Layer::onEnter() {
    NodeRGBA::onEnter();
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    // Comes after the base onEnter because this decision depends on isRunning().
    updateKeypadRegistration();
}

void Layer::onExit() {
    // Both dispatchers are left directly, ahead of the base onExit. updateKeypadRegistration()
    // would not do here: it goes by isRunning() and could keep the layer registered.
    unregisterWithTouchDispatcher();
    KeypadDispatcher::getInstance().removeDelegate(this);
    NodeRGBA::onExit();
}

} // namespace engine
