/*
 * Decides how a tap on the promotion button ends: the other app starts, its store page opens, or a
 * parental lock comes first. initAppLaunchInfo has to run before the launching calls, because they
 * work on the m_info it fills. With the lock the job is split in two: runOrInstallWithLock
 * prepares the record and shows the popup, and onKidsLockResult finishes when the listener passes
 * the answer back.
 */
#include "scenes/OtherAppPromotion.h"

#include "app/AppShell.h"
#include "data/DataManager.h"
#include "framework/LumoPopupScene.h"
#include "host/ZelGameWebLog.h"
#include "scenes/PopupKidsLock.h"

#include <algorithm>
#include <cctype>

namespace {

std::string config(const std::string& key, const std::string& fallback) {
    return DataManager::shareInstance()->getConfigDataAsString(key, fallback);
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    // The sizes are compared first because std::equal reads as many characters from the second
    // text as the first one has.
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const char* OtherAppPromotion::kidsLockSuffix(bool success, bool cancelled) {
    if (success)
        return "_kidslock_succ";
    return cancelled ? "_kidslock_cancel" : "_kidslock_fail";
}

bool OtherAppPromotion::configIsTrue(const std::string& key, const char* fallback) {
    return equalsIgnoringCase(config(key, fallback), "true");
}

std::string OtherAppPromotion::environment(const std::string& key, const char* fallback) {
    const AppShell* app = AppShell::sharedInstance();
    const char* value = app ? app->getKey2Str(key, fallback) : fallback;
    return value ? value : "";
}

// The promotion key must be read first, since the other keys are built from it: a prefix "abc"
// leads to "abc_urlscheme". Replacing the whole record also drops a package name left from an
// earlier call.
void OtherAppPromotion::initAppLaunchInfo(const std::string& promotionName) {
    m_promotionName = promotionName;
    m_promotionKey = config(promotionName + "_prefix", "");
    m_info = ZelGameAppLaunch::AppLaunchInfo{};
    m_info.urlScheme = config(m_promotionKey + "_urlscheme", "");
    m_info.appId = config(m_promotionKey + "_appid", "");
    m_info.market = config(m_promotionKey + "_market", environment("publishstore", ""));
}

PopupKidsLock* OtherAppPromotion::runOrInstallWithLock(engine::Node* scene,
                                                       PopupKidsLockResultListener* listener) {
    if (!ZelGameAppLaunch::isInstalled(m_info)) {
        installKovo();
        return nullptr;
    }
    // Set before the lock appears: onKidsLockResult later starts the app from this same record and
    // does not look the name up itself.
    m_info.packageName = ZelGameAppLaunch::getProperPkgName(m_info);
    if (!configIsTrue("lock_kovojump_run", "true")) {
        ZelGameAppLaunch::runApp(m_info);
        return nullptr;
    }
    PopupKidsLock* lock = PopupKidsLock::create(kRunLockKey, listener);
    if (lock)
        lock->showPopup(scene, LumoPopupScene::kPopupZOrder);
    return lock;
}

void OtherAppPromotion::runOrInstall() {
    const bool installed = ZelGameAppLaunch::isInstalled(m_info);
    m_info.packageName = ZelGameAppLaunch::getProperPkgName(m_info);
    if (installed)
        ZelGameAppLaunch::runApp(m_info);
    else
        ZelGameAppLaunch::installApp(m_info);
}

void OtherAppPromotion::installKovo() {
    ZelGameAppLaunch::installApp(m_info);
}

void OtherAppPromotion::onClickMoreBtn(bool sendClickEvent) {
    if (sendClickEvent)
        ZelGameWebLog::log(kMoreButtonEvent, nullptr);
    runOrInstall();
}

bool OtherAppPromotion::onKidsLockResult(const std::string& key, bool success, bool cancelled) {
    if (key != kRunLockKey)
        return false;
    if (success)
        ZelGameAppLaunch::runApp(m_info);
    // With promotion key "abc" a cancelled lock on the home screen sends
    // "kovojump_kovojumpbtn_abc_run_kidslock_cancel".
    const std::string event = "kovojump_" + m_promotionName + "_" + m_promotionKey + "_run" +
                              kidsLockSuffix(success, cancelled);
    ZelGameWebLog::log(event.c_str(), nullptr);
    return true;
}
