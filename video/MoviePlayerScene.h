// MoviePlayerScene: plays the album's song videos full screen through the host's video player
// (MoviePlayerProxy) one after another, under sliding control bars that hide themselves.
//
//  - Play list: in album mode, one item per id (the package of a catalogue item, or the
//    packaged intro video, loaded as the plain file it is, for an id that is not one);
//    otherwise the intro video alone.
//  - Controls: the top bar (play/pause and the child lock), the bottom bar (the seek bar,
//    stretched to the screen width) and the home button. The bars travel 101 x scale points in
//    0.35 s, a partial travel in its share of that, so that reversing half-way does not jump;
//    they hide 3 s after being shown or used.
//  - Child lock: holding the lock button more than 3 s, while 3, 2, 1 count down in the middle
//    of the screen, locks (or unlocks) every button, the back key and the seek thumb: while
//    locked the back key neither leaves nor ends the viewing, which the video's real end then
//    reports. Taps on the screen still show and hide the controls. A press that the system
//    cancels ends the countdown (no lock changes without a finger on the button).
//  - A tap on the screen toggles the controls once (on its click); other touches of the
//    screen only end a lock countdown, so a finger dragged across it does not flicker them.
//  - One "movie_play_info" analytics event per video, with how the viewing ended (home,
//    backbtn, prev, next, normal, error). Previous at the first video and next at the last
//    only show a notice: the viewing goes on and is reported when it really ends. Nothing is
//    reported when nothing was loaded (an empty list, a start index outside it).
//  - Leaving (home button, back key, end of the list) always goes to a new album scene
//    (PlayerExits.h) and, when a video of the visit was watched (its viewing ended otherwise
//    than by an error), adds 1 to the property "play_movie_count", once: reports that arrive
//    during the transition out change nothing.
//  - A package the player cannot open is handed back to the content data
//    (DataManager::onPackageUnplayable: removed, queued again, the failure notice).
//  - The last video (endAfterCurrentVideo): when the current video ends, the player leaves to
//    the scene it was given instead of going on; until then the video plays on to its end.
//  - A still picture from the player covers the screen's video area until a playing report
//    past position 0 (the video moves) removes it.
//
// The scene is the player's handler while it is on stage. Render thread only, including the
// player's reports.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoScene.h"
#include "host/MoviePlayerProxy.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MoviePlayerScene : public LumoScene, public MoviePlayerProxyHandler {
public:
    struct PlayListItem {
        std::string path; // the file to load
        int albumId = 0;
        bool package = false; // a content package (else a plain video file, as the intro)
    };

    // The viewing record of the current video.
    struct LogInfo {
        std::string movie_title;
        double playStartTime = 0; // seconds since 1970
        int seekingCount = 0;
        int ctrlShowCount = 0;
        bool logSent = false;
    };

    static constexpr const char* kTopControlsFile = "video/video_control_top.ccbi";
    static constexpr const char* kBottomControlsFile = "video/video_control_bottom.ccbi";
    static constexpr const char* kHomeControlsFile = "video/video_control_home.ccbi";
    static constexpr const char* kIntroVideo = "intro_cover/intro_ipad.mp4";
    static constexpr const char* kClickSound = "sound/main/main_sound_btn.wav";
    static constexpr const char* kPlayCountKey = "play_movie_count";
    static constexpr const char* kTouchLayerName = "touchLayer";
    static constexpr float kControlTravel = 101.0f; // points, times scale
    static constexpr float kControlSeconds = 0.35f; // a full travel
    static constexpr float kAutoHideSeconds = 3.0f;
    static constexpr float kAutoHideAfterLockSeconds = 0.5f;
    static constexpr float kIgnorePlayInfoSeconds = 1.2f;
    static constexpr float kNoticeSeconds = 1.0f;
    static constexpr float kLeaveSeconds = 0.3f;
    static constexpr float kCountdownTickSeconds = 0.1f;
    static constexpr int kViewMode = 5;

    // A new scene (autoreleased) over the ids, starting at `startIndex`; nullptr when init
    // fails.
    static MoviePlayerScene* create(bool albumMode, const std::vector<int>& ids, int startIndex);

    // --- own operations, in their slot order ---------------------------------------------
    virtual bool init(bool albumMode, const std::vector<int>& ids, int startIndex);
    virtual void onComeToForeground(engine::Ref* object);
    virtual void onComeToBackground(engine::Ref* object);
    // The home button (sender) or the back key and the end of the list (nullptr).
    virtual void onClickHomeBtn(engine::Ref* sender);
    virtual void onClickPrevBtn(engine::Ref* sender);
    virtual void onClickPauseBtn(engine::Ref* sender);
    virtual void onClickPlayBtn(engine::Ref* sender);
    virtual void onClickNextBtn(engine::Ref* sender);
    virtual void onAutoHideControls(float dt);
    virtual void onIntroAnimationFinish();
    void onMoviePlayerPrepared(bool prepared, int position, int duration) override;
    void onMoviePlayerPlayingInfo(bool playing, int position, int duration) override;
    void onMoviePlayerComplete() override;
    void onMoviePlayerError() override;
    void onScreenShotReceived(const unsigned char* bytes, int length) override;

    // --- play list -----------------------------------------------------------------------
    // Loads and plays the current item; nothing when the index is outside the list.
    void loadMovie();
    // Step to the previous / next item and load it; false (nothing done) at the list's end.
    bool playPrev();
    bool playNext();
    // The gauge and the thumb at position / max(duration, 1), clamped to 0 ... 1.
    void setSeekBar(int position);

    // --- controls ------------------------------------------------------------------------
    void showControls();
    void hideControls();
    // Starts (again) the one-shot auto-hide after `seconds`; stops it.
    void startAutoHide(float seconds = kAutoHideSeconds);
    void stopAutoHide();
    // The lock countdown back at rest: not held, the released picture, "3" hidden.
    void resetLockUnLock();
    // Sends the current video's viewing event once; later calls send nothing.
    void sendLog(const char* lastAct);

    // --- the last video ------------------------------------------------------------------
    // Makes the scene that follows the last video (autoreleased), or nullptr.
    using SceneFactory = std::function<engine::Scene*()>;
    // Makes the current video the visit's last: when it ends (completes or fails) the player
    // leaves to the scene `next` makes (to the album when it makes none) instead of going on.
    // Until then previous, next, play, pause and the seek thumb do nothing and a paused video
    // plays again, so that it does reach its end; home and the back key leave as ever.
    void endAfterCurrentVideo(SceneFactory next);
    bool isEndingAfterCurrentVideo() const { return static_cast<bool>(m_sceneAfterLastVideo); }

    // --- state for the scene's users and tests -------------------------------------------
    const std::vector<PlayListItem>& getPlayList() const { return m_playList; }
    int getPlayIndex() const { return m_playIndex; }
    int getDuration() const { return m_duration; }
    bool isAlbumMode() const { return m_albumMode; }
    bool isLocked() const { return m_locked; }
    bool areControlsShown() const { return m_controlsShown; }
    bool isDraggingThumb() const { return m_draggingThumb; }
    bool isIgnoringPlayInfo() const { return m_ignorePlayInfo; }
    float getScale() const { return m_scale; }
    const LogInfo& getLogInfo() const { return m_cLogInfo; }
    engine::Node* getTopControls() const { return m_topControls.get(); }
    engine::Node* getBottomControls() const { return m_bottomControls.get(); }
    engine::Node* getHomeControls() const { return m_homeControls.get(); }
    engine::Node* getTouchLayer() const { return m_touchLayer.get(); }
    engine::Layer* getStillLayer() const { return m_stillLayer.get(); }
    engine::MenuItem* getPauseButton() const { return m_pauseButton.get(); }
    engine::MenuItem* getPlayButton() const { return m_playButton.get(); }
    engine::Sprite* getLockButton() const { return m_lockButton.get(); }
    engine::Sprite* getCountdownSprite() const { return m_countdownSprite.get(); }
    engine::Node* getSeekGauge() const { return m_seekGauge.get(); }
    engine::Node* getSeekThumb() const { return m_seekThumb.get(); }
    // The picture file the lock button and the countdown show now.
    const std::string& getLockPicture() const { return m_lockPicture; }
    const std::string& getCountdownPicture() const { return m_countdownPicture; }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;
    void onTouchEvent(engine::Node* node, engine::Touch* touch, int phase) override;

protected:
    MoviePlayerScene() = default;
    ~MoviePlayerScene() override;

private:
    void buildControls();
    void stretchBottomBar();
    void buildPlayList(const std::vector<int>& ids);
    void toggleControls();
    void showPlaying(bool playing);
    void playClickSound();
    // Leaves towards the album once; later requests (a report in the transition) are dropped.
    void leaveToAlbum(bool withTransition);
    // After a video's viewing ended: the last video leaves, otherwise the next one plays or,
    // at the end of the list, the player leaves.
    void goOnAfterVideo();
    void leaveAfterLastVideo();
    // Adds the visit to "play_movie_count" when a video of it was watched.
    void countVisit();
    // Buttons and the seek thumb are held (the child lock, or the last video playing out).
    bool areControlsHeld() const { return m_locked || isEndingAfterCurrentVideo(); }
    void onSeekThumbTouch(engine::Touch* touch, int phase);
    void onLockButtonTouch(int phase);
    void onCountdownTick(float dt);
    void startCountdownTicks();
    void stopCountdownTicks();
    void showLockPicture(bool held);
    void showCountdown(const char* picture);
    int thumbPosition(engine::Touch* touch) const;
    void clearStill();
    void observeNotifications(bool on);

    int m_duration = 100;
    bool m_draggingThumb = false;
    bool m_ignorePlayInfo = false;
    engine::RefPtr<engine::Node> m_topControls;
    engine::RefPtr<engine::Node> m_bottomControls;
    engine::RefPtr<engine::Node> m_homeControls;
    bool m_controlsShown = false;
    std::vector<PlayListItem> m_playList;
    int m_playIndex = 0;
    float m_scale = 1.0f;
    engine::RefPtr<engine::Layer> m_stillLayer;
    engine::RefPtr<engine::Layer> m_touchLayer;
    bool m_albumMode = true;
    engine::RefPtr<engine::MenuItem> m_pauseButton;
    engine::RefPtr<engine::MenuItem> m_playButton;
    engine::RefPtr<engine::Sprite> m_lockButton;
    engine::RefPtr<engine::Sprite> m_countdownSprite;
    bool m_countdownActive = true;
    bool m_locked = false;
    bool m_lockPressed = false;
    int64_t m_countdownStart = 0;
    engine::RefPtr<engine::Node> m_seekGauge;
    engine::RefPtr<engine::Node> m_seekThumb;
    LogInfo m_cLogInfo;
    // A video was loaded: there is a viewing to report.
    bool m_videoLoaded = false;
    bool m_leaving = false;
    bool m_playedAny = false; // a viewing of this visit ended otherwise than by an error
    std::string m_lockPicture;
    std::string m_countdownPicture;
    SceneFactory m_sceneAfterLastVideo; // set: the current video is the last
};
