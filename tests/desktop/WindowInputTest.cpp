// The window surface without a display, and the translation of SDL events into touches,
// back keys and lifecycle callbacks (events made by hand; no window needed).
#include "desktop/native/SdlEventTranslator.h"
#include "desktop/native/SdlWindowSurface.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace desktop;

namespace {

// While it lives, LeakSanitizer does not count what is allocated: X11, the GL driver and D-Bus
// keep allocations of their own when a window opens, some in libraries unloaded (and so
// nameless, beyond a suppression's reach) by the time leaks are looked for. AddressSanitizer
// still checks every access the test makes.
struct SystemLibraryAllocations {
#if defined(__SANITIZE_ADDRESS__)
    SystemLibraryAllocations() {
        __lsan_disable();
    }
    ~SystemLibraryAllocations() {
        __lsan_enable();
    }
#endif
};

TEST(SdlWindowSurfaceTest, FailsCleanlyWithoutADisplay) {
    // The dummy video driver has windows but no GL: creation must fail, logged, no crash.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Capturing starts before the first creation so that its message is caught.
    testing_support::LogCapture log;
    EXPECT_EQ(SdlWindowSurface::create(), nullptr);
    EXPECT_TRUE(log.containsFragment("window:"));
    WindowDesc bad;
    bad.width = 0;
    EXPECT_EQ(SdlWindowSurface::create(bad), nullptr);
    EXPECT_TRUE(log.containsFragment("bad size"));
    // Again: the video subsystem was given back and can be taken again.
    EXPECT_EQ(SdlWindowSurface::create(), nullptr);
    // SDL_WasInit returns the flags of the subsystems still running. Zero after three failed
    // creations means that none of them left video open.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// On a display (a virtual one the test starts, or the session's when there is no Xvfb), the
// window gives a GLES 2 context with a stencil buffer that the engine's renderer draws into.
// Only a machine with neither skips the case.
TEST(SdlWindowSurfaceTest, DrawsIntoAWindowWhenADisplayIsThere) {
    [[maybe_unused]] const SystemLibraryAllocations notCounted;
    testing_support::VirtualDisplay display;
    if (!display.running() && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display: " << display.problem();
    unsetenv("SDL_VIDEODRIVER");
    WindowDesc desc;
    desc.width = 320;
    desc.height = 200;
    desc.vsync = false;
    std::unique_ptr<SdlWindowSurface> surface = SdlWindowSurface::create(desc);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->windowWidth(), 320);
    EXPECT_GE(surface->width(), 320);
    EXPECT_TRUE(surface->makeCurrent());
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(stencilBits, 8);
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.setViewport(0, 0, surface->width(), surface->height());
    renderer.setProjection(
        engine::Renderer::orthographic(float(surface->width()), float(surface->height())));
    renderer.clear({0, 0, 1, 1});
    renderer.drawSolidRect({0, 0, 40, 40}, {255, 0, 0, 255}, engine::BlendFunc::disabled());
    renderer.flush();
    uint8_t corner[4] = {}, middle[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    glReadPixels(200, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[2], 0);
    EXPECT_EQ(middle[2], 255);
    surface->swapBuffers();
}

// Writes each touch phase as "began 0 10,20".
class TouchLog : public engine::TargetedTouchDelegate {
public:
    // Returning true claims the touch; the tests expect its later phases in this log too.
    bool onTouchBegan(engine::Touch* touch) override {
        record("began", touch);
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override { record("moved", touch); }
    void onTouchEnded(engine::Touch* touch) override { record("ended", touch); }
    void onTouchCancelled(engine::Touch* touch) override { record("cancelled", touch); }

    std::vector<std::string> lines;

private:
    // The stream prints floats with six significant digits and no trailing zeros, so a product
    // such as 0.1f * 800 is written as "80" even if it is a hair off.
    void record(const char* phase, engine::Touch* touch) {
        std::ostringstream line;
        const engine::Vec2 p = touch->getLocationInView();
        line << phase << " " << touch->getId() << " " << p.x << "," << p.y;
        lines.push_back(line.str());
    }
};

class KeyLog : public engine::KeypadDelegate {
public:
    void onBackClicked() override { lines.push_back("back"); }
    void onMenuClicked() override { lines.push_back("menu"); }
    std::vector<std::string> lines;
};

// The event is zeroed first, so fields not set here are 0. `which` is the mouse's id;
// SDL_TOUCH_MOUSEID there marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Finger positions are fractions of the window from 0 to 1, not pixels: 0.5, 0.5 in the fixture's
// 800 x 600 view is 400,300. Finger ids are told apart by device, so the device is a parameter
// too.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// SDL sets the repeat flag on the further key-down events sent while a key is held.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The two data values carry the new width and height for a size change and stay 0 for the events
// that need none.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

class SdlEventTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_touches.addTargetedDelegate(&m_touchLog, 0, true);
        m_keys.addDelegate(&m_keyLog);
        m_translator.setViewSize(800, 600);
        // The callbacks are given by position: background, foreground, resize, quit. Three of them
        // have the same signature, so swapping those would still compile and only the logged names
        // would show it.
        m_translator.setCallbacks({[this] { m_lifecycle.push_back("background"); },
                                   [this] { m_lifecycle.push_back("foreground"); },
                                   [this](int w, int h) {
                                       m_lifecycle.push_back("resize " + std::to_string(w) + "x" +
                                                             std::to_string(h));
                                   },
                                   [this] { m_lifecycle.push_back("quit"); }});
    }
    // The logs are declared after the dispatchers and so are destroyed before them. Removing the
    // delegates here keeps the dispatchers from holding pointers to dead logs.
    void TearDown() override {
        m_touches.removeAllDelegates();
        m_keys.removeAllDelegates();
    }

    engine::TouchDispatcher m_touches;
    engine::KeypadDispatcher m_keys;
    TouchLog m_touchLog;
    KeyLog m_keyLog;
    std::vector<std::string> m_lifecycle;
    SdlEventTranslator m_translator{m_touches, m_keys};
};

TEST_F(SdlEventTranslatorTest, TheLeftMouseButtonIsFingerZero) {
    EXPECT_FALSE(m_translator.handleEvent(mouseMotion(5, 5))); // no button held: nothing
    EXPECT_TRUE(m_translator.handleEvent(mouseButton(true, 10, 20)));
    EXPECT_TRUE(m_translator.handleEvent(mouseMotion(15, 25)));
    EXPECT_FALSE(m_translator.handleEvent(mouseButton(true, 1, 1, SDL_BUTTON_RIGHT)));
    // SDL's copies of touches as mouse events are left to the touch events themselves.
    EXPECT_FALSE(m_translator.handleEvent(mouseMotion(99, 99, SDL_TOUCH_MOUSEID)));
    // This copied release must not end the press: the real release after it is still handled and
    // logs the only "ended" line at 16,26.
    EXPECT_FALSE(
        m_translator.handleEvent(mouseButton(false, 99, 99, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(m_translator.handleEvent(mouseButton(false, 16, 26)));
    EXPECT_FALSE(m_translator.handleEvent(mouseButton(false, 16, 26))); // not down any more
    // On a high-density display window coordinates become drawable pixels.
    m_translator.setPixelScale(2);
    m_translator.handleEvent(mouseButton(true, 10, 20));
    m_translator.handleEvent(mouseButton(false, 10, 20));
    // The whole list is compared, so it also proves that the rejected events, such as the right
    // button at 1,1 and the copies at 99,99, left no touch behind.
    EXPECT_EQ(m_touchLog.lines,
              (std::vector<std::string>{"began 0 10,20", "moved 0 15,25", "ended 0 16,26",
                                        "began 0 20,40", "ended 0 20,40"}));
}

TEST_F(SdlEventTranslatorTest, FingersGetSmallIdsOfTheirOwnInViewPixels) {
    // Too large for 32 bits, so the id has to be looked up in full and mapped to a small one, not
    // cut down.
    const SDL_FingerID big = 0x7fff00001234;
    m_translator.handleEvent(finger(SDL_FINGERDOWN, big, 0.5f, 0.5f));
    m_translator.handleEvent(finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f));
    m_translator.handleEvent(finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f, 8)); // same id, other device
    EXPECT_EQ(m_translator.touchIdFor(7, big), 1);
    EXPECT_EQ(m_translator.touchIdFor(7, 3), 2);
    EXPECT_EQ(m_translator.touchIdFor(8, 3), 3);
    // Only finger 3 of device 7 moves, to 400,150 as touch 2. Finger 3 of device 8 is touch 3 and
    // logs nothing.
    m_translator.handleEvent(finger(SDL_FINGERMOTION, 3, 0.5f, 0.25f));
    m_translator.handleEvent(finger(SDL_FINGERUP, big, 0.5f, 0.5f));
    EXPECT_EQ(m_translator.touchIdFor(7, big), -1);
    // A new finger takes the smallest free id; the mouse stays 0 beside the fingers.
    m_translator.handleEvent(finger(SDL_FINGERDOWN, 9, 0, 0));
    // Finger 9 has just taken id 1, freed by the first finger's release, while 2 and 3 are still
    // held. The mouse press is logged as touch 0 with all three fingers down.
    m_translator.handleEvent(mouseButton(true, 1, 2));
    EXPECT_FALSE(m_translator.handleEvent(finger(SDL_FINGERUP, 42, 0, 0))); // never down
    EXPECT_EQ(m_touchLog.lines,
              (std::vector<std::string>{"began 1 400,300", "began 2 200,450", "began 3 80,60",
                                        "moved 2 400,150", "ended 1 400,300", "began 1 0,0",
                                        "began 0 1,2"}));
}

TEST_F(SdlEventTranslatorTest, EscapeBackspaceAndBackAreTheBackKey) {
    // The repeated Escape is expected to be unhandled, so holding the key goes back only once.
    // Letters and Return are left unhandled for others.
    const struct {
        SDL_Keycode sym;
        bool repeat;
        bool handled;
    } cases[] = {
        {SDLK_ESCAPE, false, true},  {SDLK_BACKSPACE, false, true}, {SDLK_AC_BACK, false, true},
        {SDLK_ESCAPE, true, false},  {SDLK_MENU, false, true},      {SDLK_a, false, false},
        {SDLK_RETURN, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_translator.handleEvent(key(c.sym, c.repeat)), c.handled) << c.sym;
    // Seven events give four lines: the repeat, the letter and Return reach no delegate.
    EXPECT_EQ(m_keyLog.lines, (std::vector<std::string>{"back", "back", "back", "menu"}));
}

TEST_F(SdlEventTranslatorTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED)); // not away: nothing
    m_translator.handleEvent(mouseButton(true, 5, 5));
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Minimised and hidden can both arrive for one departure. The second finds the app already
    // away, so "background" is logged once; restored and shown below pair up in the same way for
    // "foreground".
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_TRUE(m_translator.isInBackground());
    EXPECT_EQ(m_touches.getTouchCount(), 0u) << "touches are cancelled when the app goes away";
    // The press was cancelled on leaving, so its late release has no touch to end and is not
    // handled.
    EXPECT_FALSE(m_translator.handleEvent(mouseButton(false, 5, 5)));
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_FALSE(m_translator.isInBackground());
    m_translator.setPixelScale(2);
    // The event's size is in window coordinates: 512 x 384 at scale 2 becomes a view of 1024 x 768
    // pixels.
    m_translator.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 512, 384));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    m_translator.handleEvent(quit);
    EXPECT_EQ(m_lifecycle,
              (std::vector<std::string>{"background", "foreground", "resize 1024x768", "quit"}));
    EXPECT_EQ(m_touchLog.lines, (std::vector<std::string>{"began 0 5,5", "cancelled 0 5,5"}));
    // Fingers are now fractions of the new view size.
    m_translator.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Half of 1024 x 768. The old view would give 400,300, and applying the pixel scale to the
    // finger again would give 1024,768.
    EXPECT_EQ(m_touchLog.lines.back(), "began 1 512,384");
}

} // namespace
