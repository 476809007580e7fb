// DesktopTestApp: the application object of the desktop runtime until the app's own one
// exists, and its one scene, DesktopTestScene.
//
// The scene is read from the layout file "testscene/test_scene.ccbi" when the resource folder
// has it, else built in code with the same two menu items. Its items' selectors:
//   onClickDialog  shows a ZelGameMsgBox dialog ("Hello", two buttons), plays
//                  "sound/main/main_sound_btn.wav" through the audio engine and sends the
//                  analytics event "test_dialog";
//   onClickVideo   plays "testscene/test_video.mp4" through MoviePlayerProxy (view mode 5).
// Half a second after it starts, the scene asks the host's permission check
// ("check_permission"); when its video ends it asks the host for the toast "The video has
// ended". A status label at the top (string tag "status") shows what happened last and
// collects the string tags "permissionsGranted" or "permissionsDenied", "dialogAnswered",
// "videoPrepared", "videoPlaying", "videoComplete" and "videoError" as those reports arrive, so a
// script can wait for them; every report is also logged under the tag "DesktopTestScene". The
// scene's empty areas are transparent: a video plays under it.
//
// The application keeps the environment document's members (setEnvJson / getKey2Str, the
// same operations the app's own application object has), fixes the design resolution
// (1366 × 768, fixed height) and runs the scene. Render thread only.
#pragma once

#include "engine/app/Application.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/scene/Scene.h"
#include "host/HostClientProxy.h"
#include "host/MoviePlayerProxy.h"
#include "host/ZelGameMsgBox.h"

#include <map>
#include <string>

namespace engine {
class Label;
class MenuItem;
} // namespace engine

namespace desktop {

// A coloured button with a caption, a menu item of `selector` (found by that name by scripts).
engine::MenuItem* testSceneButton(const std::string& caption, const std::string& selector,
                                  const engine::Color4B& color, const engine::Size& size,
                                  float fontSize, engine::MenuHandler handler);

class DesktopTestApp : public engine::Application {
public:
    DesktopTestApp() = default;
    ~DesktopTestApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Stores every member of a JSON object (texts as they are, null as "", booleans as
    // "true"/"false", other values as their JSON text); a text that does not parse changes
    // nothing.
    void setEnvJson(const std::string& json);
    void setKey2Str(const std::string& key, const std::string& value);
    // The stored value, or `fallback` (may be null) for an absent key.
    const char* getKey2Str(const std::string& key, const char* fallback) const;

private:
    std::map<std::string, std::string> m_environment;
};

class DesktopTestScene : public engine::Scene,
                         public engine::LayoutOwner,
                         public MoviePlayerProxyHandler,
                         public ZelGameMsgBoxHandler,
                         public HostClientProxyHandler {
public:
    static constexpr const char* kLayoutFile = "testscene/test_scene.ccbi";
    static constexpr const char* kSoundFile = "sound/main/main_sound_btn.wav";
    static constexpr const char* kVideoFile = "testscene/test_video.mp4";
    static constexpr int kDialogId = 7;

    static DesktopTestScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onClickDialog();
    void onClickVideo();

    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* item,
                                            const std::string& name) override;

    void onMoviePlayerPrepared(bool prepared, int position, int duration) override;
    void onMoviePlayerPlayingInfo(bool playing, int position, int duration) override;
    void onMoviePlayerComplete() override;
    void onMoviePlayerError() override;
    void onScreenShotReceived(const unsigned char* bytes, int length) override;
    void onZelGameMsgBoxResult(int dialogId, int button) override;
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override;

private:
    DesktopTestScene() = default;
    void buildInCode();
    void report(const std::string& text, const char* tag);

    engine::Label* m_status = nullptr; // a child of the scene
    bool m_playerStarted = false;
    int m_playingInfos = 0;
};

} // namespace desktop
