// DesktopRuntime: the native side of the desktop app, driven by the Java render loop through
// the JNI entries of org.playroom.host.desktop.app.PlayroomRenderer (JniRenderer.cpp).
//
// It owns what the phone's GL thread would: the drawing surface (an SDL2 window, or an EGL
// pbuffer for headless runs), the engine's clock (the system clock in a window, a
// VirtualClock advancing 1/60 s per frame headless), the SDL event translation, the audio
// backend (SDL2_mixer in a window, the recording backend headless), the host's dialog and
// toast overlay, the video player behind MoviePlayerProxy, the camera behind CameraProxy
// (DesktopCamera.h), and the desktop test app when the host asks for it. The app's own
// application object is made by the app's native-init entry (app/AppNativeInit.h), which the
// renderer's nativeInit calls (JniRenderer.cpp). The window, its input and
// sound, and the video player come from the media library (MediaLoader.h), loaded when the
// window is made, or headless at the frame after the first video was asked for
// (DeferredPlayer.h).
//
// A frame: update the video and the camera (their reports reach the MoviePlayerProxy and
// CameraProxy handlers here), run the director's frame (the scene is drawn with a transparent
// clear), put the camera preview, the video frame and then opaque black under what the scene
// left transparent, draw the overlay, write a requested screenshot, present.
//
// One instance per process (instance()); every call on the render thread, the thread that
// created the surface.
#pragma once

#include "desktop/runtime/DesktopCamera.h"
#include "desktop/runtime/HostOverlay.h"
#include "engine/platform/Clock.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GLSurface;
} // namespace engine

namespace desktop {

class DesktopTestApp;
class MediaPlayer;
class ProxyVideoListener;
class VideoAudioSink;
class WindowInput;

enum class SurfaceKind { None = 0, Window = 1, Headless = 2 };

// What pumpEvents() saw, as bits.
enum RuntimeEvent : int {
    kEventQuit = 1,
    kEventBackground = 2,
    kEventForeground = 4,
    kEventResized = 8,
};

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

struct SurfaceRequest {
    bool headless = false;
    int width = 1366; // window: screen coordinates; headless: pixels
    int height = 768;
    std::string title = "Playroom";
    std::vector<std::string> resourceDirs; // searched in order; the first is the root
    float dpi = 0;                         // 0: the display's, else 160
    std::string locale;                    // the app's language ("ko", "en_GB"); "": $LANG
};

class DesktopRuntime {
public:
    static DesktopRuntime& instance();

    // Readies the GL driver for a headless run's first frame, on the calling thread, before the
    // surface is made: the root context draws once what every first frame draws (the black
    // under the scene) on a surface of the default size. The launcher's VM agent calls it
    // (through playroomPrepareHeadlessDriver) while the VM starts.
    static void prepareHeadlessDriver();

    SurfaceKind createSurface(const SurfaceRequest& request);
    SurfaceKind surfaceKind() const { return m_kind; }
    int width() const;
    int height() const;

    // Before the first nativeInit: make the desktop test app (its test scene) instead of the
    // app's own application object.
    void useTestScene(bool testScene) { m_testScene = testScene; }
    bool testSceneRequested() const { return m_testScene; }
    // The native-init entry of the test app: the first call sets the frame size, makes the
    // app with the environment document and starts its main loop; later calls change nothing.
    void startTestApp(int width, int height, const std::string& environment);
    // After each native-init call: scenes draw over the video, so what they leave empty stays
    // transparent.
    void applicationStarted();

    // Window events since the last call (RuntimeEvent bits); nothing headless.
    int pumpEvents();
    // One frame; false once the app has ended (its director ended: the last scene closed).
    bool frame();

    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }

    // A touch at a point in design points of the running scene.
    void touch(TouchPhase phase, int id, float x, float y);
    bool backKey();
    // The engine clock's seconds since 1970.
    double clockNow() const;

    // The next frame writes a PNG of what it drew here; shotResult() tells how it went:
    // -1 none requested since, 0 failed, 1 written.
    void requestShot(const std::string& path);
    int shotResult() const { return m_shotResult; }

    HostOverlay* overlay() { return m_overlay.get(); }
    // The paths of the effects played so far (the recording backend headless, the observed
    // real one in a window).
    std::vector<std::string> playedSounds() const;

    // The host's video player (MoviePlayerProxy's backend).
    void startMoviePlayer();
    void endMoviePlayer();
    MediaPlayer* moviePlayer() { return m_player.get(); }

    // The host's camera (CameraProxy's backend), made with the settings of the last
    // configureCamera (the defaults when none came) the first time it is asked for.
    void configureCamera(const CameraSettings& settings);
    DesktopCamera& camera();

    // Ends the run: scenes, application (appNativeShutdown), player, overlay, surface.
    void shutdown();

private:
    DesktopRuntime();
    ~DesktopRuntime();
    void drawUnderScene();
    void writeShot();
    void applyFrameSize(int width, int height);

    SurfaceKind m_kind = SurfaceKind::None;
    std::unique_ptr<engine::GLSurface> m_surface;
    std::unique_ptr<engine::VirtualClock> m_virtualClock;
    std::unique_ptr<WindowInput> m_input;
    std::unique_ptr<HostOverlay> m_overlay;
    std::unique_ptr<ProxyVideoListener> m_listener;
    std::unique_ptr<VideoAudioSink> m_videoSound;
    std::unique_ptr<MediaPlayer> m_player;
    CameraSettings m_cameraSettings;
    std::unique_ptr<DesktopCamera> m_camera;
    std::unique_ptr<DesktopTestApp> m_testApp;
    std::string m_shotPath;
    int m_shotResult = -1;
    int m_events = 0;
    bool m_testScene = false;
    bool m_background = false;
};

} // namespace desktop
