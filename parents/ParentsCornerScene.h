// ParentsCornerScene: the grown-ups' corner, opened from home's padlock button once the
// parental lock (key "parents_corner") is answered. A card ("parents/parents_corner.ccbi",
// 1024 x 768 layout points, scaled to fit the screen whole and centred) over an album's
// backdrop, with three sections:
//
//  - Screen time: a daily limit of none, 15, 30, 45 or 60 minutes (the chosen one shows its
//    yellow picture) and the time used today, both through ScreenTimeKeeper.
//  - Downloads: per album (1 to 3) "N of M songs, X MB" from DataManager::getAlbumStorage and a
//    state line; "download all" queues the album as the album's own button does (asking
//    first on mobile data), "delete" asks first (a message box: yes, no) and then removes the
//    album's songs, so its panels show their download buttons again; the "only on Wi-Fi" switch.
//  - Usage data: the "share usage data" switch and what is sent while it is on.
//
// Every setting is written through ParentsSettings (the property store) the moment it is
// pressed. What the card shows is read again every kRefreshInterval seconds, so a running
// download's progress and the time used stay current. The close button and the back key go
// home (once). Every control carries its selector and, where there are several, the integer
// tag it acts on (minutes, album), so a headless script finds each one by name.
//
// No process-wide state. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "framework/LumoScene.h"
#include "host/ZelGameMsgBox.h"

#include <string>

class ParentsCornerScene : public LumoScene, public ZelGameMsgBoxHandler {
public:
    static constexpr const char* kLayoutFile = "parents/parents_corner.ccbi";
    static constexpr const char* kBackdropFile = "main/common_bg2.ccbi";
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
    // The delete question of album n has the dialog id kDeleteDialog + n, the mobile-data
    // question before its "download all" kDownloadDialog + n.
    static constexpr int kDeleteDialog = 4370;
    static constexpr int kDownloadDialog = 4380;
    static constexpr float kRefreshInterval = 0.5f;
    // The labels whose text is the localised text of their own string tag.
    static constexpr const char* kFixedTexts[] = {
        "parents_title",         "parents_time_heading", "parents_downloads_heading",
        "parents_download_all",  "parents_delete",       "parents_wifi_only",
        "parents_usage_heading", "parents_share_usage",  "parents_usage_info"};
    // Every text key the corner shows (the fixed ones and those filled in by the scene).
    static constexpr const char* kFilledTexts[] = {
        "parents_used_today",        "parents_limit_off",
        "parents_limit_minutes",     "parents_album",
        "parents_album_empty",       "parents_album_complete",
        "parents_album_downloading", "parents_delete_confirm"};

    // A new autoreleased corner, or nullptr when its layout cannot be read.
    static ParentsCornerScene* create();
    bool init() override;

    // --- the controls (the layout's selectors) --------------------------------------------
    void onClickCloseBtn(engine::Ref* sender);
    // The sender's integer tag is the limit in minutes (one of ParentsSettings::kLimitChoices).
    void onClickLimitChoice(engine::Ref* sender);
    // The sender's integer tag is the album (1 to 3). The album's rule for a download press
    // (scenes/DownloadQuestions.h): on mobile data it asks first, without network it says so.
    void onClickDownloadAll(engine::Ref* sender);
    void onClickDeleteSongs(engine::Ref* sender);
    void onClickWifiOnly(engine::Ref* sender);
    void onClickShareUsage(engine::Ref* sender);
    // The delete question: button 0 (yes) deletes, anything else leaves the songs; the
    // mobile-data question: yes downloads.
    void onZelGameMsgBoxResult(int dialogId, int button) override;

    // Shows the stored settings, today's time and each album's storage again.
    void refresh();

    // --- what the card shows, for tests ---------------------------------------------------
    // The limit whose "chosen" picture shows, or -1 when none does.
    int getShownLimit() const;
    const std::string& getUsedTodayText() const;
    const std::string& getAlbumText(int album) const;
    const std::string& getAlbumStateText(int album) const;
    bool isWifiOnlyShown() const;
    bool isUsageSharingShown() const;
    engine::Node* getLayout() const { return m_layout.get(); }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;

protected:
    ParentsCornerScene() = default;

private:
    engine::Label* labelTagged(const std::string& tag) const;
    void setLabel(const std::string& tag, const std::string& text);
    void showSwitch(const char* onPictureTag, bool on);
    void refreshScreenTime();
    void refreshAlbum(int album);
    // The queue is fetching one of the album's songs, or has one waiting.
    static bool isDownloading(int album);
    void downloadAll(int album);
    void goHome();

    engine::RefPtr<engine::Node> m_layout;
    bool m_leaving = false;
};
