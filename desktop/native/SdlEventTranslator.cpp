/*
 * Events enter through pumpEvents, which drains SDL's queue into handleEvent; that either calls a
 * dispatcher directly or passes window events to handleWindowEvent. The finger map and the mouse
 * flag record which touches are live, so a move or an end reaches the touch dispatcher only after
 * its begin. Going to the background wipes both, and later events of those touches are then
 * dropped. The background flag pairs the two callbacks, however many window events report the same
 * change.
 */
#include "desktop/native/SdlEventTranslator.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

#include <SDL.h>

namespace desktop {

SdlEventTranslator::SdlEventTranslator()
    : SdlEventTranslator(engine::TouchDispatcher::getInstance(),
                         engine::KeypadDispatcher::getInstance()) {}

SdlEventTranslator::SdlEventTranslator(engine::TouchDispatcher& touches,
                                       engine::KeypadDispatcher& keys)
    : m_touches(touches), m_keys(keys) {}

void SdlEventTranslator::setViewSize(int width, int height) {
    // Negative sizes become 0, which puts finger positions at the origin instead of mirroring
    // them.
    m_viewWidth = width > 0 ? width : 0;
    m_viewHeight = height > 0 ? height : 0;
}

int SdlEventTranslator::touchIdFor(int64_t touchDevice, int64_t finger) const {
    const auto found = m_fingerIds.find({touchDevice, finger});
    return found == m_fingerIds.end() ? -1 : found->second;
}

// A finger that is already down keeps its id, so a repeated down event does not use up a second
// one.
int SdlEventTranslator::acquireFingerId(int64_t touchDevice, int64_t finger) {
    const auto key = std::make_pair(touchDevice, finger);
    const auto found = m_fingerIds.find(key);
    if (found != m_fingerIds.end())
        return found->second;
    // The smallest id from 1 up that no finger holds (0 is the mouse).
    const auto taken = [this](int id) {
        for (const auto& entry : m_fingerIds)
            if (entry.second == id)
                return true;
        return false;
    };
    // With ids 1 and 3 held, 1 is taken and 2 is free, so the new finger gets 2. The search ends
    // because the map is finite.
    int id = kMouseTouchId + 1;
    while (taken(id))
        ++id;
    m_fingerIds[key] = id;
    return id;
}

bool SdlEventTranslator::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL_TOUCH_MOUSEID marks mouse events made from touches; handling them too would deliver
        // one tap twice, as finger 0 and as its own finger.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return false;
        const float x = event.button.x * m_pixelScale;
        const float y = event.button.y * m_pixelScale;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            m_mouseDown = true;
            m_touches.handleTouchBegin(kMouseTouchId, x, y);
        } else {
            // A release without a recorded press happens when the background change has already
            // cancelled the touch; ending it again would report a touch the dispatcher no longer
            // has.
            if (!m_mouseDown)
                return false;
            m_mouseDown = false;
            m_touches.handleTouchEnd(kMouseTouchId, x, y);
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        // Plain hovering has no touch to move, so motion counts only while the button is held.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            return false;
        m_touches.handleTouchMove(kMouseTouchId, event.motion.x * m_pixelScale,
                                  event.motion.y * m_pixelScale);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int64_t device = event.tfinger.touchId;
        const int64_t finger = event.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window: 0.5 in a view 1280 wide is 640.
        // The pixel scale is not applied, as the view size is already in drawable pixels.
        const float x = event.tfinger.x * static_cast<float>(m_viewWidth);
        const float y = event.tfinger.y * static_cast<float>(m_viewHeight);
        if (event.type == SDL_FINGERDOWN) {
            m_touches.handleTouchBegin(acquireFingerId(device, finger), x, y);
            return true;
        }
        const int id = touchIdFor(device, finger);
        // An unknown finger is one whose down was not seen or whose touch was cancelled in the
        // background.
        if (id < 0)
            return false;
        if (event.type == SDL_FINGERMOTION) {
            m_touches.handleTouchMove(id, x, y);
        } else {
            // The id is released before the dispatcher is told, so touchIdFor already answers -1
            // while the end is being handled. The local `id` keeps the value for the call.
            m_fingerIds.erase({device, finger});
            m_touches.handleTouchEnd(id, x, y);
        }
        return true;
    }
    case SDL_KEYDOWN:
        if (event.key.repeat)
            return false;
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            m_keys.dispatchBackKey();
            return true;
        case SDLK_MENU:
            m_keys.dispatchMenuKey();
            return true;
        default:
            return false;
        }
    case SDL_WINDOWEVENT:
        return handleWindowEvent(event);
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        return true;
    case SDL_QUIT:
        // The flag is set before the callback and is not cleared again, so pumpEvents keeps
        // returning false from here on.
        m_quit = true;
        if (m_callbacks.onQuit)
            m_callbacks.onQuit();
        return true;
    default:
        return false;
    }
}

bool SdlEventTranslator::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        enterBackground();
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        enterForeground();
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // SDL reports window coordinates: a width of 801 at scale 1.5 is 1201.5, cut to 1201.
        const int width = static_cast<int>(event.window.data1 * m_pixelScale);
        const int height = static_cast<int>(event.window.data2 * m_pixelScale);
        // The view size is updated before onResize runs, so finger events handled from then on use
        // the new size.
        setViewSize(width, height);
        if (m_callbacks.onResize)
            m_callbacks.onResize(width, height);
        return true;
    }
    default:
        return false;
    }
}

void SdlEventTranslator::enterBackground() {
    // Minimising can bring both a minimised and a hidden event; the second one ends here.
    if (m_background)
        return;
    m_background = true;
    // Fingers lifted while the window is away would never be reported.
    m_touches.cancelAllTouches();
    // The ids are forgotten along with the cancelled touches, so numbering starts again from 1 and
    // late motion or up events are ignored.
    m_fingerIds.clear();
    m_mouseDown = false;
    if (m_callbacks.onBackground)
        m_callbacks.onBackground();
}

void SdlEventTranslator::enterForeground() {
    // A window's first shown event arrives without a background phase before it and must not run
    // onForeground.
    if (!m_background)
        return;
    m_background = false;
    if (m_callbacks.onForeground)
        m_callbacks.onForeground();
}

bool SdlEventTranslator::pumpEvents() {
    SDL_Event event;
    // The queue is emptied even after a quit event, so events behind it are still handled in this
    // call.
    while (SDL_PollEvent(&event))
        handleEvent(event);
    return !m_quit;
}

} // namespace desktop
