/*
 * Asks now and then for a store review and leads a positive answer through the parental lock to
 * the store page. The caller passes each message-box and lock answer in, and the returned bool
 * tells whether it belonged to this request. The play count and the reviewed flag are kept as
 * properties, and no other state is held here.
 */
#include "scenes/ReviewRequest.h"

#include "framework/LumoLocalizedString.h"
#include "framework/LumoPopupScene.h"
#include "host/ZelGameAppLaunch.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameWebLog.h"
#include "scenes/OtherAppPromotion.h"
#include "scenes/PopupKidsLock.h"

namespace ReviewRequest {
namespace {

const char* localized(const char* key) {
    const char* text = LumoLocalizedString::sharedInstance()->getString(key);
    // A missing text shows its key instead of passing null on.
    return text ? text : key;
}

} // namespace

bool showReviewDlg(ZelGameMsgBoxHandler* handler) {
    if (ZelGameProperty::getBool(kReviewedKey, false))
        return false;
    const int count = ZelGameProperty::getInt(kPlayCountKey, 1);
    // Counts 1 to 5 leave here, 6 and 12 go on, and so does 0.
    if (count % kEveryReturns != 0)
        return false;
    // Reset before the answer is known, so choosing "later" also means waiting until the count has
    // grown from 1 to 6.
    ZelGameProperty::setInt(kPlayCountKey, 1);
    ZelGameMsgBox::show(handler, kDialogId, localized("title_confirm"), localized("review_dlg_msg"),
                        localized("review_dlg_rate"), localized("review_dlg_later"), nullptr);
    return true;
}

bool onMsgBoxResult(int dialogId, int button, engine::Node* scene,
                    PopupKidsLockResultListener* listener) {
    if (dialogId != kDialogId)
        return false;
    // Another button still returns true, because the dialog was this one and needs no other
    // handler.
    if (button != 0)
        return true;
    if (!OtherAppPromotion::lockIsOn("lock_review")) {
        jumpToReview();
        return true;
    }
    if (PopupKidsLock* lock = PopupKidsLock::create(kLockKey, listener))
        lock->showPopup(scene, LumoPopupScene::kPopupZOrder);
    return true;
}

bool onKidsLockResult(const std::string& key, bool success, bool cancelled) {
    if (key != kLockKey)
        return false;
    if (success)
        jumpToReview();
    const std::string event =
        std::string(kLockKey) + OtherAppPromotion::kidsLockSuffix(success, cancelled);
    ZelGameWebLog::log(event.c_str(), nullptr);
    return true;
}

void jumpToReview() {
    ZelGameAppLaunch::AppLaunchInfo own;
    own.market = OtherAppPromotion::environment("publishstore", "");
    own.appId = OtherAppPromotion::environment("marketid", "");
    ZelGameAppLaunch::installApp(own);
    ZelGameWebLog::log("review_go", nullptr);
    // From here on showReviewDlg returns false at its first test.
    ZelGameProperty::setBool(kReviewedKey, true);
}

} // namespace ReviewRequest
