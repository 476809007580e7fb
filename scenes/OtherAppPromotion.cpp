/*
 * Leads a press on a promotion button out of the app, through a parental lock unless the gate's
 * switch is off. A press picks a gate from the entry and from whether the other app is installed,
 * then either opens the way at once or shows the lock and remembers the gate. The lock's answer
 * comes back through the screen, and the remembered gate decides what opens and how the event is
 * named. initAppLaunchInfo has to run before the first press, because the launch record is filled
 * there.
 */
#include "scenes/OtherAppPromotion.h"

#include "data/DataManager.h"
#include "framework/LumoPopupScene.h"
#include "framework/LumoShellServices.h"
#include "framework/StringUtil.h"
#include "host/ZelGameWebLog.h"
#include "scenes/PopupKidsLock.h"

namespace {

std::string config(const std::string& key, const std::string& fallback) {
    return DataManager::shareInstance()->getConfigDataAsString(key, fallback);
}

using Gate = OtherAppPromotion::Gate;
// The gates have static storage, so m_pendingGate can point to one until the lock answers.
constexpr Gate kHomeRun{"lock_kovojump_run", "kovojump_run", "run", true};
constexpr Gate kHomeStore{"lock_kovojump_install", "kovojump_install", "install", false};
constexpr Gate kMoreAppsStore{"lock_mainmore_install", "mainmore_install", "mainmore_install",
                              false};
constexpr Gate kMoreRun{"lock_kovojump2_install", "kovojump2_run", "run", true};
constexpr Gate kMoreStore{"lock_kovojump2_install", "kovojump2_install", "install", false};

} // namespace

const Gate& OtherAppPromotion::gateFor(Entry entry, bool installed) {
    switch (entry) {
    case Entry::HomeButton:
        return installed ? kHomeRun : kHomeStore;
    case Entry::HomeMoreApps:
        return installed ? kHomeRun : kMoreAppsStore;
    case Entry::MoreButton:
        break;
    }
    return installed ? kMoreRun : kMoreStore;
}

const char* OtherAppPromotion::kidsLockSuffix(bool success, bool cancelled) {
    if (success)
        return "_kidslock_succ";
    return cancelled ? "_kidslock_cancel" : "_kidslock_fail";
}

bool OtherAppPromotion::lockIsOn(const std::string& setting) {
    // "FALSE" turns the gate off, while "0", "no" or a missing entry leaves it on.
    return !strutil::equalsIgnoreCase(config(setting, "true"), "false");
}

std::string OtherAppPromotion::environment(const std::string& key, const char* fallback) {
    const LumoShellServices* app = LumoShellServices::shared();
    const char* value = app ? app->getKey2Str(key, fallback) : fallback;
    // A std::string must not be built from a null pointer, so null becomes an empty text.
    return value ? value : "";
}

OtherAppPromotion::OtherAppPromotion() = default;
OtherAppPromotion::~OtherAppPromotion() = default;

void OtherAppPromotion::initAppLaunchInfo(const std::string& promotionName) {
    m_promotionName = promotionName;
    // The value is the prefix of the lookups below: "abc" would read "abc_urlscheme", "abc_appid"
    // and "abc_market".
    m_promotionKey = config(promotionName + "_prefix", "");
    // Starting from a fresh record drops a package name stored by an earlier press.
    m_info = ZelGameAppLaunch::AppLaunchInfo{};
    m_info.urlScheme = config(m_promotionKey + "_urlscheme", "");
    m_info.appId = config(m_promotionKey + "_appid", "");
    m_info.market = config(m_promotionKey + "_market", environment("publishstore", ""));
}

PopupKidsLock* OtherAppPromotion::getOpenLock() const {
    // m_lock can still hold a popup that has left the screen, so the parent tells whether it is
    // shown.
    return m_lock && m_lock->getParent() ? m_lock.get() : nullptr;
}

PopupKidsLock* OtherAppPromotion::runOrInstallKovo(engine::Node* scene,
                                                   PopupKidsLockResultListener* listener,
                                                   Entry entry, bool sendEvents) {
    if (getOpenLock())
        return nullptr; // a second press while the lock is up
    // Asked once per press: the gate chosen from it stays in force until the lock answers, even if
    // the app is installed or removed meanwhile.
    const bool installed = ZelGameAppLaunch::isInstalled(m_info);
    // The store page needs no package name; the more buttons ask for one all the same.
    if (installed || entry == Entry::MoreButton)
        m_info.packageName = ZelGameAppLaunch::getProperPkgName(m_info);
    const Gate& gate = gateFor(entry, installed);
    if (!lockIsOn(gate.setting)) {
        open(gate);
        return nullptr;
    }
    PopupKidsLock* lock = PopupKidsLock::create(gate.lockKey, listener);
    if (!lock)
        return nullptr; // no way out without the lock
    lock->showPopup(scene, LumoPopupScene::kPopupZOrder);
    m_lock = lock;
    m_pendingGate = &gate;
    m_sendEvents = sendEvents;
    return lock;
}

PopupKidsLock* OtherAppPromotion::onClickMoreBtn(engine::Node* scene,
                                                 PopupKidsLockResultListener* listener,
                                                 bool sendEvents) {
    // Tested here as well as in runOrInstallKovo, so that a double tap does not log the button
    // event twice.
    if (getOpenLock())
        return nullptr;
    if (sendEvents)
        ZelGameWebLog::log(kMoreButtonEvent, nullptr);
    return runOrInstallKovo(scene, listener, Entry::MoreButton, sendEvents);
}

void OtherAppPromotion::installKovo() {
    ZelGameAppLaunch::installApp(m_info);
}

void OtherAppPromotion::open(const Gate& gate) {
    if (gate.runsApp)
        ZelGameAppLaunch::runApp(m_info);
    else
        installKovo();
}

bool OtherAppPromotion::onKidsLockResult(const std::string& key, bool success, bool cancelled) {
    if (!m_pendingGate || key != m_pendingGate->lockKey)
        return false;
    const Gate& gate = *m_pendingGate;
    // Clearing the gate before acting makes a repeated answer with the same key return false. The
    // local reference stays valid, since only the pointer is reset.
    m_pendingGate = nullptr;
    m_lock.reset();
    if (success)
        open(gate);
    // A way taken with its gate off does not pass here, so it sends no outcome. With the home
    // record and the key "abc", a cancelled run sends
    // "kovojump_kovojumpbtn_abc_run_kidslock_cancel".
    if (m_sendEvents) {
        const std::string event = "kovojump_" + m_promotionName + "_" + m_promotionKey + "_" +
                                  gate.action + kidsLockSuffix(success, cancelled);
        ZelGameWebLog::log(event.c_str(), nullptr);
    }
    return true;
}
