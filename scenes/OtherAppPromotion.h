// OtherAppPromotion: the promotion record of a screen with a button that leads to the maker's
// other app, and what that button does. Each screen holds one by value and fills it in its
// init (initAppLaunchInfo), so a configuration patch takes effect on the next screen.
//
// The record: promotionName (the screen's record name, kHomeRecord or kAlbumRecord),
// promotionKey (configuration "<name>_prefix", default ""), and the app-launch record whose
// urlScheme, appId and market are the configuration values "<key>_urlscheme", "<key>_appid"
// and "<key>_market" (the market's default: the environment's "publishstore").
//
//  - Home: runOrInstallWithLock opens the installed app behind the parental lock when
//    "lock_kovojump_run" is "true" (any case; the default), at once otherwise; an app that is
//    not installed gets its store page, without a lock. onKidsLockResult answers the lock for
//    the key "kovojump_run": opens the app on success and sends
//    "kovojump_<name>_<key>_run<suffix>" in every case.
//  - Album and camera album: runOrInstall opens the app or its store page without a lock;
//    onClickMoreBtn(true) first sends "more_btn_click" (the album), false sends nothing.
//
// Configuration comes from DataManager, the environment from AppShell (empty without one).
// Render thread only.
#pragma once

#include "host/ZelGameAppLaunch.h"

#include <string>

namespace engine {
class Node;
}
class PopupKidsLock;
class PopupKidsLockResultListener;

class OtherAppPromotion {
public:
    static constexpr const char* kHomeRecord = "kovojumpbtn";
    static constexpr const char* kAlbumRecord = "kovojump2btn";
    static constexpr const char* kRunLockKey = "kovojump_run";
    static constexpr const char* kMoreButtonEvent = "more_btn_click";

    // The analytics suffix of a parental-lock outcome: "_kidslock_succ", "_kidslock_cancel"
    // or "_kidslock_fail".
    static const char* kidsLockSuffix(bool success, bool cancelled);
    // The configuration text equals "true" without regard to case (`fallback` without an
    // entry).
    static bool configIsTrue(const std::string& key, const char* fallback);
    // The environment member through AppShell; `fallback` without one.
    static std::string environment(const std::string& key, const char* fallback);

    // Fills the record for the screen's record name.
    void initAppLaunchInfo(const std::string& promotionName);

    // Home: see above. `scene` is the node the lock is shown over (z-order 500), `listener`
    // the home scene. Returns the lock when one was shown.
    PopupKidsLock* runOrInstallWithLock(engine::Node* scene, PopupKidsLockResultListener* listener);
    // Album and camera album.
    void runOrInstall();
    // The store page of the other app.
    void installKovo();
    // The "more" buttons: the click event when `sendClickEvent`, then runOrInstall.
    void onClickMoreBtn(bool sendClickEvent);
    // Home's lock answer: true when the key was kRunLockKey (the others are not ours).
    bool onKidsLockResult(const std::string& key, bool success, bool cancelled);

    const std::string& getPromotionName() const { return m_promotionName; }
    const std::string& getPromotionKey() const { return m_promotionKey; }
    const ZelGameAppLaunch::AppLaunchInfo& getAppLaunchInfo() const { return m_info; }

private:
    std::string m_promotionName;
    std::string m_promotionKey;
    ZelGameAppLaunch::AppLaunchInfo m_info;
};
