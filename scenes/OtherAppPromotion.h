// OtherAppPromotion: the promotion record of a screen with a button that leads to the maker's
// other app, and what that button does. Each screen holds one by value and fills it in its
// init (initAppLaunchInfo), so a configuration patch takes effect on the next screen.
//
// The record: promotionName (the screen's record name, kHomeRecord or kAlbumRecord),
// promotionKey (configuration "<name>_prefix", default ""), and the app-launch record whose
// urlScheme, appId and market are the configuration values "<key>_urlscheme", "<key>_appid"
// and "<key>_market" (the market's default: the environment's "publishstore").
//
// Every way out of the app stands behind the parental lock: the button opens the other app
// when it is installed, otherwise its store page, and either only after the lock reports
// success. Each gate has its configuration switch; the gate is on unless the switch says
// "false" (any case), so a missing or mistyped entry keeps the lock:
//
//   entry                         app installed             app not installed
//   home's button ("kovojump")    lock_kovojump_run         lock_kovojump_install
//   home's more-apps button       lock_kovojump_run         lock_mainmore_install
//   the albums' "more" buttons    lock_kovojump2_install    lock_kovojump2_install
//
// The lock's key names the gate (kovojump_run, kovojump_install, mainmore_install,
// kovojump2_run, kovojump2_install). While a lock is open, a further press opens nothing (a
// double tap shows one lock). With events, the lock's outcome is sent as
// "kovojump_<name>_<key>_<action><suffix>", the action being "run", "install" or
// "mainmore_install" (home always; the album's more button too, after its "more_btn_click";
// the camera album's sends nothing).
//
// The screen is the lock's listener and hands its answer to onKidsLockResult, which acts on
// the lock it opened and reports the other keys as not its own. Configuration comes from
// DataManager, the environment from AppShell (empty without one). Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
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
    static constexpr const char* kMoreButtonEvent = "more_btn_click";

    // The buttons that lead out of the app, each with its gates (see the table above).
    enum class Entry { HomeButton, HomeMoreApps, MoreButton };

    // One gate: the switch that can turn it off, the lock's key, the analytics action and
    // whether it opens the installed app (else the store page).
    struct Gate {
        const char* setting;
        const char* lockKey;
        const char* action;
        bool runsApp;
    };
    static const Gate& gateFor(Entry entry, bool installed);

    // The analytics suffix of a parental-lock outcome: "_kidslock_succ", "_kidslock_cancel"
    // or "_kidslock_fail".
    static const char* kidsLockSuffix(bool success, bool cancelled);
    // A gate's switch: on unless the configuration text `setting` is "false" (any case).
    static bool lockIsOn(const std::string& setting);
    // The environment member through AppShell; `fallback` without one.
    static std::string environment(const std::string& key, const char* fallback);

    OtherAppPromotion();
    ~OtherAppPromotion();
    OtherAppPromotion(const OtherAppPromotion&) = delete;
    OtherAppPromotion& operator=(const OtherAppPromotion&) = delete;

    // Fills the record for the screen's record name.
    void initAppLaunchInfo(const std::string& promotionName);

    // Opens the other app or its store page through the entry's gate: the lock is shown over
    // `scene` (z-order 500) and answers `listener`; with the gate off the way is taken at once.
    // `sendEvents` sends the lock's outcome. Returns the lock when one was shown; nullptr when
    // the way was taken at once or a lock of this record is already open.
    PopupKidsLock* runOrInstallKovo(engine::Node* scene, PopupKidsLockResultListener* listener,
                                    Entry entry, bool sendEvents);
    // The "more" buttons: with `sendEvents` (the album) "more_btn_click" first, and the lock's
    // outcome; then runOrInstallKovo through the more buttons' gate.
    PopupKidsLock* onClickMoreBtn(engine::Node* scene, PopupKidsLockResultListener* listener,
                                  bool sendEvents);
    // The store page of the other app, at once.
    void installKovo();
    // The screen's lock answer: true when it answered the lock this record opened (which then
    // opens the app or the store page on success).
    bool onKidsLockResult(const std::string& key, bool success, bool cancelled);

    const std::string& getPromotionName() const { return m_promotionName; }
    const std::string& getPromotionKey() const { return m_promotionKey; }
    const ZelGameAppLaunch::AppLaunchInfo& getAppLaunchInfo() const { return m_info; }
    // The lock this record opened while it is on the screen, else nullptr.
    PopupKidsLock* getOpenLock() const;

private:
    void open(const Gate& gate);

    std::string m_promotionName;
    std::string m_promotionKey;
    ZelGameAppLaunch::AppLaunchInfo m_info;
    engine::RefPtr<PopupKidsLock> m_lock;
    const Gate* m_pendingGate = nullptr; // the gate of the open lock
    bool m_sendEvents = false;
};
