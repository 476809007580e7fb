// Layer: a full-screen node that can receive touches and the back key.
//
// A layer's content size is the design size (the director's window size) and its anchor is
// ignored for positioning, so position (0, 0) covers the screen. Touch and keypad input are
// switched with the two input-enable interfaces; a layer takes part in dispatch only while it
// is running: it registers with the TouchDispatcher (as a targeted delegate with its touch
// priority and swallow flag, through the virtual registerWithTouchDispatcher()) and with the
// KeypadDispatcher in onEnter, and leaves both in onExit. Switching input, or changing the
// priority, while running takes effect at once. Both are off for a plain layer.
//
// Layers carry colour and opacity (they derive from NodeRGBA) so that colour layers, clip
// layers and menus are all layers and all work with the fade and tint actions. A plain
// layer draws nothing and, with cascading off (the default), its colour affects nothing.
//
// Render thread only.
#pragma once

#include "engine/input/InputEnable.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public NodeRGBA,
              public TouchEnableProtocol,
              public KeypadEnableProtocol,
              public TargetedTouchDelegate,
              public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // --- input switches ---
    bool isTouchEnabled() const override { return m_touchEnabled; }
    void setTouchEnabled(bool enabled) override;
    bool isKeypadEnabled() const override { return m_keypadEnabled; }
    void setKeypadEnabled(bool enabled) override;
    // Lower numbers are asked first; 0 by default.
    int getTouchPriority() const { return m_touchPriority; }
    void setTouchPriority(int priority);
    // Whether touches this layer claims are hidden from delegates below it; true by default.
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    void setSwallowsTouches(bool swallows);

    // Registers this layer with the TouchDispatcher; subclasses that need another kind of
    // registration override it. Called while running, when touch input is on.
    virtual void registerWithTouchDispatcher();
    // True while this layer is registered with the TouchDispatcher.
    bool isRegisteredWithTouchDispatcher() const;

    // --- touches (the default claims nothing) ---
    bool onTouchBegan(Touch* touch) override;

    // --- lifecycle ---
    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;

private:
    void unregisterWithTouchDispatcher();
    void updateKeypadRegistration();

    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_swallowsTouches = true;
    int m_touchPriority = 0;
};

} // namespace engine
