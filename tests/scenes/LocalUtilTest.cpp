// LocalUtil: the popup stack and the input it switches, the entry animations, stale items after
// a scene change, the loading popup's one-per-scene record, scene replacement, JSON files and
// toasts through the host channel.
#include "scenes/LocalUtil.h"
#include "engine/scene/LayerColor.h"
#include "framework/LumoTransitionCrossFade.h"
#include "framework/LumoUtil.h"
#include "scenes/PopupLoading.h"
#include "tests/scenes/SceneHelpersFixture.h"

#include <gtest/gtest.h>

namespace scenes_test {
namespace {

using LocalUtilTest = SceneHelpersTest;
using scene_test::CountingLayer;
using scene_test::RecordingScene;

// Showing a popup switches off the touch receivers that were on beneath it, and hiding it gives
// touch back to those alone. The order matters: the scene's button was silenced by the first
// popup, so closing the second one must not wake it.
TEST_F(LocalUtilTest, PopupsCloseNewestFirstAndHandTouchBackInOrder) {
    RecordingScene* scene = RecordingScene::create();
    CountingLayer* button = CountingLayer::create(0);
    scene->addChild(button);
    run(scene);

    CountingLayer* first = CountingLayer::create(0); // a popup with a touch receiver of its own
    // No parent is passed, so the popup goes to the running scene; the check on the first
    // backdrop's parent below confirms it.
    LocalUtil::showPopup(first, true);
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_TRUE(first->isTouchEnabled());
    EXPECT_TRUE(scene->isTouchEnabled()) << "the parent itself is left alone";

    engine::Node* second = engine::Node::create();
    LocalUtil::showPopup(second, false);
    // Each popup hangs in a holder on its backdrop.
    engine::RefPtr<engine::Node> firstBackdrop = first->getParent()->getParent();
    // The backdrops are held by reference because hidePopup takes them off the scene, and their
    // parent is read afterwards.
    engine::RefPtr<engine::Node> secondBackdrop = second->getParent()->getParent();
    EXPECT_FALSE(first->isTouchEnabled()) << "the second popup silences the first";
    ASSERT_EQ(LocalUtil::popupStack().size(), 2u);

    // One call closes one popup, the newest: the second backdrop is detached while the first stays
    // on the scene.
    EXPECT_TRUE(LocalUtil::hidePopup());
    EXPECT_EQ(secondBackdrop->getParent(), nullptr);
    EXPECT_EQ(firstBackdrop->getParent(), scene);
    EXPECT_TRUE(first->isTouchEnabled());
    EXPECT_FALSE(button->isTouchEnabled()) << "the scene's receivers wait for the first popup";

    EXPECT_TRUE(LocalUtil::hidePopup());
    EXPECT_EQ(firstBackdrop->getParent(), nullptr);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    // With an empty stack the call is harmless and returns false, so a caller can tell whether a
    // popup was closed.
    EXPECT_FALSE(LocalUtil::hidePopup()) << "nothing left to close";
}

// Follows one popup per animation through three moments: right after showPopup, after 0.1 s when
// only the backdrop has changed, and 0.3 s later when the entry is over. The holder carries
// position and scale, and the popup itself only opacity.
TEST_F(LocalUtilTest, BackdropDimsStopsTouchesAndThenTheEntryAnimationPlays) {
    struct Case {
        LocalUtil::PopupAnimation animation;
        bool opacityNode;
        const char* name;
    };
    for (const Case& c : {Case{LocalUtil::PopupAnimationScale, true, "scale"},
                          Case{LocalUtil::PopupAnimationFade, true, "fade"},
                          Case{LocalUtil::PopupAnimationFade, false, "fade without opacity"},
                          Case{LocalUtil::PopupAnimationSlideUp, true, "slide up"}}) {
        SCOPED_TRACE(c.name);
        // Each case begins with an empty director, so no scene or popup of the case before is
        // still on stage.
        director()->reset();
        RecordingScene* scene = RecordingScene::create();
        run(scene);
        // The plain node has no opacity to animate. With it, the fade must still show the popup
        // and end cleanly, which is why the opacity checks below depend on the cast.
        engine::Node* popup = c.opacityNode ? static_cast<engine::Node*>(engine::LayerColor::create(
                                                  engine::Color4B{255, 0, 0, 255}, 100, 100))
                                            : engine::Node::create();
        popup->setPosition(engine::Vec2(300, 200));
        LocalUtil::showPopup(scene, popup, false, c.animation);

        engine::Node* holder = popup->getParent();
        ASSERT_NE(holder, nullptr);
        // Kept by reference, as the last check reads the backdrop after hidePopup has detached it.
        engine::RefPtr<engine::LayerColor> backdrop =
            dynamic_cast<engine::LayerColor*>(holder->getParent());
        ASSERT_NE(backdrop.get(), nullptr);
        EXPECT_EQ(backdrop->getParent(), scene);
        EXPECT_EQ(backdrop->getZOrder(), LocalUtil::kPopupZOrder);
        EXPECT_TRUE(backdrop->hasTagStr("#touchable#"));
        // The popup's own position moves to the holder, and the popup is set to the origin inside
        // it. A slide starts one window height lower, at 200 - 768 = -568, just out of sight.
        EXPECT_EQ(holder->getPosition(), c.animation == LocalUtil::PopupAnimationSlideUp
                                             ? engine::Vec2(300, 200 - 768)
                                             : engine::Vec2(300, 200));
        EXPECT_EQ(popup->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(backdrop->getOpacity(), 0);

        // Six frames make 0.1 s, so a frame is 1/60 s. A scaled popup is still at size zero and a
        // faded one still transparent, as the entry waits for the backdrop.
        runFrames(6); // 0.1 s: the backdrop is dim, the entry has not moved yet
        EXPECT_EQ(backdrop->getOpacity(), LocalUtil::kBackdropOpacity);
        auto* tinted = dynamic_cast<engine::NodeRGBA*>(popup);
        if (c.animation == LocalUtil::PopupAnimationScale) {
            EXPECT_FLOAT_EQ(holder->getScale(), 0.0f);
        }
        if (c.animation == LocalUtil::PopupAnimationFade && tinted) {
            EXPECT_EQ(tinted->getOpacity(), 0);
        }

        // The overshoot lasts only a few frames and is gone at the end, so every one of the 18
        // frames (0.3 s) is looked at. Scaling goes past 1 and sliding past y = 200; fading moves
        // neither.
        bool overshot = false;
        for (int frame = 0; frame < 18; ++frame) {
            runFrames(1);
            overshot = overshot || holder->getScale() > 1.0f || holder->getPosition().y > 200;
        }
        // Whatever the animation, the holder must land exactly on the requested place at full
        // size, without a remainder from the ease.
        EXPECT_EQ(holder->getPosition(), engine::Vec2(300, 200));
        EXPECT_FLOAT_EQ(holder->getScale(), 1.0f);
        if (tinted) {
            EXPECT_EQ(tinted->getOpacity(), 255);
        }
        EXPECT_EQ(overshot, c.animation != LocalUtil::PopupAnimationFade)
            << "the back-out ease overshoots";

        EXPECT_TRUE(LocalUtil::hidePopup());
        EXPECT_EQ(backdrop->getParent(), nullptr);
    }
}

// With centring on, the popup's own position (5, 5) is dropped, and the holder goes to half of
// 1024 x 768.
TEST_F(LocalUtilTest, CentredPopupSitsInTheMiddleOfTheBackdrop) {
    RecordingScene* scene = RecordingScene::create();
    run(scene);
    engine::Node* popup = engine::Node::create();
    popup->setPosition(engine::Vec2(5, 5));
    LocalUtil::showPopup(scene, popup, true);
    EXPECT_EQ(popup->getParent()->getPosition(), engine::Vec2(512, 384));
}

// A scene change leaves the popup stack as it was, so its items can refer to a scene no longer on
// stage. The next hidePopup discards them without giving touch back to their nodes.
TEST_F(LocalUtilTest, StaleItemsOfAReplacedSceneAreDroppedByTheNextHide) {
    RecordingScene* first = RecordingScene::create();
    // The reference keeps the button alive after its scene is replaced, so its touch state can
    // still be read at the end.
    engine::RefPtr<CountingLayer> button = CountingLayer::create(0);
    first->addChild(button.get());
    run(first);
    LocalUtil::showPopup(engine::Node::create(), true);

    RecordingScene* second = RecordingScene::create();
    LocalUtil::replaceScene(second);
    runFrames(2);
    ASSERT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(LocalUtil::isShowingPopup()) << "nothing is dropped by the scene change";

    // False although the stack was not empty: the only item belonged to the old scene, so no popup
    // of the current one was closed.
    EXPECT_FALSE(LocalUtil::hidePopup());
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    // The popup had switched this button off. If the stale item had been undone like a normal one,
    // touch would be on again.
    EXPECT_FALSE(button->isTouchEnabled()) << "the stale item touches no node";

    // A popup of the new scene is closed after the stale ones are gone.
    LocalUtil::showPopup(engine::Node::create(), true);
    EXPECT_TRUE(LocalUtil::hidePopup());
}

// One shared record names the scene and popup of the loading display. It makes a second
// showLoading on the same scene do nothing and lets hideLoading act only while the recorded scene
// is the running one.
TEST_F(LocalUtilTest, OneLoadingPopupPerSceneAndHideOnlyOnItsOwnScene) {
    scene_test::LayoutFile spinner(40, 40);
    spinner.writeTo(m_resources, PopupLoading::kLayoutFile);
    RecordingScene* scene = RecordingScene::create();
    run(scene);

    LocalUtil::showLoading();
    LocalUtil::showLoading();
    runFrames(1);
    engine::RefVector<PopupLoading> shown;
    LumoUtil::findAllChildsByClass(scene, shown, 1, false);
    ASSERT_EQ(shown.size(), 1u);
    PopupLoading* loading = shown.at(0);
    EXPECT_EQ(loading->getZOrder(), LocalUtil::kPopupZOrder);
    ASSERT_EQ(loading->getChildrenCount(), 2u) << "the dim layer and the spinner";
    auto* dim = dynamic_cast<engine::LayerColor*>(loading->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    // The dim layer is half opaque, 128 of 255, and lies beneath the spinner as the first child.
    EXPECT_EQ(dim->getOpacity(), 128);
    EXPECT_EQ(loading->getChildren().at(1)->getPosition(), engine::Vec2(512, 384));

    loading->onBackClicked();
    EXPECT_EQ(loading->getParent(), scene) << "the back key is swallowed";

    // Hiding on the right scene does two things: it detaches the popup and clears the record, so
    // that a later showLoading starts afresh.
    LocalUtil::hideLoading();
    EXPECT_EQ(loading->getParent(), nullptr);
    EXPECT_EQ(LocalUtil::loadingItem().parent.get(), nullptr);

    // Shown on this scene, then the scene is replaced: hiding on the new one does nothing.
    LocalUtil::showLoading();
    RecordingScene* next = RecordingScene::create();
    LocalUtil::replaceScene(next);
    runFrames(2);
    // The record still names the old scene, so this call must leave it alone. The next showLoading
    // overwrites it with the new scene, after which hiding works again.
    LocalUtil::hideLoading();
    EXPECT_EQ(LocalUtil::loadingItem().parent.get(), scene) << "the record stays";
    LocalUtil::showLoading();
    EXPECT_EQ(LocalUtil::loadingItem().parent.get(), next);
    LocalUtil::hideLoading();
    EXPECT_EQ(LocalUtil::loadingItem().parent.get(), nullptr);
}

// Input goes off inside the call, before any frame has run; otherwise a second press during the
// 0.3 s cross-fade could start another change. While the fade lasts, the transition is itself the
// running scene.
TEST_F(LocalUtilTest, ReplacingSwitchesTheOutgoingScenesInputOff) {
    RecordingScene* scene = RecordingScene::create();
    run(scene);
    ASSERT_TRUE(scene->isTouchEnabled());
    LocalUtil::replaceSceneByDefaultTransition(0.3f, RecordingScene::create());
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_FALSE(scene->isKeypadEnabled());
    runFrames(1);
    EXPECT_NE(dynamic_cast<LumoTransitionCrossFade*>(director()->getRunningScene()), nullptr);

    // From a scene that is not a LumoScene the scene is simply replaced.
    director()->reset();
    // A plain scene has no touch or key input to switch off, so the helper must not rely on the
    // outgoing scene being of its own kind.
    engine::Scene* plain = engine::Scene::create();
    run(plain);
    RecordingScene* next = RecordingScene::create();
    LocalUtil::replaceScene(next);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    LocalUtil::replaceScene(nullptr); // logged, nothing happens
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
}

// The literals are written without their closing zero byte, so the parser has to stop at the
// file's length. Comments are accepted, and broken text gives false.
TEST_F(LocalUtilTest, ParseJsonReadsExactlyTheFilesBytes) {
    struct Case {
        const char* name;
        // Null and "" are separate cases: the first leaves the file out, the second writes a file
        // of no bytes.
        const char* content; // nullptr: no file
        bool parsed;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"no terminator", "{\"a\": 1}", true},
        {"comments", "// settings\n{\"a\": 1 /* one */}", true},
        {"malformed", "{\"a\": ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("config/") + c.name + ".json";
        if (c.content)
            m_resources.write(path, c.content);
        // A marker value shows whether the output was written. A missing or empty file must leave
        // it as it was; for malformed text only the false result is checked.
        Json::Value value("untouched");
        EXPECT_EQ(LocalUtil::parseJson(path, value), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(value["a"].asInt(), 1);
        }
        if (!c.content || !*c.content) {
            EXPECT_EQ(value.asString(), "untouched");
        }
    }
}

// The message carries only the text: neither the duration nor the parent reaches the host, and the
// parent may even be null.
TEST_F(LocalUtilTest, ToastsGoToTheHostAsMessages) {
    RecordingScene* scene = RecordingScene::create();
    run(scene);
    LocalUtil::showToast("Downloading...", 2.0f);
    LocalUtil::showToast(nullptr, "Next song", 1.0f);
    EXPECT_EQ(calls("HostClientProxy"),
              (Calls{"HostClientProxy.onMessageFromClient(\"toast\", \"Downloading...\")",
                     "HostClientProxy.onMessageFromClient(\"toast\", \"Next song\")"}));
}

} // namespace
} // namespace scenes_test
