// CameraAlbumScene: the entry screen of the camera game. A menu column on the left (home and
// more) and, on the right, a vertically scrolling grid of the 24 character frames, four
// columns and six rows, laid out in 1024-wide layout points and scaled by window width / 1024.
// Each panel keeps its frame only as a texture of the size it has on screen (the full-size
// picture is dropped once drawn).
//
// Tapping a frame remembers its character (g_iCurrentSelectIndex, 1-based) and asks for the
// camera permission; granted, the capture scene opens with that character, denied, a message
// box says why (every time). While a request is pending, further frame taps are ignored, so
// the character that opens is the one whose request was answered. Home plays its effect and
// returns to the home scene once (further taps while leaving are ignored); "more" plays its
// effect and runs the other-app promotion. The back key closes an open popup first, otherwise
// goes home. Leaving drops the cached textures and sprite frames.
//
// Process-wide: g_iCurrentSelectIndex (-1 after going home). Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/permission/Permission.h"
#include "host/ZelGameMsgBox.h"
#include "scenes/MenuEffect.h"
#include "scenes/OtherAppPromotion.h"
#include "scenes/PopupKidsLock.h"
#include "widgets/ScrollSceneBase.h"

#include <functional>
#include <string>

class CameraAlbumScene : public ScrollSceneBase,
                         public engine::RequestPermissionHandler,
                         public ZelGameMsgBoxHandler,
                         public PopupKidsLockResultListener {
public:
    static constexpr int kCharacterCount = 24;
    static constexpr int kColumns = 4;
    // The grid layer, in layout points, and the panels' places in it.
    static constexpr float kGridWidth = 782;
    static constexpr float kGridHeight = 1160;
    static constexpr float kColumnStep = 193;
    static constexpr float kRowStep = 192;
    static constexpr float kFirstPanelX = 10;
    static constexpr float kFirstPanelTop = 1152;
    static constexpr float kPanelScale = 0.78f;

    static constexpr int kCameraPermissionCode = 4660;
    static constexpr int kDeniedDialogId = 4359;

    static constexpr const char* kMenuFile = "camera/camera_menu.ccbi";
    static constexpr const char* kPanelFile = "camera/camera_panel_base.ccbi";
    static constexpr const char* kFrameFormat = "camera/img_charactor/frame/frame_%d.png";
    static constexpr const char* kMenuEffect = scenes::kMenuEffectFile;
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";

    // The character chosen last (1 to 24), -1 after going home.
    static int g_iCurrentSelectIndex;

    static CameraAlbumScene* create();
    bool init() override;

    // Panel `index` (0 to 23): "camera/camera_panel_base.ccbi" with frame index + 1 drawn once
    // into a render texture in its "placeholder", and the click text "item, <index + 1>".
    engine::Node* makeItemPanel(int index);

    // The writable directory followed by "thumb_<character>.jpg".
    static std::string getThumbPhotoPath(int character);

    void onClickCloseBtn(engine::Ref* sender);
    void onClickHomeBtn(engine::Ref* sender);
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool secondFlag) override;
    void onZelGameMsgBoxResult(int dialogId, int button) override;
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override;

    const engine::RefVector<engine::Node>& getItemPanels() const { return m_itemPanels; }
    engine::Node* getMenuLayout() const { return m_menuLayout.get(); }
    engine::Node* getHomeButton() const { return m_homeButton.get(); }
    engine::Node* getMoreButton() const { return m_moreButton.get(); }
    engine::Node* getGridLayer() const { return m_gridLayer.get(); }
    const OtherAppPromotion& getPromotion() const { return m_promotion; }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;

protected:
    CameraAlbumScene() = default;

private:
    void initMenu();
    void onFrameTapped(int character);
    // Plays the button effect over `button` and runs `followUp` when its timeline has run.
    void runMenuEffect(engine::Node* button, std::function<void()> followUp);

    engine::Size m_windowSize;
    float m_scale = 1;
    engine::RefPtr<engine::Node> m_menuLayout;
    engine::RefPtr<engine::Node> m_homeButton;
    engine::RefPtr<engine::Node> m_moreButton;
    engine::RefPtr<engine::Node> m_effectNode;
    engine::RefPtr<engine::Node> m_gridLayer;
    engine::RefVector<engine::Node> m_itemPanels;
    bool m_leaving = false;
    OtherAppPromotion m_promotion;
};
