// GameMenuScene: the colouring game's picture menu. A top strip ("game/game_top_1.ccbi", its
// home button's selector "onClickHomeBtn") pinned to the top edge, and across the middle a
// cover flow of the ten pictures (frames "game/img/menu_frame/frame_normal_%d.png" and
// "frame_selected_%d.png") that starts at the picture chosen last ("game_menu_selected_id",
// clamped to 0..9) without animation. Swiping plays the scroll sound; tapping the middle
// picture stores its index and opens the colouring scene with a 0.2 s cross-fade. The home
// button and the back key return home (0.3 s). Each frame carries the string tag "game_frame"
// and its picture number as integer tag, so that a script can press it.
//
// The scene belongs to the colouring game (its base is GameBase): it is built into the
// colouring library, and home reaches it through GameBase::createGame(1) by the factory the
// application registers. Render thread only.
#pragma once

#include "colouring/GameBase.h"
#include "engine/base/RefPtr.h"
#include "widgets/CoverFlow.h"

class GameMenuScene : public GameBase, public CoverFlowClickListener {
public:
    static constexpr const char* kTopFile = "game/game_top_%d.ccbi";
    static constexpr const char* kNormalFrame = "game/img/menu_frame/frame_normal_%d.png";
    static constexpr const char* kSelectedFrame = "game/img/menu_frame/frame_selected_%d.png";
    static constexpr const char* kFrameTag = "game_frame";
    static constexpr const char* kPictureKey = "game_menu_selected_id";
    static constexpr int kPictureCount = 10;

    static GameMenuScene* create();
    bool init() override;

    void sendLog(const std::string& action) override;
    // Home; a null sender is the back key.
    virtual void onClickHomeBtn(engine::Ref* sender);
    void onCoverFlowClick(int index) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    // Click commands of node tags are ignored: the cover flow reports its own clicks.
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;

    CoverFlow* getCoverFlow() const { return coverFlow.get(); }
    engine::Node* getTopLayout() const { return topLayout.get(); }
    engine::Node* getCoverHolder() const { return coverHolder.get(); }

protected:
    GameMenuScene() = default;

private:
    engine::RefPtr<CoverFlow> coverFlow;
    engine::RefPtr<engine::Node> topLayout;
    engine::RefPtr<engine::Node> coverHolder;
};
