// The other-app promotion (every way out behind its gate of the parental lock) and the
// album's review request: what reaches the host, which analytics events are sent and what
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

// Stands in for the screen that opens locks and message boxes. It passes each lock result on to
// the code under test and keeps that code's answer, so a test can check that the result was
// accepted.
class Answers : public PopupKidsLockResultListener, public ZelGameMsgBoxHandler {
public:
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override {
        // The target depends on `promotion`: when it is set, that record gets the result,
        // otherwise the static review code does. The review tests leave it null for this reason.
        if (promotion)
            handled = promotion->onKidsLockResult(key, success, cancelled);
        else
            handled = ReviewRequest::onKidsLockResult(key, success, cancelled);
    }
    // Button presses are passed straight to ReviewRequest::onMsgBoxResult by the rating test, so
    // nothing has to happen here.
    void onZelGameMsgBoxResult(int, int) override {}
    // Not owned. It points at a record local to one loop pass of a test, so each pass that expects
    // a lock sets it again before the lock is answered.
    OtherAppPromotion* promotion = nullptr;
    // The return value of the latest forwarded result; true means the receiver took the lock's key
    // as its own.
    bool handled = false;
};

// Adds to the helper fixture an AppShell with a known store and market id, a running scene to hang
// locks on, and helpers that describe the promoted app, script the host and type into a lock.
class PromotionReviewTest : public SceneHelpersTest {
protected:
    void SetUp() override {
        SceneHelpersTest::SetUp();
        m_app = std::make_unique<AppShell>();
        // Both values come back in expected host calls: "playstore" as the store wherever no
        // market entry replaces it, and the market id as the app that the rating opens.
        m_app->setKey2Str("publishstore", "playstore");
        m_app->setKey2Str("marketid", "org.playroom.app");
        m_scene = scene_test::RecordingScene::create();
        run(m_scene);
    }
    // The configuration sits in the shared DataManager, which outlives the fixture, so it is
    // emptied here to keep one test's switches and prefixes out of the next.
    void TearDown() override {
        m_app.reset();
        configure({});
        SceneHelpersTest::TearDown();
    }

    // The promoted app "K" as the configuration describes it.
    void configureOtherApp(std::vector<std::pair<std::string, std::string>> more = {}) {
        // Both records get the prefix "K", so the home and the album button lead to the same app
        // through K_urlscheme and K_appid. The caller's entries stay in front of these.
        more.insert(more.end(), {{"kovojumpbtn_prefix", "K"},
                                 {"kovojump2btn_prefix", "K"},
                                 {"K_urlscheme", "kovo://"},
                                 {"K_appid", "12345"}});
        configure(more);
    }
    // Scripts the host's answers. Only isInstalled varies, and it decides between running the app
    // and opening its store page; both launches report success.
    void setInstalled(bool installed) {
        answerBool("isInstalled", installed);
        answerString("getProperPkgName", "org.kovo");
        answerBool("runApp", true);
        answerBool("installApp", true);
    }
    // Enters one complete attempt by handing the lock a node for each digit, with the digit as the
    // node's tag.
    static void typeDigits(PopupKidsLock* lock, bool right) {
        for (int i = 0; i < PopupKidsLock::kDigits; ++i) {
            engine::Node* button = engine::Node::create();
            const int digit = lock->getExpectedDigits()[i];
            // A wrong attempt shifts each digit by one and wraps at ten, so 3 becomes 4 and 9
            // becomes 0. No position can match by accident, whatever digits the lock expects.
            button->setTag(right ? digit : (digit + 1) % 10);
            lock->onClickNum(button);
        }
    }
    // Looks the lock up in the running scene. The result is null when there is no lock and also
    // when there is more than one, so a duplicate never passes for a single open lock.
    PopupKidsLock* openLock() const {
        engine::RefVector<PopupKidsLock> locks;
        LumoUtil::findAllChildsByClass(m_scene, locks, 1, false);
        return locks.size() == 1 ? locks.at(0) : nullptr;
    }

    // Reset by hand in TearDown, so the shell is gone before the base fixture takes its
    // environment down.
    std::unique_ptr<AppShell> m_app;
    scene_test::RecordingScene* m_scene = nullptr;
    // Handed to the locks by address as their listener; as a member it outlives the records that
    // the tests create inside their loops.
    Answers m_answers;
};

// The record's name leads to its data in two steps: "kovojumpbtn" plus "_prefix" gives "K", and
// "K" then selects K_urlscheme, K_appid and K_market.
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

// Runs the gate's switch through its spellings. A missing entry, "TRUE" and the mistyped "ture"
// keep the lock, while "False" removes it, so case does not matter and an unknown word counts as
// locked.
TEST_F(PromotionReviewTest, HomeOpensTheInstalledAppOnlyBehindTheLock) {
    struct Case {
        const char* name;
        const char* lockSetting; // nullptr: no entry
        bool typeRight;          // the lock's outcome when one is shown
        bool cancel;
        Calls launches;
        Calls events;
    };
    // The package name is the scripted getProperPkgName answer and the address is the configured
    // K_urlscheme.
    const Calls run = {"ZelGameAppLaunch.runApp(\"org.kovo\", \"kovo://\")"};
    // An event name is built from the record name, the prefix, the action and the outcome:
    // kovojumpbtn, K, run and succ give "kovojump_kovojumpbtn_K_run_kidslock_succ". With the lock
    // off no event is expected at all.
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
        {"lock mistyped, three wrong attempts",
         "ture",
         false,
         false,
         {},
         {"ZelGameWebLog.sendLog(\"kovojump_kovojumpbtn_K_run_kidslock_fail\")"}},
        {"lock off", "False", false, false, run, {}},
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
        m_answers.promotion = &promotion;
        // Cleared after the setup, so that the lists compared below hold just the calls made by
        // the press and the lock.
        clearCalls();

        PopupKidsLock* lock = promotion.runOrInstallKovo(
            m_scene, &m_answers, OtherAppPromotion::Entry::HomeButton, true);
        // The expectation hangs on the case's name, compared as text: renaming "lock off" in the
        // table changes what is checked here.
        EXPECT_EQ(lock != nullptr, std::string(c.name) != "lock off");
        // The package name is already resolved when the press returns, before any digit is typed;
        // only the launch itself waits for the lock.
        EXPECT_EQ(promotion.getAppLaunchInfo().packageName, "org.kovo");
        if (lock) {
            EXPECT_EQ(lock->getParent(), m_scene);
            EXPECT_EQ(lock->getZOrder(), LumoPopupScene::kPopupZOrder);
            runFrames(1);
            EXPECT_TRUE(calls("ZelGameAppLaunch.runApp").empty())
                << "nothing opens before the lock";
            if (c.cancel) {
                // The back key is one of two ways to cancel; other tests use the close button and
                // expect the same kind of cancel event.
                lock->onBackClicked();
            } else {
                // One correct entry is enough to succeed, while failure takes three wrong ones.
                // The lock gets 40 frames after each entry before the next one is typed or the
                // outcome is read.
                for (int attempt = 0; attempt < (c.typeRight ? 1 : 3); ++attempt) {
                    typeDigits(lock, c.typeRight);
                    runFrames(40);
                }
            }
            EXPECT_TRUE(m_answers.handled);
        }
        EXPECT_EQ(calls("ZelGameAppLaunch.runApp"), c.launches);
        EXPECT_EQ(calls("ZelGameWebLog"), c.events);
        // The app counts as installed in all these cases, so the store page must stay closed
        // whatever the lock's outcome.
        EXPECT_TRUE(calls("ZelGameAppLaunch.installApp").empty());
    }
}

// Every button that leaves the app, with the app installed or not, shows the lock first: a
// wrong answer opens nothing, the right one opens the app or its store page. Only the gate's
// own switch set to "false" opens the way at once; the other switches leave it locked.
TEST_F(PromotionReviewTest, EveryWayOutStandsBehindItsOwnGate) {
    using Entry = OtherAppPromotion::Entry;
    const std::string run = "ZelGameAppLaunch.runApp(\"org.kovo\", \"kovo://\")";
    // The store is the shell's "playstore" because configureOtherApp adds no K_market, and "12345"
    // is K_appid.
    const std::string store = "ZelGameAppLaunch.installApp(\"playstore\", \"12345\", \"\", \"\")";
    struct Case {
        const char* name;
        Entry entry;
        const char* record;
        bool installed;
        const char* setting;
        const char* lockKey;
        std::string opened;
        const char* successEvent;
    };
    // The switch and the lock key do not always pair up by name: the installed app behind the more
    // button is governed by lock_kovojump2_install, yet its lock carries the key kovojump2_run.
    // More apps shares the home button's gate when the app is installed and has its own,
    // mainmore_install, for the store page.
    const Case cases[] = {
        {"home button, installed", Entry::HomeButton, OtherAppPromotion::kHomeRecord, true,
         "lock_kovojump_run", "kovojump_run", run, "kovojump_kovojumpbtn_K_run_kidslock_succ"},
        {"home button, store page", Entry::HomeButton, OtherAppPromotion::kHomeRecord, false,
         "lock_kovojump_install", "kovojump_install", store,
         "kovojump_kovojumpbtn_K_install_kidslock_succ"},
        {"more apps, installed", Entry::HomeMoreApps, OtherAppPromotion::kHomeRecord, true,
         "lock_kovojump_run", "kovojump_run", run, "kovojump_kovojumpbtn_K_run_kidslock_succ"},
        {"more apps, store page", Entry::HomeMoreApps, OtherAppPromotion::kHomeRecord, false,
         "lock_mainmore_install", "mainmore_install", store,
         "kovojump_kovojumpbtn_K_mainmore_install_kidslock_succ"},
        {"more button, installed", Entry::MoreButton, OtherAppPromotion::kAlbumRecord, true,
         "lock_kovojump2_install", "kovojump2_run", run,
         "kovojump_kovojump2btn_K_run_kidslock_succ"},
        {"more button, store page", Entry::MoreButton, OtherAppPromotion::kAlbumRecord, false,
         "lock_kovojump2_install", "kovojump2_install", store,
         "kovojump_kovojump2btn_K_install_kidslock_succ"},
    };
    // Holds each switch named in the table plus lock_review, which belongs to no case and so is
    // off in every locked run.
    const char* const switches[] = {"lock_kovojump_run", "lock_kovojump_install",
                                    "lock_kovojump2_install", "lock_mainmore_install",
                                    "lock_review"};
    // Keeps the two calls that leave the app, in the order made, and drops the queries isInstalled
    // and getProperPkgName, which are allowed before the lock is answered.
    auto launches = [] {
        Calls made;
        for (const std::string& call : calls("ZelGameAppLaunch"))
            if (call.rfind("ZelGameAppLaunch.runApp", 0) == 0 ||
                call.rfind("ZelGameAppLaunch.installApp", 0) == 0)
                made.push_back(call);
        return made;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other switches off, this gate's absent: the lock stands.
        for (bool typeRight : {false, true}) {
            SCOPED_TRACE(typeRight ? "right digits" : "three wrong attempts");
            // Four of the five switches end up as "false". If a gate read a neighbour's switch, no
            // lock would appear and the ASSERT below would stop the test.
            std::vector<std::pair<std::string, std::string>> others;
            for (const char* name : switches)
                if (std::string(name) != c.setting)
                    others.emplace_back(name, "false");
            configureOtherApp(others);
            setInstalled(c.installed);
            OtherAppPromotion promotion;
            promotion.initAppLaunchInfo(c.record);
            m_answers.promotion = &promotion;
            clearCalls();
            PopupKidsLock* lock = promotion.runOrInstallKovo(m_scene, &m_answers, c.entry, true);
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock->getLockKey(), c.lockKey);
            EXPECT_EQ(promotion.getOpenLock(), lock);
            EXPECT_EQ(promotion.runOrInstallKovo(m_scene, &m_answers, c.entry, true), nullptr)
                << "a second press while the lock is up opens no second lock";
            runFrames(1);
            EXPECT_TRUE(launches().empty()) << "nothing opens before the lock";
            for (int attempt = 0; attempt < (typeRight ? 1 : 3); ++attempt) {
                typeDigits(lock, typeRight);
                runFrames(40);
            }
            EXPECT_TRUE(m_answers.handled);
            // The lock has to leave the scene after a failure as well as after a success.
            EXPECT_EQ(openLock(), nullptr);
            EXPECT_EQ(launches(), typeRight ? Calls{c.opened} : Calls{});
            if (typeRight) {
                EXPECT_EQ(calls("ZelGameWebLog"),
                          Calls{"ZelGameWebLog.sendLog(\"" + std::string(c.successEvent) + "\")"});
            }
        }
        // This gate's own switch off: the way opens at once, with no event.
        configureOtherApp({{c.setting, "FALSE"}});
        setInstalled(c.installed);
        OtherAppPromotion promotion;
        promotion.initAppLaunchInfo(c.record);
        clearCalls();
        // Null means here that no lock was needed, while for the second press above it meant that
        // the press was ignored. The launch list below tells the two apart.
        EXPECT_EQ(promotion.runOrInstallKovo(m_scene, &m_answers, c.entry, true), nullptr);
        EXPECT_EQ(openLock(), nullptr);
        EXPECT_EQ(launches(), Calls{c.opened});
        EXPECT_TRUE(calls("ZelGameWebLog").empty());
    }
    OtherAppPromotion promotion;
    EXPECT_FALSE(promotion.onKidsLockResult("kovojump_run", true, false))
        << "a record answers only the lock it opened";
}

// With no prefix configured the address and app id are empty, and the open gate sends the press
// straight to the host. The queries and the store call are still made, with empty arguments.
TEST_F(PromotionReviewTest, NoPromotionEntriesAskTheHostAboutAnEmptyApp) {
    configure({{"lock_kovojump_install", "false"}});
    setInstalled(false);
    OtherAppPromotion promotion;
    promotion.initAppLaunchInfo(OtherAppPromotion::kHomeRecord);
    clearCalls();
    EXPECT_EQ(
        promotion.runOrInstallKovo(m_scene, &m_answers, OtherAppPromotion::Entry::HomeButton, true),
        nullptr);
    // getProperPkgName is missing from the list because the app is reported as not installed. The
    // parentheses around Calls keep the macro from splitting the braces at their commas.
    EXPECT_EQ(calls("ZelGameAppLaunch"),
              (Calls{"ZelGameAppLaunch.isInstalled(\"\", \"\")",
                     "ZelGameAppLaunch.installApp(\"playstore\", \"\", \"\", \"\")"}));
}

// The same button serves two places. With `albumEvents` the press and the lock's outcome are both
// reported, without it neither is, but the lock appears either way.
TEST_F(PromotionReviewTest, MoreButtonsCountTheirPressOnlyInTheAlbumAndLockEveryTime) {
    struct Case {
        const char* name;
        bool albumEvents;
        Calls events;
    };
    const Case cases[] = {
        {"album",
         true,
         {"ZelGameWebLog.sendLog(\"more_btn_click\")",
          "ZelGameWebLog.sendLog(\"kovojump_kovojump2btn_K_run_kidslock_cancel\")"}},
        {"camera album", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configureOtherApp();
        setInstalled(true);
        OtherAppPromotion promotion;
        promotion.initAppLaunchInfo(OtherAppPromotion::kAlbumRecord);
        m_answers.promotion = &promotion;
        clearCalls();
        PopupKidsLock* lock = promotion.onClickMoreBtn(m_scene, &m_answers, c.albumEvents);
        ASSERT_TRUE(lock);
        EXPECT_EQ(promotion.onClickMoreBtn(m_scene, &m_answers, c.albumEvents), nullptr)
            << "a double tap counts once and shows one lock";
        // One query of each kind for two taps: the second tap returns before it asks the host
        // anything.
        EXPECT_EQ(calls("ZelGameAppLaunch"),
                  (Calls{"ZelGameAppLaunch.isInstalled(\"\", \"kovo://\")",
                         "ZelGameAppLaunch.getProperPkgName(\"\", \"kovo://\")"}));
        runFrames(1);
        lock->onClickCloseBtn(nullptr);
        EXPECT_TRUE(m_answers.handled);
        EXPECT_EQ(calls("ZelGameWebLog"), c.events);
        EXPECT_TRUE(calls("ZelGameAppLaunch.runApp").empty());
    }
}

TEST_F(PromotionReviewTest, TheRequestComesEverySixthCountUntilReviewed) {
    // The base fixture resets the scripted host without turning this on; the counts and the flag
    // written below must be readable again.
    hosttest::scripted::keepProperties(true);
    struct Case {
        int count;
        bool reviewed;
        bool shown;
        int countAfter;
    };
    // Counts 6 and 12 are multiples of six, so the dialog shows and the count restarts at 1.
    // Counts 5 and 1 stay as they are, and so does 6 once the user has reviewed.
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
        // An ASSERT, because boxes[0] is read next and must exist.
        ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(
                boxes[0].find("ZelGameMsgBox.showMsgBox(\"title_confirm\", \"review_dlg_msg\""), 0u)
                << boxes[0];
            EXPECT_NE(boxes[0].find(", 4357)"), std::string::npos) << boxes[0];
            // The order matters: rate is added first and later second, matching the button numbers
            // 0 and 1 that the rating test passes in.
            EXPECT_EQ(calls("ZelGameMsgBox.addBtn"),
                      (Calls{"ZelGameMsgBox.addBtn(\"review_dlg_rate\")",
                             "ZelGameMsgBox.addBtn(\"review_dlg_later\")"}));
        }
    }
}

// Follows a press in the review dialog to its end. The reviewed flag is set just in the cases
// where the store page opens, so a cancelled or failed lock leaves the request alive.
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
    // "review_go" comes before the lock's success event and is absent when the lock is cancelled
    // or failed. "later" opens no lock, so its outcome value is unused.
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
        {"rate without a lock",
         "false",
         0,
         0,
         store,
         {"ZelGameWebLog.sendLog(\"review_go\")"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockSetting)
            configure({{"lock_review", c.lockSetting}});
        else
            configure({});
        // Properties are kept between the cases, so the flag that a successful rating leaves
        // behind has to be taken back.
        ZelGameProperty::setBool(ReviewRequest::kReviewedKey, false);
        answerBool("installApp", true);
        clearCalls();

        EXPECT_TRUE(
            ReviewRequest::onMsgBoxResult(ReviewRequest::kDialogId, c.button, m_scene, &m_answers));
        // onMsgBoxResult returns only whether it took the dialog, so the lock is looked up in the
        // scene. Should an expected lock be missing, the block is skipped and the event list below
        // fails for want of its kidslock entry.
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
    // Another dialog's id and another lock's key are turned down with false, even when the result
    // itself is a success.
    EXPECT_FALSE(ReviewRequest::onMsgBoxResult(4358, 0, m_scene, &m_answers));
    EXPECT_FALSE(ReviewRequest::onKidsLockResult("kovojump_run", true, false));
}

} // namespace
} // namespace scenes_test
