// AppShell: the app's one application object. The first native-init call makes it (see
// AppNativeInit.h); it lives as long as the process.
//
//  - Launch: design resolution 1366 x 768 with a fixed height, 60 frames a second, the
//    resource search order by language and resolution, the localised strings, the toasts of
//    the content data, then the intro cover scene (the rest screen when the day's screen time
//    is already used up).
//  - Every frame: the day's screen time counts the frame (parents/ScreenTimeKeeper.h) and,
//    once it is used up, the rest screen takes over (app/ScreenTimeTakeover.h).
//  - Background: the director stops, music pauses, the screen time is written,
//    "come_to_background" is posted.
//    Foreground: the director starts, music resumes, the configuration patch starts again when
//    the app was away for more than 60 seconds, "come_to_foreground" is posted.
//  - The host's environment document (a JSON object given at start): its members as texts.
//  - The configuration patcher's handler: on completion the content data parses the new
//    configuration and a running home scene is told.
//
// Scenes reach it through the framework's LumoShellServices, which it installs while it
// lives (the scenes' libraries do not link the app's); the app's own code and tests through
// sharedInstance().
//
// Render thread only (the patcher delivers its callbacks there).
#pragma once

#include "engine/app/Application.h"
#include "host/ZelGamePatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Scene;
}
class LumoShellServices;

class AppShell : public engine::Application, public ZelGamePatcherHandler {
public:
    // A device frame at least this wide (pixels) takes the double-resolution artwork.
    static constexpr float kHighResolutionWidth = 1536.0f;
    static constexpr float kDesignWidth = 1366.0f;
    static constexpr float kDesignHeight = 768.0f;
    // A return from the background after more than this many seconds patches again.
    static constexpr double kPatchAgainAfter = 60.0;

    // Set once at launch: the frame is at least kHighResolutionWidth pixels wide.
    static inline bool g_IsHighResolution = false;

    // Makes the first scene at launch; the default makes the intro cover scene, or the rest
    // screen when the day's time is up.
    using SceneFactory = std::function<engine::Scene*()>;
    // Told of a completed patch with the running scene; the default tells a home scene.
    using PatchCompleteListener = std::function<void(engine::Scene* running)>;

    AppShell();
    ~AppShell() override;

    // The application object when it is an AppShell, else nullptr.
    static AppShell* sharedInstance() { return s_instance; }

    // --- engine hooks ----------------------------------------------------------------------
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // --- own operations, in slot order -----------------------------------------------------
    // Stores or overwrites one environment member.
    virtual void setKey2Str(const std::string& key, const std::string& value);
    // The member's text, or `fallback` (may be null) when it is absent. The text stays valid
    // until that key is set again.
    virtual const char* getKey2Str(const std::string& key, const char* fallback) const;
    // Stores every member of a JSON object: texts as they are, null as "", booleans as
    // "true"/"false", numbers, arrays and objects as their compact JSON text. A text that does
    // not parse, or is not an object, changes nothing; null is treated as empty.
    virtual void setEnvJson(const char* json);
    // Registers with the patcher and starts a patch run with "cmsid" (null when absent) and
    // "marketid" (default ""); the event popups may be asked for once more.
    virtual void startPatch();

    // --- the patcher's handler -------------------------------------------------------------
    // "[]" for a null list; otherwise the content data's answer.
    const char* onZelPatcherCheckToBeUpdatedFile(const char* config) override;
    void onZelPatcherEventPopupClosed(bool) override {}
    // Marks the patch complete, has the content data parse the configuration, tells the
    // running scene through the patch-complete listener.
    void onZelPatcherPatchComplete() override;
    void onZelPatcherDownloadStatus(float) override {}
    void onZelPatcherFirstTimeAppInstall() override {}

    // --- plain operations ------------------------------------------------------------------
    // Asks the patcher to show its event popups, once per startPatch and only after the
    // patch completed: whether it asked.
    bool showPatcherEvent() {
        if (m_patcherEventShown || !m_patchComplete)
            return false;
        ZelGamePatcher::showEvents();
        m_patcherEventShown = true;
        return true;
    }
    bool isPatchComplete() const { return m_patchComplete; }
    double getLastBackgroundTime() const { return m_lastBackgroundTime; }
    const std::map<std::string, std::string>& getEnvironment() const { return m_environment; }

    // Replace the launch's first scene and the patch-complete listener (tests, other hosts).
    void setFirstSceneFactory(SceneFactory factory) { m_firstScene = std::move(factory); }
    void setPatchCompleteListener(PatchCompleteListener listener) {
        m_patchCompleteListener = std::move(listener);
    }

private:
    static inline AppShell* s_instance = nullptr;

    std::map<std::string, std::string> m_environment;
    bool m_patchComplete = false;
    double m_lastBackgroundTime = 0;
    bool m_patcherEventShown = false;

    SceneFactory m_firstScene;
    PatchCompleteListener m_patchCompleteListener;
    std::unique_ptr<LumoShellServices> m_servicesForScenes; // installed while this shell lives
    std::string m_updatedFiles;                             // keeps the "[]" answer's text alive
};
