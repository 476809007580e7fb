// Hit-testing, touch phases, clicks and flings of LumoScene, through the real TouchDispatcher
// with the scene running under the real director in virtual time. The nodes come from a
// layout file whose member names register the handlers, as layout authors write them.
#include "tests/framework/SceneTestSupport.h"

#include "framework/LumoUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace engine;
using namespace scene_test;

namespace {

// Design points (y up) of the main file, placed in mode 2 on a 1024-wide design: one to one.
//   back   (100,100) 200x200 @onClick(back), holding inner (120,120) 50x50 @onClick(inner),
//          which lies where front covers it
//   front  (200,200) 200x200 @onClick(front), drawn after back
//   button (600,100) 100x50  @onClick(button), holding a label sticking out 50 each side
//   outer  (600,400) 300x300 @onClick(outer), holding innerT (100,100) 100x100 @onClick(innerT)
//   both   (100,500) 200x100 @onClick(c); onFling(f)
//   down   (400,600) 100x100 @onTouchDown(d,1)
//   upper  (ONCLICK) (800,100) 100x100 @ONCLICK(upper)
//   plain  (920,10) 90x80 onClick(plain)  (no "@": not command text)
class SceneTouchTest : public FrameworkSceneTest {
protected:
    void SetUp() override {
        FrameworkSceneTest::SetUp();
        LayoutFile file;
        const uint32_t back = file.node(0, 100, 100, 200, 200, "@onClick(back)");
        file.node(back, 120, 120, 50, 50, "@onClick(inner)");
        file.node(0, 200, 200, 200, 200, "@onClick(front)");
        const uint32_t button = file.node(0, 600, 100, 100, 50, "@onClick(button)");
        file.node(button, -50, 0, 200, 50, "label");
        const uint32_t outer = file.node(0, 600, 400, 300, 300, "@onClick(outer)");
        file.node(outer, 100, 100, 100, 100, "@onClick(innerT)");
        file.node(0, 100, 500, 200, 100, "@onClick(c); onFling(f)");
        file.node(0, 400, 600, 100, 100, "@onTouchDown(d,1)");
        file.node(0, 800, 100, 100, 100, "@ONCLICK(upper)");
        file.node(0, 920, 10, 90, 80, "onClick(plain)");
        file.writeTo(m_resources, "touch.ccbi");

        m_scene = RecordingScene::createWithFile("touch.ccbi", 2);
        ASSERT_TRUE(m_scene);
        run(m_scene);
        ASSERT_TRUE(TouchDispatcher::getInstance().containsDelegate(m_scene.get()));
    }
    std::vector<std::string> clicks() const { return m_scene->commandsOf("click"); }

    RefPtr<RecordingScene> m_scene;
};

TEST_F(SceneTouchTest, TheTopmostTouchableNodeUnderTheFingerGetsTheClick) {
    struct Case {
        Vec2 at;
        const char* clicked; // nullptr: no click
    };
    const Case cases[] = {
        {{250, 250}, "onClick(front)"},  // back and front overlap: front is drawn on top
        {{240, 240}, "onClick(front)"},  // back's inner lies there too, under front
        {{150, 150}, "onClick(back)"},   // back alone
        {{110, 290}, "onClick(back)"},   // back's corner, outside its inner child
        {{300, 100}, "onClick(back)"},   // back's bottom edge counts as inside
        {{560, 120}, "onClick(button)"}, // the label sticking out on the left
        {{740, 120}, "onClick(button)"}, // and on the right
        {{650, 450}, "onClick(outer)"},
        {{750, 550}, "onClick(innerT)"}, // the inner touchable beats its touchable parent
        {{500, 50}, nullptr},            // nothing there
        {{960, 50}, nullptr},            // a member name without "@" registers nothing
        {{850, 150}, "ONCLICK(upper)"},  // command names are matched without case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap at " << c.at.x << "," << c.at.y);
        m_scene->events.clear();
        tap(c.at);
        if (c.clicked)
            EXPECT_EQ(clicks(), std::vector<std::string>{c.clicked});
        else
            EXPECT_TRUE(m_scene->events.empty());
    }
    EXPECT_TRUE(m_scene->logs.empty());
}

TEST_F(SceneTouchTest, PhasesReachTheOwnerAndTouchDownFiresOnThePress) {
    const Vec2 start = designToView({450, 650});
    touchBegin(1, start);
    EXPECT_EQ(m_scene->gestures(), std::vector<std::string>{"down onTouchDown(d,1)"});
    touchMove(1, start + Vec2(2, 0));
    touchMove(1, start + Vec2(4, 0));
    touchEnd(1, start + Vec2(4, 0));
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 1, 1, 2}));
    Node* owner = m_scene->events.front().node;
    for (const Event& event : m_scene->events)
        EXPECT_EQ(event.node, owner);
    EXPECT_TRUE(owner->hasTagStr(LumoScene::kTouchableTag));
    EXPECT_EQ(m_scene->getTrackedTouchId(), -1);
}

TEST_F(SceneTouchTest, ReleasingOverAnInnerTouchableGivesTheOuterOneNoClick) {
    touchBegin(1, designToView({620, 420})); // outer, away from innerT
    touchEnd(1, designToView({650, 450}) + Vec2(0, 0));
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(outer)"});

    m_scene->events.clear();
    // From outer onto innerT: 130 points = 32.5 view pixels would be too far anyway, so
    // release 5 view pixels (20 points) away, just inside innerT.
    touchBegin(1, designToView({690, 490}));
    touchEnd(1, designToView({710, 510}));
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 2}));
}

TEST_F(SceneTouchTest, AClickNeedsLessThanTwelvePointsOfOneSeventySecondInchOfMovement) {
    const float threshold = LumoScene::clickThresholdInPixels();
    ASSERT_FLOAT_EQ(threshold, 24.0f); // 12 * 144 dpi / 72
    struct Case {
        float dx, dy; // view pixels between press and release
        bool clicks;
    };
    const float d = threshold / std::sqrt(2.0f);
    const Case cases[] = {
        {0.99f * threshold, 0, true}, {threshold, 0, false},        {0, -0.99f * threshold, true},
        {0, -threshold, false},       {0.99f * d, 0.99f * d, true}, {-1.01f * d, 1.01f * d, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved " << c.dx << "," << c.dy);
        m_scene->events.clear();
        drag({300, 300}, c.dx, c.dy); // front is 50 view pixels wide: the release stays on it
        EXPECT_EQ(clicks().size(), c.clicks ? 1u : 0u);
    }

    // Only the two ends count, not the path in between.
    m_scene->events.clear();
    const Vec2 start = designToView({300, 300});
    touchBegin(1, start);
    touchMove(1, start + Vec2(40, 0));
    touchEnd(1, start + Vec2(2, 0));
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(front)"});
}

TEST_F(SceneTouchTest, ATapOnANodeWithClickAndFlingClicksFirstThenFlings) {
    tap({200, 550});
    EXPECT_EQ(m_scene->gestures(),
              (std::vector<std::string>{"click onClick(c)", "fling onFling(f)"}));

    m_scene->events.clear();
    drag({150, 550}, 30, 0); // too far for a click, still a fling
    EXPECT_EQ(m_scene->gestures(), std::vector<std::string>{"fling onFling(f)"});
}

TEST_F(SceneTouchTest, WithMultiTouchOffASecondFingerFallsThroughToLowerReceivers) {
    CountingLayer* below = CountingLayer::create(5);
    m_scene->addChild(below);

    touchBegin(1, designToView({300, 300}));
    touchBegin(2, designToView({150, 150})); // the scene follows finger 1 only
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(TouchDispatcher::getInstance().getClaimCount(2), 1u);
    touchEnd(2, designToView({150, 150}));
    touchEnd(1, designToView({300, 300}));
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(front)"});

    tap({150, 150}, 3); // free again for the next finger
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(clicks(), (std::vector<std::string>{"onClick(front)", "onClick(back)"}));

    // With multi-touch on, both fingers are followed.
    m_scene->setMultiTouchEnabled(true);
    m_scene->events.clear();
    touchBegin(4, designToView({300, 300}));
    touchBegin(5, designToView({150, 150}));
    touchEnd(5, designToView({150, 150}));
    touchEnd(4, designToView({300, 300}));
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(clicks(), (std::vector<std::string>{"onClick(back)", "onClick(front)"}));
}

TEST_F(SceneTouchTest, SwitchingTouchOffWhileAFingerIsDownTurnsTheReleaseIntoACancel) {
    TouchDispatcher& dispatcher = TouchDispatcher::getInstance();
    touchBegin(1, designToView({300, 300}));
    m_scene->setTouchEnabled(false);
    EXPECT_FALSE(m_scene->isTouchEnabled());
    // New fingers are refused at once.
    touchBegin(2, designToView({150, 150}));
    EXPECT_EQ(dispatcher.getClaimCount(2), 0u);
    touchEnd(2, designToView({150, 150}));

    touchEnd(1, designToView({300, 300}));
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 3}));
    EXPECT_TRUE(clicks().empty());
    EXPECT_FALSE(dispatcher.containsDelegate(m_scene.get())); // left once the finger was up

    // Back on, the scene follows the next finger (it is not stuck on the cancelled one).
    m_scene->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher.containsDelegate(m_scene.get()));
    m_scene->events.clear();
    tap({300, 300});
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(front)"});
}

TEST_F(SceneTouchTest, WithTouchOffAndNoFingerDownTheSceneLeavesTheDispatcherAtOnce) {
    m_scene->setTouchEnabled(false);
    EXPECT_FALSE(TouchDispatcher::getInstance().containsDelegate(m_scene.get()));
    tap({300, 300});
    EXPECT_TRUE(m_scene->events.empty());
}

TEST_F(SceneTouchTest, ANodeHiddenWhilePressedGetsNoClick) {
    touchBegin(1, designToView({300, 300}));
    Node* front = m_scene->events.front().node;
    front->setVisible(false);
    touchEnd(1, designToView({300, 300}));
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(clicks().empty());

    m_scene->events.clear();
    tap({300, 300}); // hidden: back, under it, is hit now
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(back)"});
}

// A node that clips its content to its rectangle.
class ClippingNode : public Node {
public:
    static ClippingNode* create() {
        auto* node = new ClippingNode();
        node->init();
        node->autorelease();
        return node;
    }
    bool hasClippingArea() const override { return true; }
};

TEST_F(SceneTouchTest, ReleasingOutsideTheOwnerOrWhereItIsClippedGivesNoClick) {
    drag({295, 395}, 3, -3); // front's top-right corner, released just outside it
    EXPECT_TRUE(clicks().empty());

    // A window clipping at x = 500 holds a node reaching past its edge.
    ClippingNode* window = ClippingNode::create();
    window->setContentSize(Size(500, 768));
    m_scene->getMainRootNode()->addChild(window);
    Node* half = Node::create();
    half->setPosition(450, 0);
    half->setContentSize(Size(100, 50));
    window->addChild(half);
    m_scene->registerClickEvent(half, "half");

    struct Case {
        Vec2 press, release;
        bool clicks;
    };
    const Case cases[] = {
        {{475, 25}, {475, 25}, true},
        {{525, 25}, {525, 25}, false}, // the clipped part is not hit at all
        {{475, 25}, {510, 25}, false}, // released on the node, where it is clipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "release at " << c.release.x);
        m_scene->events.clear();
        touchBegin(1, designToView(c.press));
        touchEnd(1, designToView(c.release));
        EXPECT_EQ(clicks().size(), c.clicks ? 1u : 0u);
    }

    // The clip layer wrapping the main file clips at the scene's edge: a node reaching past
    // the right edge is hit only on the screen.
    Node* wide = Node::create();
    wide->setPosition(1000, 700);
    wide->setContentSize(Size(100, 50));
    m_scene->getMainRootNode()->addChild(wide);
    m_scene->registerClickEvent(wide, "wide");
    EXPECT_EQ(m_scene->_findTouchableTopObject(m_scene, Vec2(1010, 710), nullptr), wide);
    EXPECT_EQ(m_scene->_findTouchableTopObject(m_scene, Vec2(1050, 710), nullptr), nullptr);
    m_scene->events.clear();
    tap({1010, 710});
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(wide)"});
}

TEST_F(SceneTouchTest, RegistrationsFromCodeReplaceEarlierOnesAndNeedANode) {
    RefPtr<Node> front = m_scene->findTouchableTopObject(nullptr);
    EXPECT_FALSE(front);
    touchBegin(1, designToView({300, 300}));
    front = m_scene->events.front().node;
    touchEnd(1, designToView({300, 300}));

    m_scene->registerClickEvent(front, "again, 2");
    m_scene->events.clear();
    tap({300, 300});
    EXPECT_EQ(clicks(), std::vector<std::string>{"onClick(again,2)"});

    // A command of another name registered for the click arrives under that name.
    m_scene->_lumocmd_onclick(LumoCommand::createFromCommandText("@home();", front));
    m_scene->events.clear();
    tap({300, 300});
    EXPECT_EQ(clicks(), std::vector<std::string>{"home()"});

    // Without a node nothing is registered, and nothing breaks.
    m_scene->registerClickEvent(nullptr, "x");
    m_scene->registerTouchableNode(nullptr);
    m_scene->_lumocmd_onfling(LumoCommand::createFromCommandText("@onFling(x)", nullptr));
    EXPECT_TRUE(m_scene->logs.empty());
}

TEST_F(SceneTouchTest, LeavingTheStageEndsFollowedTouchesAndLeavesBothDispatchers) {
    EXPECT_EQ(KeypadDispatcher::getInstance().getTopDelegate(), m_scene.get());
    touchBegin(1, designToView({300, 300}));
    RefPtr<RecordingScene> next = RecordingScene::create();
    director()->replaceScene(next);
    runFrames(1);
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 3}));
    EXPECT_FALSE(TouchDispatcher::getInstance().containsDelegate(m_scene.get()));
    EXPECT_FALSE(KeypadDispatcher::getInstance().containsDelegate(m_scene.get()));
    EXPECT_TRUE(TouchDispatcher::getInstance().containsDelegate(next.get()));
    touchEnd(1, designToView({300, 300}));
    EXPECT_EQ(m_scene->phases(), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_scene->getTouchOwner(nullptr), nullptr);
}

TEST_F(SceneTouchTest, TheBackKeyPopsTheSceneWhileKeyInputIsOn) {
    RefPtr<RecordingScene> top = RecordingScene::create();
    top->popOnBack = true; // the recording hook goes on to the scene's own behaviour
    director()->pushScene(top);
    runFrames(1);
    ASSERT_EQ(director()->getRunningScene(), top.get());

    top->setKeypadEnabled(false);
    EXPECT_FALSE(KeypadDispatcher::getInstance().containsDelegate(top.get()));
    top->onBackClicked(); // switched off: the hook does nothing
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), top.get());

    top->setKeypadEnabled(true);
    EXPECT_EQ(KeypadDispatcher::getInstance().getTopDelegate(), top.get());
    EXPECT_TRUE(KeypadDispatcher::getInstance().dispatchBackKey());
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), m_scene.get());
    EXPECT_EQ(top->backKeys, 2);
}

} // namespace
