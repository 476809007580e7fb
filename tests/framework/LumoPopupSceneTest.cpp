// LumoPopupScene over a running scene: exactly the receivers that were on go off while the
// popup is shown and come back when it closes; popups stack; the back key closes the top one.
// Touches and keys go through the real dispatchers.
#include "tests/framework/SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scene_test;

namespace {

class PopupSceneTest : public FrameworkSceneTest {
protected:
    void SetUp() override {
        FrameworkSceneTest::SetUp();
        LayoutFile file;
        file.node(0, 100, 100, 200, 200, "@onClick(under)");
        file.writeTo(m_resources, "under.ccbi");
        m_scene = RecordingScene::createWithFile("under.ccbi", 2);
        ASSERT_TRUE(m_scene);
        m_buttons = CountingLayer::create(5);
        m_buttons->setKeypadEnabled(true);
        m_scene->addChild(m_buttons);
        m_disabled = CountingLayer::create(6);
        m_disabled->setTouchEnabled(false);
        m_scene->addChild(m_disabled);
        run(m_scene);
    }

    // A popup with a touchable "ok" area at (600, 100) 200 x 200 and a layer of its own.
    RecordingPopup* makePopup(bool blockTouch = true, bool blockKeypad = true) {
        RecordingPopup* popup = RecordingPopup::make(
            [&](RecordingPopup* p) { return p->initWithConfig(blockTouch, blockKeypad); });
        Node* ok = Node::create();
        ok->setPosition(600, 100);
        ok->setContentSize(Size(200, 200));
        popup->addChild(ok);
        popup->registerClickEvent(ok, "ok");
        CountingLayer* own = CountingLayer::create(7);
        popup->addChild(own);
        return popup;
    }
    static std::vector<Node*> raw(const RefVector<Node>& list) {
        std::vector<Node*> out;
        for (const auto& node : list)
            out.push_back(node.get());
        return out;
    }

    RefPtr<RecordingScene> m_scene;
    RefPtr<CountingLayer> m_buttons;
    RefPtr<CountingLayer> m_disabled;
};

TEST_F(PopupSceneTest, SwitchesOffExactlyTheReceiversThatWereOnAndBackAgain) {
    RefPtr<RecordingPopup> popup = makePopup();
    auto* own = dynamic_cast<CountingLayer*>(popup->getChildren().at(1));
    popup->showPopup(m_scene, LumoPopupScene::kPopupZOrder);
    ASSERT_EQ(popup->getParent(), m_scene.get());
    EXPECT_EQ(popup->getZOrder(), 500);
    EXPECT_EQ(popup->getHostNode(), m_scene.get());

    // Off while shown: the scene, its layer, and the popup's own layer; the popup itself on.
    EXPECT_FALSE(m_scene->isTouchEnabled());
    EXPECT_FALSE(m_scene->isKeypadEnabled());
    EXPECT_FALSE(m_buttons->isTouchEnabled());
    EXPECT_FALSE(m_buttons->isKeypadEnabled());
    EXPECT_FALSE(own->isTouchEnabled());
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_TRUE(popup->isKeypadEnabled());
    EXPECT_EQ(raw(popup->getSavedTouchReceivers()),
              (std::vector<Node*>{m_scene.get(), m_buttons.get(), own}));
    EXPECT_EQ(raw(popup->getSavedKeypadReceivers()),
              (std::vector<Node*>{m_scene.get(), m_buttons.get()}));
    EXPECT_TRUE(TouchDispatcher::getInstance().containsDelegate(popup.get()));
    EXPECT_FALSE(TouchDispatcher::getInstance().containsDelegate(m_scene.get()));
    EXPECT_EQ(KeypadDispatcher::getInstance().getTopDelegate(), popup.get());

    // Touches: the scene below gets nothing, the popup's own content gets its click.
    tap({200, 200});
    EXPECT_TRUE(m_scene->events.empty());
    EXPECT_EQ(m_buttons->began, 0);
    tap({700, 200});
    EXPECT_EQ(popup->commandsOf("click"), std::vector<std::string>{"onClick(ok)"});

    popup->closePopup();
    EXPECT_FALSE(popup->getParent());
    EXPECT_TRUE(m_scene->isTouchEnabled());
    EXPECT_TRUE(m_scene->isKeypadEnabled());
    EXPECT_TRUE(m_buttons->isTouchEnabled());
    EXPECT_TRUE(m_buttons->isKeypadEnabled());
    EXPECT_FALSE(m_disabled->isTouchEnabled()); // was off before: stays off
    EXPECT_FALSE(m_disabled->isKeypadEnabled());
    EXPECT_TRUE(popup->getSavedTouchReceivers().empty());
    EXPECT_TRUE(popup->getSavedKeypadReceivers().empty());
    tap({200, 200});
    EXPECT_EQ(m_scene->commandsOf("click"), std::vector<std::string>{"onClick(under)"});

    // Shown again, it silences the same receivers again and gives them back again.
    popup->showPopup(m_scene, 500);
    EXPECT_FALSE(m_scene->isTouchEnabled());
    EXPECT_EQ(popup->getSavedTouchReceivers().size(), 3u);
    popup->closePopup();
    EXPECT_TRUE(m_scene->isTouchEnabled());
    EXPECT_TRUE(m_buttons->isKeypadEnabled());
}

TEST_F(PopupSceneTest, StackedPopupsHandInputBackOneLevelAtATime) {
    RefPtr<RecordingPopup> lower = makePopup();
    RefPtr<RecordingPopup> upper = makePopup();
    lower->showPopup(m_scene, 500);
    upper->showPopup(m_scene, 500);
    EXPECT_FALSE(lower->isTouchEnabled());
    EXPECT_FALSE(lower->isKeypadEnabled());
    EXPECT_EQ(raw(upper->getSavedKeypadReceivers()), std::vector<Node*>{lower.get()});

    upper->closePopup();
    EXPECT_TRUE(lower->isTouchEnabled());
    EXPECT_TRUE(lower->isKeypadEnabled());
    EXPECT_FALSE(m_scene->isTouchEnabled());
    EXPECT_FALSE(m_buttons->isTouchEnabled());
    tap({700, 200});
    EXPECT_EQ(lower->commandsOf("click"), std::vector<std::string>{"onClick(ok)"});

    lower->closePopup();
    EXPECT_TRUE(m_scene->isTouchEnabled());
    EXPECT_TRUE(m_scene->isKeypadEnabled());
    EXPECT_TRUE(m_buttons->isTouchEnabled());
}

TEST_F(PopupSceneTest, InputComesBackOnlyWhenTheLastPopupOverTheSceneCloses) {
    // Three popups on the scene, closed in each order: the scene, its layer and the back key
    // stay off while any of them is open, and every popup still open keeps its own input.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::vector<RefPtr<RecordingPopup>> popups;
        for (int i = 0; i < 3; ++i) {
            popups.push_back(makePopup());
            popups.back()->showPopup(m_scene, 500);
        }
        std::vector<bool> open(3, true);
        for (size_t closed = 0; closed < order.size(); ++closed) {
            popups[static_cast<size_t>(order[closed])]->closePopup();
            open[static_cast<size_t>(order[closed])] = false;
            const bool last = closed + 1 == order.size();
            EXPECT_EQ(m_scene->isTouchEnabled(), last);
            EXPECT_EQ(m_scene->isKeypadEnabled(), last);
            EXPECT_EQ(m_buttons->isTouchEnabled(), last);
            EXPECT_FALSE(m_disabled->isTouchEnabled());
            int topmost = -1;
            for (int i = 0; i < 3; ++i)
                if (open[static_cast<size_t>(i)])
                    topmost = i;
            if (topmost >= 0) {
                EXPECT_TRUE(popups[static_cast<size_t>(topmost)]->isTouchEnabled());
                EXPECT_TRUE(popups[static_cast<size_t>(topmost)]->isKeypadEnabled());
            }
        }
        tap({150, 150});
        EXPECT_EQ(m_scene->commandsOf("click"), std::vector<std::string>{"onClick(under)"});
        m_scene->events.clear();
    }
}

TEST_F(PopupSceneTest, TheBackKeyClosesThePopupAndDoesNotReachTheSceneBelow) {
    RefPtr<RecordingPopup> popup = makePopup();
    popup->showPopup(nullptr, 500); // on the running scene
    ASSERT_EQ(popup->getParent(), m_scene.get());
    EXPECT_EQ(popup->getZOrder(), 500);

    popup->popOnBack = true; // the recording hook goes on to the popup's own behaviour
    EXPECT_TRUE(KeypadDispatcher::getInstance().dispatchBackKey());
    EXPECT_EQ(popup->backKeys, 1);
    EXPECT_FALSE(popup->getParent());
    EXPECT_EQ(m_scene->backKeys, 0);
    EXPECT_EQ(m_buttons->backKeys, 0);

    // The next key reaches the scene again.
    EXPECT_TRUE(KeypadDispatcher::getInstance().dispatchBackKey());
    EXPECT_EQ(m_scene->backKeys + m_buttons->backKeys, 1);
}

TEST_F(PopupSceneTest, APopupThatDoesNotBlockKeysLeavesTheBackKeyToTheSceneBelow) {
    m_buttons->setKeypadEnabled(false);
    RefPtr<RecordingPopup> popup = makePopup(true, false);
    popup->showPopup(m_scene, 500);
    EXPECT_FALSE(m_scene->isTouchEnabled());
    EXPECT_TRUE(m_scene->isKeypadEnabled());
    EXPECT_TRUE(popup->getSavedKeypadReceivers().empty());

    EXPECT_TRUE(KeypadDispatcher::getInstance().dispatchBackKey());
    EXPECT_EQ(m_scene->backKeys, 1);
    EXPECT_EQ(popup->backKeys, 0);
    EXPECT_EQ(popup->getParent(), m_scene.get());
    popup->closePopup();
    EXPECT_TRUE(m_scene->isTouchEnabled());
}

TEST_F(PopupSceneTest, APopupOpenedByATouchDownLeavesTheSceneUsableAfterwards) {
    // The finger that opened the popup is still down on the scene when the popup silences it.
    RefPtr<RecordingPopup> popup = makePopup();
    touchBegin(1, designToView({200, 200}));
    popup->showPopup(m_scene, 500);
    touchEnd(1, designToView({200, 200}));
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(m_scene->commandsOf("click").empty());

    tap({700, 200}); // the popup has the screen now
    EXPECT_EQ(popup->commandsOf("click"), std::vector<std::string>{"onClick(ok)"});
    popup->closePopup();
    tap({200, 200});
    EXPECT_EQ(m_scene->commandsOf("click"), std::vector<std::string>{"onClick(under)"});
}

TEST_F(PopupSceneTest, APopupClosingFromItsOwnHandlersEndsEachTouchOnce) {
    RefPtr<RecordingPopup> popup = makePopup();
    popup->react = [&popup](const Event& event) {
        if (event.kind == "click")
            popup->closePopup();
    };
    popup->showPopup(m_scene, 500);
    tap({700, 200});
    EXPECT_EQ(popup->phases(), (std::vector<int>{0, 2})); // ended, and not cancelled as well
    EXPECT_FALSE(popup->getParent());
    EXPECT_TRUE(m_scene->isTouchEnabled());

    // Closed from the touch-down: the press ends as cancelled, and the popup is not left
    // following a finger when it is shown again.
    popup->events.clear();
    popup->registerTouchDownEvent(popup->getChildren().at(0), "close");
    popup->react = [&popup](const Event& event) {
        if (event.kind == "down")
            popup->closePopup();
    };
    popup->showPopup(m_scene, 500);
    touchBegin(1, designToView({700, 200}));
    EXPECT_FALSE(popup->getParent());
    EXPECT_EQ(popup->phases(), (std::vector<int>{0, 3}));
    EXPECT_EQ(TouchDispatcher::getInstance().getClaimCount(1), 0u);
    touchEnd(1, designToView({700, 200}));
    EXPECT_EQ(popup->getTrackedTouchId(), -1);

    popup->react = nullptr;
    popup->events.clear();
    popup->showPopup(m_scene, 500);
    tap({700, 200});
    EXPECT_EQ(popup->commandsOf("click"), std::vector<std::string>{"onClick(ok)"});
}

TEST_F(PopupSceneTest, LoadingAMainFileKeepsThePopupsConfiguration) {
    RefPtr<RecordingPopup> popup = RecordingPopup::make([](RecordingPopup* p) {
        return p->initWithConfig(false, false) && p->initWithLayoutFile("under.ccbi", 2);
    });
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->isBlockTouchBelow());
    EXPECT_FALSE(popup->isBlockKeypadBelow());
    popup->showPopup(m_scene, 500);
    EXPECT_TRUE(m_scene->isTouchEnabled());
    EXPECT_TRUE(m_scene->isKeypadEnabled());
    EXPECT_TRUE(popup->getSavedTouchReceivers().empty());
}

} // namespace
