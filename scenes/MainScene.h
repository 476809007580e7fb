// MainScene: the home screen. A background, a top strip pinned to the top edge and five big
// buttons (colouring, three video albums, camera) laid out for 1024 x 768, scaled by
// s = window width / 1024 and centred vertically. A press stores the button's index in
// "main_menu_selected_id", plays a star burst over the button and, when the burst's auto-play
// timeline has run, moves on: camera (4) to the camera album, colouring (0) to the picture menu
// (with "game_menu_selected_id" = 0), anything else to the album scene with a 0.2 s
// cross-fade. While a burst runs, further presses are ignored (one move per burst).
//
// The back key closes the top helper popup first; otherwise the first press shows the
// "exit_program" notice as a toast and a second press within 2 seconds pops the scene, which
// ends the application (once per process: later requests are ignored).
//
// The top strip's "kovojump" button and the more-apps button lead to the maker's other app or
// its store page, always through their gates of the parental lock (OtherAppPromotion.h). Its
// small padlock (selector onClickParentsBtn) opens the parental lock with the key
// kParentsCornerLockKey; the right answer leads to the grown-ups' corner, a wrong one or a
// closed lock to nothing. While any lock is open or a burst runs, the padlock does nothing.
//
// Process-wide: btnScreenPosArray (the buttons' screen positions, filled by init) and the
// exiting flag. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "framework/LumoScene.h"
#include "scenes/OtherAppPromotion.h"
#include "scenes/PopupKidsLock.h"

#include <string>

class MainScene : public LumoScene, public PopupKidsLockResultListener {
public:
    static constexpr int kButtonCount = 5;
    static constexpr int kFirstButtonTag = 100;
    static constexpr double kExitWindow = 2.0; // seconds between the two back presses
    static constexpr const char* kParentsCornerLockKey = "parents_corner";

    // Makes a new scene (autoreleased), or nullptr.
    using SceneFactory = engine::Scene* (*)();

    // The colouring game's picture menu lives in a library above this one: whoever links
    // both registers how to make it, once at start. Without a factory the colouring button
    // only logs.
    static void setPictureMenuFactory(SceneFactory factory);
    // The grown-ups' corner lives above this library too; without a factory the padlock's
    // right answer only logs.
    static void setParentsCornerFactory(SceneFactory factory);

    // Screen positions of buttons 0 to 4 (paint, video 1 to 3, camera), filled by init.
    static engine::Vec2 btnScreenPosArray[kButtonCount];
    // Set by the exit request; stops a second one.
    static bool g_exiting;

    // A new autoreleased home scene, or nullptr when init fails.
    static MainScene* create();
    bool init() override;

    // Presses button `index` (0 to 4); other values log "Wrong ID!".
    void onMainButtonClick(int index);
    // Leaves for the activity stored in "main_menu_selected_id".
    void goNextScene();
    // The application object reports a completed configuration patch.
    void onZelPatcherPatchComplete();
    // Lets the host show the patcher's events (at most once per patch run, after completion).
    void showPatcherEvent();

    void onPaintClick(engine::Ref* sender);
    void onVideo1Click(engine::Ref* sender);
    void onVideo2Click(engine::Ref* sender);
    void onVideo3Click(engine::Ref* sender);
    void onCameraClick(engine::Ref* sender);
    void onClickCloseBtn(engine::Ref* sender);
    void onClickMoreappsBtn(engine::Ref* sender);
    void onClickParentsBtn(engine::Ref* sender);
    // The parental lock in front of the grown-ups' corner, the other app or its store page.
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override;

    int getSelectedMenuId() const { return m_selectedMenuId; }
    engine::Node* getStarEffect() const { return m_starEffect.get(); }
    engine::Node* getButtonLayout() const { return m_buttonLayout.get(); }
    engine::Node* getTopHolder() const { return m_topHolder.get(); }
    double getLastBackPress() const { return m_lastBackPress; }
    float getHorizontalScale() const { return m_scaleX; }
    // Window height / 768; placement uses the horizontal scale only.
    float getVerticalScale() const { return m_scaleY; }
    const OtherAppPromotion& getPromotion() const { return m_promotion; }
    // The lock in front of the grown-ups' corner while it is open, else nullptr.
    PopupKidsLock* getParentsLock() const;

    // --- scene hooks ---------------------------------------------------------------------
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;

protected:
    MainScene() = default;

private:
    engine::Size m_windowSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    int m_selectedMenuId = -1;
    engine::RefPtr<engine::Node> m_starEffect;
    engine::RefPtr<engine::Node> m_buttonLayout;
    engine::RefPtr<engine::Node> m_topHolder;
    double m_lastBackPress = 0;
    OtherAppPromotion m_promotion;
    engine::RefPtr<PopupKidsLock> m_parentsLock;
    bool m_leaving = false; // the corner is on its way in
};
