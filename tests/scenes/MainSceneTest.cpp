// The home screen: the buttons' stored ids and bursts over the scaled, shifted buttons, where
// each button leads, and the two-press exit through the back key.
#include "scenes/MainScene.h"

#include "app/AppShell.h"
#include "engine/scene/Sprite.h"
#include "host/ZelGameProperty.h"
#include "scenes/PopupKidsLock.h"
#include "tests/scenes/NavigationSceneTest.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace scenes_test {
namespace {

using testing::Contains;

// The buttons' centres in the 1024 x 768 layout, in tag order (paint, video 1-3, camera).
const Vec2 kCentres[MainScene::kButtonCount] = {
    {118, 290}, {316, 330}, {512, 350}, {708, 330}, {906, 290}};
// Same order as the centres: index i stands for one button in both tables, in its tag and in its
// stored id.
const char* const kSelectors[MainScene::kButtonCount] = {
    "onPaintClick", "onVideo1Click", "onVideo2Click", "onVideo3Click", "onCameraClick"};
// The test effect is written with this length, and the waits are derived from it, so both change
// together.
constexpr float kBurst = 0.8f;

class MainSceneTest : public NavigationSceneTest {
protected:
    void SetUp() override {
        NavigationSceneTest::SetUp();
        // Root layer -> "buttons" -> the menu (the last child of the last child) -> the items.
        LayoutFile buttons(1024, 768);
        engine::LayoutDocumentBuilder& b = buttons.builder();
        buttons.node(0, 0, 0, 10, 10); // an earlier child: the holder is the last one
        // The first argument is the parent, with 0 for the root, and the returned number serves as
        // parent for the next level. The nesting must stay as it is, since the scene reaches the
        // menu by position, not by name.
        const uint32_t group = buttons.node(0, 0, 0, 1024, 768);
        const uint32_t menu = buttons.node(group, 0, 0, 1024, 768, {}, "Menu");
        for (int i = 0; i < MainScene::kButtonCount; ++i) {
            const uint32_t item =
                buttons.node(menu, kCentres[i].x, kCentres[i].y, 184, 184, {}, "MenuItem");
            // With the anchor in the middle an item's position is its centre, so the expected
            // burst positions can be computed straight from kCentres.
            b.addProperty(item, "anchorPoint", engine::LayoutPoint{0.5f, 0.5f});
            // Tags run on from kFirstButtonTag in table order, which ties each item to its id from
            // 0 to 4.
            b.addProperty(item, "tag", static_cast<int32_t>(MainScene::kFirstButtonTag + i));
            b.addProperty(item, "selector", engine::LayoutSelector{b.intern(kSelectors[i])});
        }
        buttons.writeTo(m_resources, "main/main_buttons.ccbi");
        writeEffect("effect/star_ef_1.ccbi", kBurst);
        m_resources.write("strings/strings.xml",
                          "<resources><string name=\"exit_program\">Press back again to "
                          "close.</string></resources>");
        LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", std::string());
    }

    MainScene* start() {
        MainScene* scene = MainScene::create();
        EXPECT_TRUE(scene);
        enterScene(scene);
        runFrames(2);
        return scene;
    }
    static Calls toasts() {
        return callsStartingWith("HostClientProxy.onMessageFromClient(\"toast\"");
    }
};

// The layout is scaled by width, 1136/1024 = 1.109375, which makes it taller than the screen. It
// is therefore moved down by half the excess: 0.75 * 1136 = 852, less 640 is 212, half is 106.
// Button 0 at (118, 290) lands at about (130.9, 215.7), and both the tap and the burst must use
// that point.
TEST_F(MainSceneTest, ButtonsStoreTheirIdAndBurstOverTheScaledShiftedButtonsOf1136x640) {
    setDesign(1136, 640);
    const float s = 1136.0f / 1024.0f;
    const float shift = 106; // trunc((0.75 * 1136 - 640) / 2)
    for (int i = 0; i < MainScene::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        MainScene* scene = start();
        const engine::RefPtr<MainScene> keep(scene); // checked after it has left the stage
        ASSERT_TRUE(scene->getButtonLayout());
        EXPECT_FLOAT_EQ(scene->getButtonLayout()->getScale(), s);
        EXPECT_EQ(scene->getButtonLayout()->getPosition(), Vec2(0, -shift));
        const Vec2 expected(s * kCentres[i].x, s * kCentres[i].y - shift);
        EXPECT_FLOAT_EQ(MainScene::btnScreenPosArray[i].x, expected.x);
        EXPECT_FLOAT_EQ(MainScene::btnScreenPosArray[i].y, expected.y);

        tap(expected); // through the menu's own touch handling and the resolved selector
        // The fallback -7 is no button's id, so a value that was never stored cannot pass for
        // button 0.
        EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -7), i);
        EXPECT_EQ(scene->getSelectedMenuId(), i);
        ASSERT_TRUE(scene->getStarEffect());
        EXPECT_EQ(scene->getStarEffect()->getParent(), scene);
        EXPECT_FLOAT_EQ(scene->getStarEffect()->getPosition().x, expected.x);
        EXPECT_FLOAT_EQ(scene->getStarEffect()->getPosition().y, expected.y);

        // A second press during the burst starts nothing more.
        tap(MainScene::btnScreenPosArray[(i + 1) % MainScene::kButtonCount]);
        // The next button was tapped while the burst was running; the stored id must still be the
        // first one.
        EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -7), i);

        // Just past the end of the burst, when the effect is released and the button's action
        // begins.
        runSeconds(kBurst + 0.05f);
        EXPECT_EQ(scene->getStarEffect(), nullptr);
        runSeconds(0.3f); // the 0.2 s cross-fade, when there is one
        engine::Scene* running = director()->getRunningScene();
        // The ids 1 to 3 are at the same time the album numbers. Paint and camera only write a log
        // line, so the home scene stays.
        if (i >= 1 && i <= 3) {
            auto* album = dynamic_cast<AlbumScene*>(running);
            ASSERT_TRUE(album);
            EXPECT_EQ(album->getAlbum(), i);
        } else {
            EXPECT_EQ(running, scene);
        }
    }
    // Reading 0 and not the fallback proves that this second key was written too.
    EXPECT_EQ(ZelGameProperty::getInt("game_menu_selected_id", -7), 0);
    EXPECT_TRUE(loggedLine("MainScene", "The colouring picture menu is not built yet"));
    EXPECT_TRUE(loggedLine("MainScene", "The camera album is not built yet"));
}

// Five buttons make 0 to 4 valid, so 5 and -1 are the nearest wrong ids on either side. The
// fallback value and the missing effect show that the check comes before anything is stored or
// shown.
TEST_F(MainSceneTest, WrongButtonIdIsLoggedAndIgnored) {
    MainScene* scene = start();
    scene->onMainButtonClick(5);
    scene->onMainButtonClick(-1);
    const std::vector<std::string> lines = logged("MainScene");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wrong ID!"), 2);
    EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -7), -7);
    EXPECT_EQ(scene->getStarEffect(), nullptr);
}

// The events are asked for only when a patch has completed, and once per patch run: not on
// entering too early, once on completion, and not again when another home scene starts.
TEST_F(MainSceneTest, PatcherEventsShowOnceAfterThePatchCompletes) {
    AppShell app;
    app.startPatch();
    start(); // entering before completion asks for nothing
    EXPECT_TRUE(callsStartingWith("ZelGamePatcher.showEvents").empty());
    // Completion while the home scene runs: the application object tells it.
    ASSERT_TRUE(
        hosttest::fireVoid("org/playroom/host/ZelGamePatcher", "onPatchComplete", "()V", {}));
    EXPECT_EQ(callsStartingWith("ZelGamePatcher.showEvents"), Calls{"ZelGamePatcher.showEvents()"});
    start(); // a later home scene of the same patch run
    EXPECT_EQ(callsStartingWith("ZelGamePatcher.showEvents").size(), 1u);
    // The application object is a local of this test, so the director is ended here, while that
    // object still exists.
    director()->end();
    runFrames(1);
}

// With the other app not installed, both promotion buttons show the parental lock before the
// store page: the strip's button (a second tap reaches only the lock) with its key, the
// more-apps button with its own; the page opens only when the home scene hears of success.
TEST_F(MainSceneTest, ThePromotionButtonsShowTheLockBeforeTheStorePage) {
    LayoutFile top(1024, 150);
    top.node(0, 20, 20, 112, 112, "@onClick(kovojump)");
    top.writeTo(m_resources, "main/main_top.ccbi");
    scripted::answerBool("isInstalled", false);
    MainScene* scene = start();
    ASSERT_TRUE(scene->getTopHolder());
    auto locks = [scene] {
        engine::RefVector<PopupKidsLock> found;
        LumoUtil::findAllChildsByClass(scene, found, 1, false);
        return found;
    };
    // The strip is pinned to the top edge: its button's middle is 150 - 76 points below it.
    tap(Vec2(20 + 56, 768 - 150 + 76));
    runFrames(1);
    tap(Vec2(20 + 56, 768 - 150 + 76));
    ASSERT_EQ(locks().size(), 1u);
    EXPECT_EQ(locks().at(0)->getLockKey(), "kovojump_install");
    EXPECT_EQ(scene->getPromotion().getPromotionName(), "kovojumpbtn");
    locks().at(0)->onClickCloseBtn(nullptr);
    EXPECT_TRUE(locks().empty());
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.installApp(").empty());

    scene->resolveMenuSelector(nullptr, nullptr, "onClickMoreappsBtn")(nullptr);
    EXPECT_TRUE(loggedLine("MainScene", "Click More Apps!"));
    ASSERT_EQ(locks().size(), 1u);
    PopupKidsLock* lock = locks().at(0);
    EXPECT_EQ(lock->getLockKey(), "mainmore_install");
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.installApp(").empty());
    for (int i = 0; i < PopupKidsLock::kDigits; ++i) {
        engine::Node* key = engine::Node::create();
        key->setTag(lock->getExpectedDigits()[i]);
        lock->onClickNum(key);
    }
    runSeconds(0.4f);
    EXPECT_EQ(callsStartingWith("ZelGameAppLaunch.installApp(").size(), 1u);
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.runApp(").empty());
    EXPECT_FALSE(scene->resolveMenuSelector(nullptr, nullptr, "onSomethingElse"));
}

// gap is the time in seconds between two presses, and notices is the number of toasts both presses
// cause together.
struct BackCase {
    double gap;
    bool exits;
    size_t notices;
};

// After 1.9 s the second press ends the app, so only the first one shows a notice. After 2.1 s it
// counts as a first press again: a second notice appears and the remembered time moves to 5002.1.
TEST_F(MainSceneTest, SecondBackPressWithinTwoSecondsEndsTheApp) {
    const BackCase cases[] = {{1.9, true, 1}, {2.1, false, 2}};
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.gap);
        // The flag is static and outlives the scene, so it has to be reset or one case would reach
        // into the next.
        MainScene::g_exiting = false;
        scripted::clearCalls();
        MainScene* scene = start();
        // The clock is scripted, so the gap is exact and the test does not wait for it.
        scripted::answerDouble("timeFrom1970", 5000.0);
        engine::KeypadDispatcher::getInstance().dispatchBackKey();
        scripted::answerDouble("timeFrom1970", 5000.0 + c.gap);
        engine::KeypadDispatcher::getInstance().dispatchBackKey();
        runFrames(1);
        EXPECT_EQ(toasts().size(), c.notices);
        EXPECT_THAT(toasts(),
                    Contains("HostClientProxy.onMessageFromClient(\"toast\", \"Press back again "
                             "to close.\")"));
        EXPECT_EQ(MainScene::g_exiting, c.exits);
        EXPECT_EQ(director()->getRunningScene() == nullptr, c.exits);
        // The scene is read only when the app goes on; after an exit it may no longer exist.
        if (!c.exits) {
            EXPECT_DOUBLE_EQ(scene->getLastBackPress(), 5000.0 + c.gap);
        }
    }
}

// Both presses happen at the same scripted time. Had the one that closed the popup been
// remembered, the next would fall within two seconds and end the app; the time left at 0 prevents
// that.
TEST_F(MainSceneTest, BackPressWithAPopupOpenOnlyClosesThePopup) {
    MainScene* scene = start();
    scripted::answerDouble("timeFrom1970", 100.0);
    LocalUtil::showPopup(scene, engine::Sprite::create(), true);
    ASSERT_TRUE(LocalUtil::isShowingPopup());
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    EXPECT_TRUE(toasts().empty());
    EXPECT_DOUBLE_EQ(scene->getLastBackPress(), 0.0);
    // The next press is a first press: the notice, not the exit.
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runFrames(1);
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

} // namespace
} // namespace scenes_test
