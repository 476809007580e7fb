// The fixture of the screen-time tests: the colouring save fixture (the real director in virtual
// time on a 1366 x 768 headless surface, the bridge's VM with a ScriptedBackend whose property
// store keeps what is written, the build's layouts and small colouring pictures, a writable
// folder of the test's own, the save's host answers), the host's local day pinned (setDay), and the
// real AppShell, launched and "killed" as a process would be: a relaunch forgets every scene and
// makes a new shell, so only what the property store and the writable folder hold survives.
#pragma once

#include "app/AppShell.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TransitionScene.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameProperty.h"
#include "parents/RestScene.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/LocalUtil.h"
#include "tests/colouring/GameDrawSaveFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace parents_test {

using colouring_test::scripted::answerString;
using engine::Vec2;

inline constexpr const char* kToday = "20270102";
inline constexpr const char* kYesterday = "20270101";
inline constexpr const char* kTomorrow = "20270103";

class ScreenTimeTest : public colouring_test::GameDrawSaveTest {
protected:
    void SetUp() override {
        GameDrawSaveTest::SetUp();
        setDay(kToday);
    }
    void onScenesEnded() override {
        m_app.reset();
        GameDrawSaveTest::onScenesEnded();
    }
    void TearDown() override {
        GameDrawSaveTest::TearDown();
        LocalUtil::discardAllPopups();
    }

    static ScreenTimeKeeper* keeper() { return ScreenTimeKeeper::sharedInstance(); }

    // The host's local date-time text from now on: 10 o'clock on `day` (YYYYMMDD).
    static void setDay(const std::string& day) {
        answerString("getLocalTimeWithDelta", (day + "100000").c_str());
    }

    // What an earlier run of the app left in the property store for `day`.
    static void storeCount(const std::string& day, double usedSeconds, int limitMinutes) {
        ZelGameProperty::setString("parents_time_limit", std::to_string(limitMinutes).c_str());
        ZelGameProperty::setString(ScreenTimeKeeper::kDayKey, day.c_str());
        ZelGameProperty::setDouble(ScreenTimeKeeper::kUsedSecondsKey, usedSeconds);
    }

    // Launches a new AppShell (the one before it is gone, as after a kill) whose first scene
    // is the default one, or a plain recording scene with `plainFirstScene`.
    void launch(bool plainFirstScene = false) {
        director()->reset();
        m_app.reset();
        m_app = std::make_unique<AppShell>();
        if (plainFirstScene)
            m_app->setFirstSceneFactory([] { return scene_test::RecordingScene::create(); });
        ASSERT_TRUE(m_app->run());
        runFramesWithClock(1);
    }

    // The running scene past any transition, and whether it is the rest screen.
    engine::Scene* runningScene() const {
        engine::Scene* running = director()->getRunningScene();
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(running))
            return transition->getInScene();
        return running;
    }
    RestScene* restScene() const { return dynamic_cast<RestScene*>(runningScene()); }

    // Runs until the rest screen runs (past its transition), at most `seconds`.
    bool runUntilResting(float seconds) {
        return runFramesUntil(
            [this] { return restScene() && director()->getRunningScene() == restScene(); },
            static_cast<int>(seconds * 60));
    }

    // A tap through the touch dispatcher at the centre of `node`.
    void tap(engine::Node* node) {
        const Vec2 centre =
            designToView(node->convertToWorldSpace(LumoUtil::getCenterOfContentSize(node)));
        touchBegin(5, centre);
        touchEnd(5, centre);
        runFramesWithClock(1);
    }

    // Opens the rest screen's lock with its grown-ups button and answers it rightly.
    void unlockRestScreen() {
        RestScene* rest = restScene();
        ASSERT_NE(rest, nullptr);
        ASSERT_NE(rest->getGrownUpsButton(), nullptr);
        tap(rest->getGrownUpsButton());
        PopupKidsLock* lock = rest->getOpenLock();
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->getLockKey(), "parents_rest");
        runFramesWithClock(30); // the popup's entry
        engine::RefVector<engine::MenuItem> keys;
        LumoUtil::findAllChildsByClass(lock->getLayout(), keys, LumoUtil::kUnlimitedDepth, false);
        for (int digit : lock->getExpectedDigits()) {
            engine::MenuItem* key = nullptr;
            for (engine::MenuItem* item : keys)
                if (!key && item->getTag() == digit)
                    key = item;
            ASSERT_NE(key, nullptr) << "no key " << digit;
            tap(key);
        }
        runFramesWithClock(30); // the success delay
        EXPECT_EQ(rest->getOpenLock(), nullptr);
    }

    // The rest screen's dialog is open: presses its button `choice`.
    void choose(RestScene::Choice choice) {
        const std::vector<std::string> dialogs = callsStartingWith("ZelGameMsgBox.showMsgBox(");
        ASSERT_FALSE(dialogs.empty()) << "no dialog was shown";
        EXPECT_NE(dialogs.back().find("\"Screen time\""), std::string::npos) << dialogs.back();
        ASSERT_TRUE(
            hosttest::fireVoid("org/playroom/host/ZelGameMsgBox", "onZelGameMsgBoxResult", "(II)V",
                               {hosttest::CallbackArg::integer(ZelGameMsgBox::g_iCurrentSeqId),
                                hosttest::CallbackArg::integer(choice)}));
    }

    std::unique_ptr<AppShell> m_app;
};

} // namespace parents_test
