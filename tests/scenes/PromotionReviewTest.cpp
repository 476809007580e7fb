// The other-app promotion (home with the parental lock, album and camera album without) and
// the album's review request: what reaches the host, which analytics events are sent and what
// the property store keeps.
#include "app/AppShell.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameProperty.h"
#include "scenes/OtherAppPromotion.h"
#include "scenes/PopupKidsLock.h"
#include "scenes/ReviewRequest.h"
#include "tests/scenes/SceneHelpersFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenes_test {
namespace {

using hosttest::scripted::answerBool;
using hosttest::scripted::answerString;
using hosttest::scripted::clearCalls;

// Checks which host calls follow when another app is promoted or a review is requested, with and
// without the parental lock in between. A test typically sets the configuration and the scripted
// host answers, clears the recorded calls and triggers one action, so the lists it compares hold
// that action's calls alone. The configuration has to be in place before initAppLaunchInfo(),
// which takes the identifiers from it. A lock reports to Answers, which passes the result to the
// promotion if one is set and to ReviewRequest otherwise; success and failure arrive only after
// frames have run.
class Answers : public PopupKidsLockResultListener, public ZelGameMsgBoxHandler {
public:
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override {
        if (promotion)
            handled = promotion->onKidsLockResult(key, success, cancelled);
        else
            handled = ReviewRequest::onKidsLockResult(key, success, cancelled);
    }
    void onZelGameMsgBoxResult(int, int) override {}
    OtherAppPromotion* promotion = nullptr;
    bool handled = false;
};

class PromotionReviewTest : public SceneHelpersTest {
protected:
    void SetUp() override {
        SceneHelpersTest::SetUp();
        m_app = std::make_unique<AppShell>();
        // Both values turn up in the expected calls: "playstore" is the market when the
        // configuration names none, and the market id is what a review passes to installApp.
        m_app->setKey2Str("publishstore", "playstore");
        m_app->setKey2Str("marketid", "org.playroom.app");
        m_scene = scene_test::RecordingScene::create();
        run(m_scene);
    }
    void TearDown() override {
        m_app.reset();
        // The configuration sits in the shared DataManager, which outlives the test, so the
        // entries for K would still be there for the next one.
        configure({});
        SceneHelpersTest::TearDown();
    }

    // The promoted app "K" as the configuration describes it.
    void configureOtherApp(std::vector<std::pair<std::string, std::string>> more = {}) {
        // The home and album records have separate prefix entries; pointing both at K lets them
        // share one set of K_ entries. Callers add a market or a lock setting through `more`.
        more.insert(more.end(), {{"kovojumpbtn_prefix", "K"},
                                 {"kovojump2btn_prefix", "K"},
                                 {"K_urlscheme", "kovo://"},
                                 {"K_appid", "12345"}});
        configure(more);
    }
    // The package name is answered whether or not the app counts as installed, so the expected
    // calls show which path asks for it.
    void setInstalled(bool installed) {
        answerBool("isInstalled", installed);
        answerString("getProperPkgName", "org.kovo");
        answerBool("runApp", true);
        answerBool("installApp", true);
    }
    // Wrong digits are one off in all three places, with 9 wrapping to 0. The third press
    // completes the attempt; callers then run frames so that the delay or the shake can finish.
    static void typeDigits(PopupKidsLock* lock, bool right) {
        for (int i = 0; i < PopupKidsLock::kDigits; ++i) {
            engine::Node* button = engine::Node::create();
            const int digit = lock->getExpectedDigits()[i];
            button->setTag(right ? digit : (digit + 1) % 10);
            lock->onClickNum(button);
        }
    }
    // Null stands for no lock as well as for more than one. The pointer is borrowed: the scene
    // keeps the popup alive, not the local list.
    PopupKidsLock* openLock() const {
        engine::RefVector<PopupKidsLock> locks;
        LumoUtil::findAllChildsByClass(m_scene, locks, 1, false);
        return locks.size() == 1 ? locks.at(0) : nullptr;
    }

    std::unique_ptr<AppShell> m_app;
    scene_test::RecordingScene* m_scene = nullptr;
    Answers m_answers;
};

TEST_F(PromotionReviewTest, TheRecordComesFromTheConfiguration) {
    configureOtherApp({{"K_market", "onestore"}});
    OtherAppPromotion promotion;
    promotion.initAppLaunchInfo(OtherAppPromotion::kHomeRecord);
    EXPECT_EQ(promotion.getPromotionName(), "kovojumpbtn");
    EXPECT_EQ(promotion.getPromotionKey(), "K");
    EXPECT_EQ(promotion.getAppLaunchInfo().urlScheme, "kovo://");
    EXPECT_EQ(promotion.getAppLaunchInfo().appId, "12345");
    EXPECT_EQ(promotion.getAppLaunchInfo().market, "onestore");

    // Without a market entry the environment's store; without a prefix, empty identifiers.
    configure({});
    promotion.initAppLaunchInfo(OtherAppPromotion::kAlbumRecord);
    EXPECT_EQ(promotion.getPromotionKey(), "");
    EXPECT_EQ(promotion.getAppLaunchInfo().urlScheme, "");
    EXPECT_EQ(promotion.getAppLaunchInfo().market, "playstore");
}

// The lock is on unless the setting turns it off: no entry, "TRUE" and "true" all bring it up,
// while "false" starts the app at once and sends no event. The event name contains the promotion
// name, the key and the outcome, so kovojumpbtn, K and succ give
// kovojump_kovojumpbtn_K_run_kidslock_succ.
TEST_F(PromotionReviewTest, HomeOpensTheInstalledAppOnlyBehindTheLock) {
    struct Case {
        const char* name;
        const char* lockSetting; // nullptr: no entry
        bool typeRight;          // the lock's outcome when one is shown
        bool cancel;
        Calls launches;
        Calls events;
    };
    const Calls run = {"ZelGameAppLaunch.runApp(\"org.kovo\", \"kovo://\")"};
    const Case cases[] = {
        {"lock absent, right digits",
         nullptr,
         true,
         false,
         run,
         {"ZelGameWebLog.sendLog(\"kovojump_kovojumpbtn_K_run_kidslock_succ\")"}},
        {"lock TRUE, cancelled",
         "TRUE",
         false,
         true,
         {},
         {"ZelGameWebLog.sendLog(\"kovojump_kovojumpbtn_K_run_kidslock_cancel\")"}},
        {"lock on, three wrong attempts",
         "true",
         false,
         false,
         {},
         {"ZelGameWebLog.sendLog(\"kovojump_kovojumpbtn_K_run_kidslock_fail\")"}},
        {"lock off", "false", false, false, run, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockSetting)
            configureOtherApp({{"lock_kovojump_run", c.lockSetting}});
        else
            configureOtherApp();
        setInstalled(true);
        OtherAppPromotion promotion;
        promotion.initAppLaunchInfo(OtherAppPromotion::kHomeRecord);
        // The lock may report frames later, so the promotion must live until then; each case gets
        // its lock closed before this local object goes away.
        m_answers.promotion = &promotion;
        clearCalls();

        PopupKidsLock* lock = promotion.runOrInstallWithLock(m_scene, &m_answers);
        EXPECT_EQ(lock != nullptr,
                  c.lockSetting == nullptr || std::string(c.lockSetting) != "false");
        // This holds while the lock is still open, so the package name is looked up before the
        // question is answered.
        EXPECT_EQ(promotion.getAppLaunchInfo().packageName, "org.kovo");
        if (lock) {
            EXPECT_EQ(lock->getParent(), m_scene);
            EXPECT_EQ(lock->getZOrder(), LumoPopupScene::kPopupZOrder);
            runFrames(1);
            EXPECT_TRUE(calls("ZelGameAppLaunch.runApp").empty())
                << "nothing opens before the lock";
            if (c.cancel) {
                lock->onBackClicked();
            } else {
                for (int attempt = 0; attempt < (c.typeRight ? 1 : 3); ++attempt) {
                    typeDigits(lock, c.typeRight);
                    // 40 frames cover either wait, the 18 of the success delay or the 29.4 of a
                    // shake, so the next attempt is not typed into a running shake.
                    runFrames(40);
                }
            }
            EXPECT_TRUE(m_answers.handled);
        }
        EXPECT_EQ(calls("ZelGameAppLaunch.runApp"), c.launches);
        EXPECT_EQ(calls("ZelGameWebLog"), c.events);
        EXPECT_TRUE(calls("ZelGameAppLaunch.installApp").empty());
    }
}

// An app that is not installed skips the lock even though no lock entry exists, which for an
// installed app means on. Empty identifiers do not stop the call: installApp still goes out with
// the default market.
TEST_F(PromotionReviewTest, HomeOpensTheStorePageOfAnAppThatIsNotInstalled) {
    struct Case {
        const char* name;
        bool configured; // otherwise no promotion entries: empty identifiers, default market
        Calls calls;
    };
    const Case cases[] = {
        {"configured",
         true,
         {"ZelGameAppLaunch.isInstalled(\"\", \"kovo://\")",
          "ZelGameAppLaunch.installApp(\"playstore\", \"12345\", \"\", \"\")"}},
        {"no promotion entries",
         false,
         {"ZelGameAppLaunch.isInstalled(\"\", \"\")",
          "ZelGameAppLaunch.installApp(\"playstore\", \"\", \"\", \"\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.configured)
            configureOtherApp();
        else
            configure({});
        setInstalled(false);
        OtherAppPromotion promotion;
        promotion.initAppLaunchInfo(OtherAppPromotion::kHomeRecord);
        clearCalls();
        EXPECT_EQ(promotion.runOrInstallWithLock(m_scene, &m_answers), nullptr);
        EXPECT_EQ(calls("ZelGameAppLaunch"), c.calls);
        EXPECT_TRUE(calls("ZelGameWebLog").empty());
        EXPECT_EQ(openLock(), nullptr) << "no lock stands before the store page";
    }
    OtherAppPromotion promotion;
    // The key decides who owns a result, so even a right answer is turned down when it belongs to
    // the review.
    EXPECT_FALSE(promotion.onKidsLockResult("review", true, false)) << "not the home's key";
}

// Unlike the home path, this one asks for the package name even when the app is not installed, and
// goes on to installApp afterwards.
TEST_F(PromotionReviewTest, MoreButtonsLeaveWithoutALockAndOnlyTheAlbumCounts) {
    struct Case {
        const char* name;
        bool installed;
        bool albumEvent;
        Calls calls;
    };
    const Case cases[] = {
        {"album, installed",
         true,
         true,
         {"ZelGameWebLog.sendLog(\"more_btn_click\")",
          "ZelGameAppLaunch.isInstalled(\"\", \"kovo://\")",
          "ZelGameAppLaunch.getProperPkgName(\"\", \"kovo://\")",
          "ZelGameAppLaunch.runApp(\"org.kovo\", \"kovo://\")"}},
        {"camera album, not installed",
         false,
         false,
         {"ZelGameAppLaunch.isInstalled(\"\", \"kovo://\")",
          "ZelGameAppLaunch.getProperPkgName(\"\", \"kovo://\")",
          "ZelGameAppLaunch.installApp(\"playstore\", \"12345\", \"\", \"\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configureOtherApp();
        setInstalled(c.installed);
        OtherAppPromotion promotion;
        promotion.initAppLaunchInfo(OtherAppPromotion::kAlbumRecord);
        clearCalls();
        promotion.onClickMoreBtn(c.albumEvent);
        // One list for both kinds of calls keeps their order, which shows that the click event is
        // sent before the launch calls.
        Calls made;
        for (const std::string& call : calls())
            if (call.rfind("ZelGameAppLaunch", 0) == 0 || call.rfind("ZelGameWebLog", 0) == 0)
                made.push_back(call);
        EXPECT_EQ(made, c.calls);
        EXPECT_EQ(openLock(), nullptr);
    }
}

TEST_F(PromotionReviewTest, TheRequestComesEverySixthCountUntilReviewed) {
    // The counter and the flag are written through ZelGameProperty and must still be there when
    // showReviewDlg() and the checks read them; SceneHelpersTest does not switch this on.
    hosttest::scripted::keepProperties(true);
    struct Case {
        int count;
        bool reviewed;
        bool shown;
        int countAfter;
    };
    // Counts of 6 and 12 show the dialog and go back to 1, while 5 and 1 stay as they are. Once
    // reviewed, even a count of 6 shows nothing and is not reset.
    for (const Case& c :
         {Case{6, false, true, 1}, Case{12, false, true, 1}, Case{5, false, false, 5},
          Case{1, false, false, 1}, Case{6, true, false, 6}}) {
        SCOPED_TRACE(c.count);
        ZelGameProperty::setInt(ReviewRequest::kPlayCountKey, c.count);
        ZelGameProperty::setBool(ReviewRequest::kReviewedKey, c.reviewed);
        clearCalls();
        EXPECT_EQ(ReviewRequest::showReviewDlg(&m_answers), c.shown);
        EXPECT_EQ(ZelGameProperty::getInt(ReviewRequest::kPlayCountKey, 1), c.countAfter);
        const Calls boxes = calls("ZelGameMsgBox.showMsgBox");
        ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(
                boxes[0].find("ZelGameMsgBox.showMsgBox(\"title_confirm\", \"review_dlg_msg\""), 0u)
                << boxes[0];
            // Looking for the number together with the closing bracket pins it to the last
            // argument of the call.
            EXPECT_NE(boxes[0].find(", 4357)"), std::string::npos) << boxes[0];
            // The order matters: the rate button is added first and answers as 0, the later button
            // as 1, as the rating test expects.
            EXPECT_EQ(calls("ZelGameMsgBox.addBtn"),
                      (Calls{"ZelGameMsgBox.addBtn(\"review_dlg_rate\")",
                             "ZelGameMsgBox.addBtn(\"review_dlg_later\")"}));
        }
    }
}

// The reviewed flag goes with the store page: "later", a cancelled lock and a failed one leave it
// clear, so the request can come again. With a lock, review_go waits for the right digits and is
// sent just before review_kidslock_succ. No entry and "True" bring up the lock, "no" leaves it
// out.
TEST_F(PromotionReviewTest, RatingGoesToTheOwnStorePageBehindTheLockWhenConfigured) {
    hosttest::scripted::keepProperties(true);
    const Calls store = {
        "ZelGameAppLaunch.installApp(\"playstore\", \"org.playroom.app\", \"\", \"\")"};
    struct Case {
        const char* name;
        const char* lockSetting; // nullptr: no entry
        int button;
        int outcome; // with a lock: 0 right digits, 1 cancelled, 2 three wrong attempts
        Calls launches;
        Calls events;
        bool reviewed;
    };
    const Case cases[] = {
        {"later", nullptr, 1, 0, {}, {}, false},
        {"rate, lock, right digits",
         nullptr,
         0,
         0,
         store,
         {"ZelGameWebLog.sendLog(\"review_go\")",
          "ZelGameWebLog.sendLog(\"review_kidslock_succ\")"},
         true},
        {"rate, lock, cancelled",
         "True",
         0,
         1,
         {},
         {"ZelGameWebLog.sendLog(\"review_kidslock_cancel\")"},
         false},
        {"rate, lock, failed",
         nullptr,
         0,
         2,
         {},
         {"ZelGameWebLog.sendLog(\"review_kidslock_fail\")"},
         false},
        {"rate without a lock", "no", 0, 0, store, {"ZelGameWebLog.sendLog(\"review_go\")"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockSetting)
            configure({{"lock_review", c.lockSetting}});
        else
            configure({});
        // Properties last from one case to the next, so the flag set after the right digits would
        // otherwise still be true in the cancelled case.
        ZelGameProperty::setBool(ReviewRequest::kReviewedKey, false);
        answerBool("installApp", true);
        clearCalls();

        // True means that the dialog was recognised, not that rating was chosen: the "later" case
        // expects it too.
        EXPECT_TRUE(
            ReviewRequest::onMsgBoxResult(ReviewRequest::kDialogId, c.button, m_scene, &m_answers));
        // A missing lock is caught further down, since each case that needs one expects a kidslock
        // event. An unwanted one is caught there as well, because its event is not in the list.
        if (PopupKidsLock* lock = openLock()) {
            runFrames(1);
            if (c.outcome == 1) {
                lock->onClickCloseBtn(nullptr);
            } else {
                for (int attempt = 0; attempt < (c.outcome == 0 ? 1 : 3); ++attempt) {
                    typeDigits(lock, c.outcome == 0);
                    runFrames(40);
                }
            }
            EXPECT_TRUE(m_answers.handled);
        }
        EXPECT_EQ(calls("ZelGameAppLaunch"), c.launches);
        EXPECT_EQ(calls("ZelGameWebLog"), c.events);
        EXPECT_EQ(ZelGameProperty::getBool(ReviewRequest::kReviewedKey, false), c.reviewed);
    }
    // The neighbouring id 4358 and the home's lock key are both turned down, so answers meant for
    // others do not count as a review.
    EXPECT_FALSE(ReviewRequest::onMsgBoxResult(4358, 0, m_scene, &m_answers));
    EXPECT_FALSE(ReviewRequest::onKidsLockResult("kovojump_run", true, false));
}

} // namespace
} // namespace scenes_test
