// AlbumScene: the screen of one video album (albums 1 to 3, chosen on the home screen).
//
// The album's song videos are thumbnail panels in a vertically scrolling list, in two panel
// groups under a banner with a camera button; a menu column on the left holds the home,
// play-all and more buttons. A panel whose package is not on the device shows a download
// button with a progress gauge. Tapping a downloaded panel opens the player on the album's
// downloaded videos starting at that video; play-all starts at the first of them. Downloads
// start on a download button, or by themselves on Wi-Fi when the screen opens; on mobile data
// the user is asked once per process (askMobileData), later the queue is only filled. When the
// parents keep downloads to Wi-Fi (ParentsSettings::isWifiOnly), mobile data counts as no
// network: the no-network notice shows instead of the question and nothing starts.
//
// Layout arithmetic is in layout points (1024-wide design), scaled by s = window width / 1024;
// the list is right-aligned on the screen. The album number is "main_menu_selected_id"; a
// number that is not 1 to 3 opens album 1.
//
// On a first run without network the catalogue has nothing for the album: it shows the
// no-network notice, asks for the catalogue again at each return to the foreground, and opens
// again on the new catalogue when a patch brings its items (onZelPatcherPatchComplete).
//
// Each button acts once per press: while the effect of a menu button runs, every press of the
// scene is ignored. The "more" button leads to the other app or its store page behind the
// parental lock (OtherAppPromotion.h); the scene answers that lock and the review request's.
//
// The scene is the download queue's listener while it is on the stage and observes
// "come_to_foreground" / "come_to_background". Panels keep item ids, never catalogue
// pointers: a panel whose item left the catalogue keeps its look and its commands do nothing.
// Render thread only.
#pragma once

#include "data/OnAlbumDownloadStateListener.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "host/ZelGameMsgBox.h"
#include "scenes/MenuEffect.h"
#include "scenes/OtherAppPromotion.h"
#include "scenes/PopupKidsLock.h"
#include "widgets/ScrollSceneBase.h"

#include <map>
#include <string>
#include <vector>

class AlbumScene : public ScrollSceneBase,
                   public ZelGameMsgBoxHandler,
                   public OnAlbumDownloadStateListener,
                   public PopupKidsLockResultListener {
public:
    // One panel of the list.
    struct ItemPanel {
        int itemId = 0;
        engine::RefPtr<engine::Node> root;              // "album/album_item_panel_base.ccbi"
        engine::RefPtr<engine::Sprite> thumbnail;       // string tag "album_item"
        engine::RefPtr<engine::Sprite> frame;           // "album_frame"
        engine::RefPtr<engine::Label> numberLabel;      // "txtAlbumId"
        engine::RefPtr<engine::Node> downloadButton;    // "download"
        engine::RefPtr<engine::Node> slider;            // "slider" inside the download button
        engine::RefPtr<engine::Node> downloadIndicator; // "indiDownload"
    };

    // Layout constants, in layout points.
    static constexpr int kPanelsPerRow = 3;
    static constexpr int kPanelWidth = 237;
    static constexpr int kPanelHeight = 178;
    static constexpr int kGap = 20;
    static constexpr int kRowGap = 24;
    static constexpr int kBannerSpace = 172;
    static constexpr int kBannerTop = 24;
    static constexpr int kFirstGroupTop = 196;
    static constexpr int kListWidth = kGap + kPanelsPerRow * kGap + kPanelsPerRow * kPanelWidth;

    // Dialog ids of the message boxes.
    static constexpr int kMobileDataDialog = 4353;
    static constexpr int kReviewDialog = 4357;

    // The button sound and the menu buttons' effect.
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
    static constexpr const char* kMenuEffect = scenes::kMenuEffectFile;

    // True at start; false after the first automatic download check of the process.
    static bool askMobileData;

    // Makes the video player for a play list and its start position (autoreleased), or
    // nullptr. The player lives in another library that links this one, so whoever links both
    // registers it at start; without one, a play request is logged and the album stays.
    using MoviePlayerFactory = engine::Scene* (*)(const std::vector<int>& ids, int start);
    static void setMoviePlayerFactory(MoviePlayerFactory factory);
    static MoviePlayerFactory getMoviePlayerFactory();

    // A new autoreleased scene of the album stored in "main_menu_selected_id", or nullptr.
    static AlbumScene* create();
    bool init() override;

    // --- own operations, in their slot order -----------------------------------------------
    // Fills the queue with the album's items when something can still be downloaded (starts
    // it on Wi-Fi, asks once on mobile data); clears askMobileData.
    virtual void onComeToForeground();
    // Stops the download queue with its notice.
    virtual void onComeToBackground();
    // Back key, the home button and the "onClickCloseBtn" selector: closes the top helper
    // popup, or goes home when there is none.
    virtual void onClickCloseBtn();
    // Replaces the scene with the home scene (0.3 s cross-fade).
    virtual void onClickHomeBtn();
    void onAlbumDownloadState(int albumId, uint64_t a, uint64_t b,
                              ZelGameContentProxyHandler::DownloadState state) override;
    // 4353 "yes" starts the downloads whatever the network; 4357 is the review request.
    void onZelGameMsgBoxResult(int dialogId, int button) override;
    // The parental lock of the "more" button or of the review request.
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override;
    // Builds group `index` (its panels appended to the item panels) and returns its node.
    virtual engine::Node* makePanelGroup(int index);
    // Loads and fills one panel for `itemId`; its root is null when the layout is missing.
    virtual ItemPanel makeItemPanel(int itemId);

    // --- plain operations ----------------------------------------------------------------
    // A configuration patch completed while the album runs: an album that had no panels is
    // replaced by a new one when the new catalogue gives it some.
    void onZelPatcherPatchComplete();
    // Group positions and the list size from the catalogue.
    void initAlbum();
    void initBanner();
    // Shows panel `index`'s download button, gauge and indicator for a queue state.
    void refreshItemPanel(int index, int state);
    // Hands the album's items to the download queue; see the network rules above.
    void startDownload(bool requested, bool wifiOnly, bool askOnMobileData);
    // Opens the player on the downloaded items, starting at panel playAllStart.
    void onclickPlayMovie();
    // The downloaded item ids in panel order and the position of panel `startPanel` among
    // them (what onclickPlayMovie hands the player).
    std::vector<int> playList(int startPanel, int& startPosition) const;

    // Queries for tests and tools.
    int getAlbum() const { return m_album; }
    int getListWidth() const { return m_listWidth; }
    int getListHeight() const { return m_listHeight; }
    const std::vector<engine::Vec2>& getGroupPositions() const { return m_groupPositions; }
    const std::vector<ItemPanel>& getItemPanels() const { return m_itemPanels; }
    // The panel index of an item, or -1.
    int panelIndexOf(int itemId) const;
    const std::vector<int>& getDownloadIds() const { return m_downloadIds; }
    int getPlayAllStart() const { return m_playAllStart; }
    engine::Node* getMenuLayout() const { return m_menuLayout.get(); }
    engine::Node* getMenuButton(const std::string& name) const;
    engine::Node* getBanner() const { return m_banner.get(); }
    // The running menu button's effect, nullptr when none runs.
    engine::Node* getMenuEffect() const { return m_menuEffect.get(); }
    const OtherAppPromotion& getPromotion() const { return m_promotion; }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;

protected:
    AlbumScene() = default;
    ~AlbumScene() override;

private:
    struct Group {
        int storeId = 0;
        std::vector<int> itemIds; // ascending
        int rows = 0;
        engine::Vec2 position; // top-left offset from the top of the list (y down)
    };

    // Gives `node` `commandText` as its click command.
    void setClickCommand(engine::Node* node, const std::string& commandText);
    // Plays the menu effect at `button`; when its auto-play timeline ends the effect goes and
    // `followUp` runs.
    void runMenuEffect(engine::Node* button, std::function<void()> followUp);
    void onPlayMovieCommand(int itemId, int panelIndex);
    void onDownloadCommand(int itemId);
    void onCameraCommand();
    // The "come_to_foreground" notification: onComeToForeground, then a new patch run while
    // the album has nothing to show.
    void onReturnToForeground();
    static int groupHeight(int rows);

    int m_album = -1;
    engine::Size m_windowSize;
    float m_scale = 1;
    engine::RefPtr<engine::Node> m_menuLayout;
    std::map<std::string, engine::RefPtr<engine::Node>> m_menuButtons;
    engine::RefPtr<engine::Node> m_menuEffect;
    engine::RefPtr<engine::Node> m_banner;
    std::vector<Group> m_groups; // the groups the catalogue defines, in order
    std::vector<engine::Vec2> m_groupPositions;
    engine::RefVector<engine::Node> m_panelGroups;
    std::vector<ItemPanel> m_itemPanels;
    std::map<int, int> m_panelIndexByItem;
    std::vector<int> m_downloadIds;
    int m_playAllStart = 0;
    bool m_noNetworkNoticeShown = false;
    OtherAppPromotion m_promotion;
    int m_listWidth = kListWidth;
    int m_listHeight = 0;
};
