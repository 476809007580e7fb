// The two switches through which input receivers are found and turned on and off.
//
// Layers and scenes implement both. Code that must silence everything under a node (a popup
// covering the scene below it) walks the node tree, finds receivers with dynamic_cast to these
// interfaces, and calls the setters; what a receiver does when switched (registering with or
// leaving the TouchDispatcher or KeypadDispatcher) is its own business. Render thread only.
#pragma once

namespace engine {

class TouchEnableProtocol {
public:
    virtual ~TouchEnableProtocol() = default;
    virtual bool isTouchEnabled() const = 0;
    virtual void setTouchEnabled(bool enabled) = 0;
};

class KeypadEnableProtocol {
public:
    virtual ~KeypadEnableProtocol() = default;
    virtual bool isKeypadEnabled() const = 0;
    virtual void setKeypadEnabled(bool enabled) = 0;
};

} // namespace engine
