// The desktop runtime's parts that run inside a frame, on the engine's headless harness: the
// script's node lookup (string tags and menu selectors, NAME#K, NAME#=REF, drawing order from the
// top, visibility and clipping, the scene past a transition) and the host overlay (a modal dialog
// answered by a press on its button, a toast that fades after its time).
#include "desktop/runtime/HostOverlay.h"
#include "desktop/runtime/SceneQueries.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/testing/SceneTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Node;
using engine::Vec2;

class RuntimeSceneTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 400; }
    int surfaceHeight() const override { return 300; }

    // A node of `size` at `position` (bottom-left corner, design points) under `parent`.
    static Node* box(Node* parent, float x, float y, float w, float h, int z = 0) {
        Node* node = engine::LayerColor::create({255, 255, 255, 255}, w, h);
        node->setPosition(x, y);
        parent->addChild(node, z);
        return node;
    }

    engine::Scene* start() {
        engine::Scene* scene = engine::Scene::create();
        director()->runWithScene(scene);
        runFrames(1);
        return scene;
    }
};

TEST_F(RuntimeSceneTest, NamesFindTheTopVisibleNodeByTagOrSelector) {
    engine::Scene* scene = start();
    Node* below = box(scene, 10, 10, 50, 50, 0);
    below->addTagStr("card");
    Node* above = box(scene, 20, 20, 50, 50, 5);
    above->addTagStr("card");
    Node* hidden = box(scene, 30, 30, 50, 50, 9);
    hidden->addTagStr("card");
    hidden->setVisible(false);
    Node* digits = box(scene, 200, 0, 100, 100);
    for (int k = 0; k < 3; ++k) {
        engine::MenuItem* item = engine::MenuItem::create();
        item->setContentSize({20, 20});
        item->setPosition(static_cast<float>(k) * 30, 0);
        item->setTag(k);
        desktop::recordSelectorName(item, "onClickNum");
        digits->addChild(item);
    }
    // A string tag alone does not make a selector, nor a selector a string tag.
    Node* tagged = box(scene, 0, 200, 10, 10);
    tagged->addTagStr("onClickNum");
    tagged->setTag(7);

    EXPECT_EQ(desktop::findNode("card"), above);
    above->setVisible(false);
    EXPECT_EQ(desktop::findNode("card"), below) << "an invisible node is passed over";
    EXPECT_EQ(desktop::findNode("onClickNum#1"), digits->getChildren().at(1));
    EXPECT_EQ(desktop::findNode("onClickNum#7"), tagged);
    EXPECT_EQ(desktop::findNode("onClickNum#9"), nullptr);
    EXPECT_EQ(desktop::findNode("nothing"), nullptr);
    EXPECT_EQ(desktop::selectorNameOf(digits->getChildren().at(2)), "onClickNum");
    EXPECT_EQ(desktop::selectorNameOf(tagged), "");

    digits->setVisible(false);
    EXPECT_EQ(desktop::findNode("onClickNum#1"), nullptr) << "an invisible parent hides it";
}

// NAME#=REF and NAME#!REF take the integer tag from what another node shows: a keypad key
// that is (or is not) the digit a question picture carries.
TEST_F(RuntimeSceneTest, ANameCanTakeItsTagFromAnotherNode) {
    engine::Scene* scene = start();
    Node* keypad = box(scene, 0, 0, 300, 100);
    for (int k = 0; k < 4; ++k) {
        engine::MenuItem* item = engine::MenuItem::create();
        item->setContentSize({20, 20});
        item->setPosition(static_cast<float>(k) * 30, 0);
        item->setTag(k);
        desktop::recordSelectorName(item, "onClickNum");
        keypad->addChild(item);
    }
    Node* asked = box(scene, 0, 200, 10, 10);
    asked->addTagStr("word_1");
    asked->setTag(2);
    Node* untagged = box(scene, 50, 200, 10, 10);
    untagged->addTagStr("word_2"); // no integer tag: no key has its (invalid) tag

    EXPECT_EQ(desktop::findNode("onClickNum#=word_1"), keypad->getChildren().at(2));
    Node* other = desktop::findNode("onClickNum#!word_1");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->getTag(), 2);
    EXPECT_EQ(desktop::selectorNameOf(other), "onClickNum");
    EXPECT_EQ(desktop::findNode("onClickNum#=word_2"), nullptr);
    EXPECT_NE(desktop::findNode("onClickNum#!word_2"), nullptr);
    EXPECT_EQ(desktop::findNode("onClickNum#=nothing"), nullptr);
    EXPECT_EQ(desktop::findNode("onClickNum#!nothing"), nullptr);
    EXPECT_EQ(desktop::findNode("onClickNum#="), nullptr) << "no reference: a plain name";
    asked->setVisible(false);
    EXPECT_EQ(desktop::findNode("onClickNum#=word_1"), nullptr) << "only what is on screen";
}

TEST_F(RuntimeSceneTest, TheVisibleRectIsCutToTheScreen) {
    engine::Scene* scene = start();
    Node* edge = box(scene, 350, -50, 100, 100); // half off to the right, half below
    edge->addTagStr("edge");
    Node* off = box(scene, 500, 500, 10, 10);
    off->addTagStr("off");
    Node* scaled = box(scene, 100, 100, 10, 10);
    scaled->setScale(4); // about its centre (105, 105): from 85 to 125
    scaled->addTagStr("scaled");

    engine::Rect rect;
    ASSERT_TRUE(desktop::visibleRect(desktop::findNode("edge"), rect));
    EXPECT_FLOAT_EQ(rect.origin.x, 350);
    EXPECT_FLOAT_EQ(rect.origin.y, 0);
    EXPECT_FLOAT_EQ(rect.size.width, 50);
    EXPECT_FLOAT_EQ(rect.size.height, 50);
    EXPECT_EQ(desktop::findNode("off"), nullptr);
    ASSERT_TRUE(desktop::visibleRect(scaled, rect));
    EXPECT_FLOAT_EQ(rect.size.width, 40);
    EXPECT_FLOAT_EQ(rect.getMidX(), 105);
    EXPECT_FLOAT_EQ(rect.origin.y, 85);
}

TEST_F(RuntimeSceneTest, TheRunningSceneIsTheOneATransitionBrings) {
    start();
    EXPECT_EQ(desktop::runningSceneClass(), "Scene");
    engine::Scene* next = engine::Scene::create();
    box(next, 0, 0, 10, 10)->addTagStr("next");
    director()->replaceScene(engine::TransitionScene::create(1.0f, next));
    runFrames(2);
    ASSERT_NE(dynamic_cast<engine::TransitionScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(desktop::visibleScene(), next);
    EXPECT_EQ(desktop::runningSceneClass(), "Scene");
    EXPECT_NE(desktop::findNode("next"), nullptr);
}

TEST_F(RuntimeSceneTest, ADialogTakesEveryTouchAndAnswersOnItsButton) {
    engine::Scene* scene = start();
    int activated = 0;
    engine::MenuItem* item = engine::MenuItem::create([&](engine::Ref*) { ++activated; });
    item->setContentSize({400, 300});
    item->setAnchorPoint({0.5f, 0.5f});
    scene->addChild(engine::Menu::create({item}));

    desktop::HostOverlay overlay;
    touchBegin(0, designToView({200, 150}));
    touchEnd(0, designToView({200, 150}));
    EXPECT_EQ(activated, 1) << "without a dialog the scene gets the touch";

    overlay.showDialog(12, "Title", "Message", {"Yes", "No"});
    Vec2 yes, no;
    ASSERT_TRUE(overlay.buttonCentre(0, yes));
    ASSERT_TRUE(overlay.buttonCentre(1, no));
    EXPECT_FALSE(overlay.buttonCentre(2, no));
    EXPECT_LT(yes.x, no.x);
    runFrames(1);

    int sequence = -1, button = -1;
    // A press that starts on one button and ends on the other answers nothing.
    touchBegin(0, designToView(yes));
    touchEnd(0, designToView(no));
    EXPECT_FALSE(overlay.takeAnswer(sequence, button));
    // A press beside the buttons reaches nothing below the dialog either.
    touchBegin(0, designToView({5, 5}));
    touchEnd(0, designToView({5, 5}));
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(overlay.hasDialog());

    touchBegin(0, designToView(no));
    touchEnd(0, designToView(no));
    ASSERT_TRUE(overlay.takeAnswer(sequence, button));
    EXPECT_EQ(sequence, 12);
    EXPECT_EQ(button, 1);
    EXPECT_FALSE(overlay.hasDialog());
    EXPECT_FALSE(overlay.takeAnswer(sequence, button)) << "an answer is taken once";
}

TEST_F(RuntimeSceneTest, ToastsShowForTheirTimeOneAfterAnother) {
    start();
    desktop::HostOverlay overlay;
    overlay.showToast("first", 1.0);
    overlay.showToast("second", 1.0);
    auto drawFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            runFrames(1);
            overlay.draw();
        }
    };
    drawFrames(1);
    EXPECT_EQ(overlay.currentToast(), "first");
    drawFrames(60 + 24); // its second and most of the fade
    EXPECT_EQ(overlay.currentToast(), "first");
    drawFrames(10);
    EXPECT_EQ(overlay.currentToast(), "second");
    drawFrames(100);
    EXPECT_EQ(overlay.currentToast(), "");
}

} // namespace
