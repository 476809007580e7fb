// SdlEventTranslator: turns SDL events into the engine's input.
//
//   mouse        the left button is finger 0: down begins the touch, motion with the button
//                held moves it, up ends it. Positions are window coordinates scaled to
//                drawable pixels (setPixelScale), y down, as the touch dispatcher expects.
//                Mouse events that SDL synthesises from touches are ignored (the touch
//                itself is delivered).
//   touch        each finger of each touch device gets a small id of its own from 1 up,
//                kept while it is down and reused after; positions are the normalised
//                finger positions times the view size (setViewSize).
//   keys         Escape, Backspace and the keyboard's Back key are the back key; the Menu
//                key is the menu key (KeypadDispatcher). Key repeats are ignored.
//   window       minimised: every live touch is cancelled and onBackground runs once;
//                restored (or shown again) after that: onForeground. Resized: onResize with
//                the drawable size. Quit: onQuit.
//
// Does not own the dispatchers (the process-wide ones by default). Render thread only, the
// thread that polls SDL's events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

union SDL_Event;

namespace engine {
class KeypadDispatcher;
class TouchDispatcher;
} // namespace engine

namespace desktop {

struct WindowCallbacks {
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void(int width, int height)> onResize; // drawable pixels
    std::function<void()> onQuit;
};

class SdlEventTranslator {
public:
    SdlEventTranslator();
    SdlEventTranslator(engine::TouchDispatcher& touches, engine::KeypadDispatcher& keys);

    void setCallbacks(WindowCallbacks callbacks) { m_callbacks = std::move(callbacks); }
    // The view in drawable pixels (finger positions are fractions of it).
    void setViewSize(int width, int height);
    // Drawable pixels per window coordinate (mouse positions and resize events).
    void setPixelScale(float scale) { m_pixelScale = scale > 0 ? scale : 1.0f; }

    // Handles one event; true when it meant something to the app.
    bool handleEvent(const SDL_Event& event);
    // Polls and handles every pending SDL event; false once a quit was seen.
    bool pumpEvents();

    bool isInBackground() const { return m_background; }
    // The touch id a finger has while it is down; -1 when it is not down.
    int touchIdFor(int64_t touchDevice, int64_t finger) const;

    static constexpr int kMouseTouchId = 0;

private:
    int acquireFingerId(int64_t touchDevice, int64_t finger);
    bool handleWindowEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();

    engine::TouchDispatcher& m_touches;
    engine::KeypadDispatcher& m_keys;
    WindowCallbacks m_callbacks;
    std::map<std::pair<int64_t, int64_t>, int> m_fingerIds;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    float m_pixelScale = 1.0f;
    bool m_mouseDown = false;
    bool m_background = false;
    bool m_quit = false;
};

} // namespace desktop
