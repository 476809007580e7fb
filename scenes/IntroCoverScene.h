// IntroCoverScene: the first scene. It plays the intro video full screen through the host's
// video player, then shows a still cover chosen for the screen's shape and starts the
// configuration patch. After 2 seconds of cover, once the patch has completed (the loading
// popup shows while it has not, checked every 0.5 s; after 30 s it goes on without it, and the
// catalogue arrives with the patch's completion), it sends the host the
// message "check_permission"; the answer "SUCCESS_ALL" (any letter case) replaces it with the
// home scene. Any other answer keeps the cover up and says why in a message box (the refused
// permissions' reasons, detail/PermissionRefusal.h); the permissions are checked again each
// time the app returns to the foreground, and the back key then leaves the app.
//
// Choice at init, with r = window width / height: the cover whose ratio is nearest to r
// (ties keep the earlier of 960x640, 1024x768, 1136x640); the 16:9 video when r < 16/9 + 0.001,
// else the 19:9 one. Before the cover shows, a screen wider than 1.7778 switches the design
// resolution to 1366 x 768 show-all for the rest of the run.
//
// Returning from the background during the video skips to the cover. The back key pops the
// scene (ends the app) only while the video plays or after a refused permission check. The scene is
// the player's handler while the video plays and a host-message handler from the start of the video
// until it leaves. Render thread only.
#pragma once

#include "framework/LumoScene.h"
#include "host/HostClientProxy.h"
#include "host/MoviePlayerProxy.h"

#include <string>

class IntroCoverScene : public LumoScene,
                        public MoviePlayerProxyHandler,
                        public HostClientProxyHandler {
public:
    struct Cover {
        const char* layout;
        int width;
        int height;
    };
    static constexpr Cover kCovers[] = {
        {"intro_cover/960x640.ccbi", 960, 640},
        {"intro_cover/1024x768.ccbi", 1024, 768},
        {"intro_cover/1136x640.ccbi", 1136, 640},
    };
    static constexpr const char* kVideo16x9 = "intro_cover/intro_16_9.mp4";
    static constexpr const char* kVideo19x9 = "intro_cover/intro_19_9.mp4";
    static constexpr float kCoverSeconds = 2.0f;
    static constexpr float kPatchPollSeconds = 0.5f;
    static constexpr float kPatchWaitLimitSeconds = 30.0f; // after the cover's own 2 s

    static IntroCoverScene* create();
    bool init() override;

    // The cover (index into kCovers) and the video for a window ratio.
    static int chooseCover(float ratio);
    static const char* chooseVideo(float ratio);

    // --- own operations, in their slot order -----------------------------------------------
    void onMoviePlayerPrepared(bool prepared, int position, int duration) override;
    void onMoviePlayerPlayingInfo(bool playing, int position, int duration) override;
    void onMoviePlayerComplete() override;
    void onMoviePlayerError() override;
    void onScreenShotReceived(const unsigned char* bytes, int length) override;
    // Switches a screen wider than 16:9 to the 1366 x 768 show-all design resolution.
    virtual void SetWinRatio();
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override;
    // Skips the video when the app returns from the background while it plays; after a
    // refused permission check, checks again.
    virtual void onComeToForeground();

    // --- steps of the flow -----------------------------------------------------------------
    void startCover();
    void onCoverShowEnd();
    void goNextScene();
    void checkPermission();
    // The refusal's message box; from then on the back key leaves and a return asks again.
    void showPermissionRefusal(const std::string& answer);

    const std::string& getCoverLayoutPath() const { return m_coverLayoutPath; }
    const std::string& getVideoPath() const { return m_videoPath; }
    bool isVideoPlaying() const { return m_videoPlaying; }
    // The last permission answer was a refusal.
    bool isPermissionRefused() const { return m_permissionRefused; }
    int getCoverWidth() const { return m_coverWidth; }
    int getCoverHeight() const { return m_coverHeight; }
    // The loaded cover layout, or nullptr before startCover.
    engine::Node* getCover() const { return m_cover.get(); }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;

protected:
    IntroCoverScene() = default;
    ~IntroCoverScene() override;

private:
    std::string m_coverLayoutPath;
    std::string m_videoPath;
    bool m_videoPlaying = false;
    bool m_coverShown = false;
    bool m_permissionAsked = false;
    bool m_permissionRefused = false;
    float m_patchWaited = 0; // seconds of cover spent waiting for the patch
    int m_coverWidth = 0;
    int m_coverHeight = 0;
    engine::RefPtr<engine::Node> m_cover;
};
