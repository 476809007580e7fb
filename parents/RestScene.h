// RestScene: the calm "time to rest" screen that takes over when the day's screen time is used
// up (the app shell decides when; see ScreenTimeKeeper.h).
//
// What a child sees: a night sky with a sleeping character ("parents/img/rest_sleeper.png"),
// the localised "parents_rest_title" and "parents_rest_message", and a soft lullaby
// ("sound/parents/rest_lullaby.wav") once the screen is in. Nothing a child can use: taps do
// nothing and the back key does nothing.
//
// The way out is for grown-ups: the small button in the top corner (string tag
// kGrownUpsTag, picture "parents/img/rest_grownups.png") opens the parental lock with the key
// "parents_rest"; after a right answer the host's dialog offers "parents_rest_more" (15 more
// minutes today), "parents_rest_no_limit" (no limit until midnight) and "parents_rest_cancel".
// The screen leaves as soon as the keeper says the time is no longer up (those two choices, or
// a new day): to home when the configuration patch has completed, else to the intro, which
// patches first. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "framework/LumoScene.h"
#include "host/ZelGameMsgBox.h"
#include "scenes/PopupKidsLock.h"

class RestScene : public LumoScene,
                  public PopupKidsLockResultListener,
                  public ZelGameMsgBoxHandler {
public:
    static constexpr const char* kLockKey = "parents_rest";
    static constexpr const char* kGrownUpsTag = "parents_rest_grownups";
    static constexpr const char* kSleeperPicture = "parents/img/rest_sleeper.png";
    static constexpr const char* kGrownUpsPicture = "parents/img/rest_grownups.png";
    static constexpr const char* kGrownUpsPressedPicture = "parents/img/rest_grownups_on.png";
    static constexpr const char* kLullaby = "sound/parents/rest_lullaby.wav";
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
    static constexpr int kExtraMinutes = 15;
    static constexpr float kLeaveSeconds = 0.3f;
    // The dialog's buttons, in order.
    enum Choice { ChoiceMoreMinutes = 0, ChoiceNoLimitToday = 1, ChoiceCancel = 2 };

    // Autoreleased, or nullptr.
    static RestScene* create();

    bool init() override;
    // The grown-ups button: the parental lock, once at a time.
    void onClickGrownUpsBtn(engine::Ref* sender);
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override;
    void onZelGameMsgBoxResult(int dialogId, int button) override;
    // Nothing: the rest screen is not left by the back key.
    void onBackClicked() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- for the tests -------------------------------------------------------------------
    engine::Node* getGrownUpsButton() const { return m_grownUpsButton.get(); }
    PopupKidsLock* getOpenLock() const { return m_lock.get(); }
    bool isLeaving() const { return m_leaving; }

protected:
    RestScene() = default;

private:
    void build();
    // Every frame: leaves once the time is no longer up.
    void onCheckTime(float dt);

    engine::RefPtr<engine::Node> m_grownUpsButton;
    engine::RefPtr<PopupKidsLock> m_lock; // while it is open
    bool m_leaving = false;
};
