// Layers take part in touch and keypad dispatch only while running; menus claim touches through
// the real TouchDispatcher at their priority, swallow them, and activate the item a finger was
// lifted on.
#include "tests/engine/scene/DrawTestUtil.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;
using namespace draw_test;

namespace {

// Side of the square used both as frame and as design size, so one view pixel is one design point
// and touch positions need only a vertical flip.
constexpr float kSize = 128;

// Fixture for tests that send touches and keys. The dispatchers and the director are shared by the
// whole process, so the dispatchers are reset both before and after each test.
class InputTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        resetDispatchers();
        GLView* view = Director::getInstance()->getOpenGLView();
        view->setFrameSize(kSize, kSize);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ExactFit);
        m_root = Scene::create();
    }
    void TearDown() override {
        // A scene still on stage has to leave it first, so that its layers take themselves off the
        // dispatchers. The scene is then let go before the base class drains the pool and gives up
        // the surface.
        if (m_root->isRunning())
            m_root->onExit();
        m_root = nullptr;
        resetDispatchers();
        DrawTest::TearDown();
    }
    static void resetDispatchers() {
        // Touches are cancelled while their delegates are still registered. A test may end with a
        // finger down, as the priority test does, and the next test uses the same touch id 1.
        TouchDispatcher::getInstance().cancelAllTouches();
        TouchDispatcher::getInstance().removeAllDelegates();
        TouchDispatcher::getInstance().setDispatchEvents(true);
        KeypadDispatcher::getInstance().removeAllDelegates();
    }
    // Touch phases at design points (the host reports view pixels, y down).
    static void began(Vec2 p, int id = 1) {
        // Flips y for the dispatcher: design point (52, 48) is sent as view position (52, 80).
        TouchDispatcher::getInstance().handleTouchBegin(id, p.x, kSize - p.y);
    }
    static void moved(Vec2 p, int id = 1) {
        TouchDispatcher::getInstance().handleTouchMove(id, p.x, kSize - p.y);
    }
    static void ended(Vec2 p, int id = 1) {
        TouchDispatcher::getInstance().handleTouchEnd(id, p.x, kSize - p.y);
    }
    static void cancelled(Vec2 p, int id = 1) {
        TouchDispatcher::getInstance().handleTouchCancel(id, p.x, kSize - p.y);
    }
    // Enters the scene directly instead of through the director, so no frames run and a test
    // decides itself when anything is drawn.
    void enterStage() { m_root->onEnter(); }

    RefPtr<Scene> m_root;
};

// A layer that claims every touch and counts what reaches it.
class CountingLayer : public Layer {
public:
    // The layer is autoreleased, and the fixture's pool is drained only in TearDown, so the raw
    // pointer can be used throughout the test.
    static CountingLayer* create(int priority) {
        auto* layer = new CountingLayer();
        layer->init();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return static_cast<CountingLayer*>(layer->autorelease());
    }
    bool onTouchBegan(Touch*) override {
        // Returning true claims the touch. A layer that was passed over because another one
        // swallowed the touch gets neither this call nor the one for its end.
        ++began;
        return true;
    }
    void onTouchEnded(Touch*) override { ++ended; }
    void onBackClicked() override { ++backs; }
    int began = 0, ended = 0, backs = 0;
};

using LayerTest = InputTest;

TEST_F(LayerTest, CoversTheWindowAndIgnoresItsAnchor) {
    Layer* layer = Layer::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getContentSize(), Size(kSize, kSize));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    // The default refuses the touch, so enabling touches on a plain layer is not enough to claim
    // one. It must also not read its argument, which is null here.
    EXPECT_FALSE(layer->onTouchBegan(nullptr));
    layer->setPosition(10, 20);
    // The layer's origin lands exactly on its position; an anchor that counted would shift it by a
    // share of the content size.
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 20));
}

TEST_F(LayerTest, RegistersWithTheDispatchersOnlyWhileRunning) {
    TouchDispatcher& touches = TouchDispatcher::getInstance();
    KeypadDispatcher& keys = KeypadDispatcher::getInstance();
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    m_root->addChild(layer);
    // Switching touches and keys on before the layer runs only stores the wish. Entering the stage
    // does the registration.
    EXPECT_FALSE(touches.containsDelegate(layer)); // not running yet
    EXPECT_FALSE(keys.containsDelegate(layer));

    enterStage();
    EXPECT_TRUE(layer->isRegisteredWithTouchDispatcher());
    EXPECT_TRUE(keys.containsDelegate(layer));

    layer->setTouchEnabled(false); // switches at once while running
    layer->setKeypadEnabled(false);
    EXPECT_FALSE(touches.containsDelegate(layer));
    EXPECT_FALSE(keys.containsDelegate(layer));
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(touches.containsDelegate(layer));
    EXPECT_EQ(keys.getTopDelegate(), layer);

    m_root->onExit();
    EXPECT_FALSE(touches.containsDelegate(layer));
    EXPECT_FALSE(keys.containsDelegate(layer));
    // Leaving removes the registration but not the setting, so entering again would register the
    // layer without another call.
    EXPECT_TRUE(layer->isTouchEnabled()); // the switch stays for the next entry
}

TEST_F(LayerTest, PriorityChangesWhileRegisteredReorderTheDelegates) {
    CountingLayer* first = CountingLayer::create(0);
    CountingLayer* second = CountingLayer::create(5);
    m_root->addChild(first);
    m_root->addChild(second);
    enterStage();
    began({10, 10});
    ended({10, 10});
    // Lower priority numbers are asked first: 0 comes before 5, and the first layer swallows the
    // touch.
    EXPECT_EQ(first->began, 1); // swallowed by the lower number
    EXPECT_EQ(second->began, 0);

    // Moves the second layer from 5 to -5, ahead of the first one at 0. The change has to reach
    // the dispatcher's existing registration, because the layer is already running.
    second->setTouchPriority(-5);
    began({10, 10});
    ended({10, 10});
    EXPECT_EQ(first->began, 1);
    EXPECT_EQ(second->began, 1);
    EXPECT_EQ(second->ended, 1);

    // Without swallowing the touch goes on to the next delegate, so one touch raises both counts
    // from 1 to 2.
    second->setSwallowsTouches(false);
    began({10, 10});
    EXPECT_EQ(first->began, 2);
    EXPECT_EQ(second->began, 2);
}

TEST_F(LayerTest, TheBackKeyReachesTheLayerRegisteredLast) {
    CountingLayer* below = CountingLayer::create(0);
    CountingLayer* above = CountingLayer::create(0);
    below->setKeypadEnabled(true);
    m_root->addChild(below);
    enterStage();
    // The switch is set before the layer has a running parent, so it registers in addChild, after
    // the lower layer. Only the delegate on top gets the key.
    above->setKeypadEnabled(true);
    m_root->addChild(above); // enters now: registers on top
    EXPECT_TRUE(KeypadDispatcher::getInstance().dispatchBackKey());
    EXPECT_EQ(above->backs, 1);
    EXPECT_EQ(below->backs, 0);
}

// Adds an empty menu to a scene that has not been entered. Each test fills the menu and then calls
// enterStage.
class MenuTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        m_menu = Menu::create();
        ASSERT_TRUE(m_menu);
        m_menu->setPosition(0, 0); // menu space = screen space
        m_root->addChild(m_menu);
    }
    // A 20 × 20 item centred at `centre` that records its activations.
    MenuItem* addItem(Vec2 centre) {
        // The callback stores the sender, so a test can check both how often an item was activated
        // and which one it was.
        MenuItem* item = MenuItem::create([this](Ref* sender) { m_senders.push_back(sender); });
        item->setContentSize({20, 20});
        item->setPosition(centre);
        m_menu->addChild(item);
        return item;
    }

    // A plain pointer, since the scene holds the menu as its child. Tests that take it out of the
    // scene must keep that in mind.
    Menu* m_menu = nullptr;
    std::vector<Ref*> m_senders;
};

TEST_F(MenuTest, ClaimsTouchesAtTheMenuPriorityAndSwallowsThem) {
    EXPECT_EQ(Menu::handlerPriority, -128);
    EXPECT_EQ(m_menu->getTouchPriority(), Menu::handlerPriority);
    EXPECT_TRUE(m_menu->isTouchEnabled());
    MenuItem* item = addItem({50, 50});
    CountingLayer* below = CountingLayer::create(0);
    m_root->addChild(below);
    enterStage();

    began({50, 50});
    // One claim for touch 1: the menu's alone, because the layer at priority 0 comes after -128
    // and never sees the touch.
    EXPECT_EQ(TouchDispatcher::getInstance().getClaimCount(1), 1u);
    EXPECT_EQ(below->began, 0); // swallowed by the menu
    EXPECT_TRUE(item->isSelected());
    // The finger may drift a little; (52, 48) is still inside the item, which covers 40 to 60 on
    // both axes.
    ended({52, 48});
    ASSERT_EQ(m_senders.size(), 1u);
    EXPECT_EQ(m_senders[0], item);
    EXPECT_FALSE(item->isSelected());

    began({100, 100}); // no item there: the menu lets the touch through
    EXPECT_EQ(below->began, 1);
    ended({100, 100});
    EXPECT_EQ(m_senders.size(), 1u);
}

// One finger's path and its expected result. The end point is where the finger is lifted or, with
// cancel set, where the touch is cancelled.
struct TouchCase {
    const char* name;
    bool enabled;
    Vec2 begin;
    std::vector<Vec2> moves;
    Vec2 end;
    bool cancel;
    bool claimed;
    size_t activations;
    bool activatesOther; // the selection followed the finger to the other item
};

// The items are centred at x = 50 and x = 90 and are 20 wide, so they cover 40 to 60 and 80 to
// 100. Sliding to 90 selects the other item, and lifting at 110 is outside both and activates
// none. A touch that begins at 65 misses the items and is not claimed, so moving it onto one later
// has no effect.
const TouchCase kTouchCases[] = {
    {"down and up inside", true, {50, 50}, {}, {45, 55}, false, true, 1, false},
    {"lifted outside", true, {50, 50}, {}, {80, 50}, false, true, 0, false},
    {"out and back in", true, {50, 50}, {{80, 80}, {55, 50}}, {55, 50}, false, true, 1, false},
    {"slides onto the other item", true, {50, 50}, {{90, 50}}, {90, 50}, false, true, 1, true},
    {"slides over the other item and off",
     true,
     {50, 50},
     {{90, 50}},
     {110, 50},
     false,
     true,
     0,
     false},
    {"cancelled", true, {50, 50}, {}, {50, 50}, true, true, 0, false},
    {"disabled item", false, {50, 50}, {}, {50, 50}, false, false, 0, false},
    {"began beside the item", true, {65, 50}, {{50, 50}}, {50, 50}, false, false, 0, false},
};

TEST_F(MenuTest, ActivatesTheItemOnlyWhenLiftedOnTheSelectedOne) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.name);
        // All cases share one menu, so the old items and recorded senders must go before the next
        // path starts.
        m_menu->removeAllChildren();
        m_senders.clear();
        MenuItem* item = addItem({50, 50});
        MenuItem* other = addItem({90, 50});
        item->setEnabled(c.enabled);
        // Only the first case enters the stage. Later cases add their items to a menu that is
        // already running.
        if (!m_root->isRunning())
            enterStage();

        began(c.begin);
        EXPECT_EQ(TouchDispatcher::getInstance().getClaimCount(1), c.claimed ? 1u : 0u);
        for (Vec2 p : c.moves)
            moved(p);
        if (c.cancel)
            cancelled(c.end);
        else
            ended(c.end);
        // This must stop the test on a mismatch, since the next step reads the first sender.
        ASSERT_EQ(m_senders.size(), c.activations);
        if (c.activations) {
            EXPECT_EQ(m_senders[0], c.activatesOther ? other : item);
        }
        // Whatever the outcome, no item may stay highlighted and the menu must have let go of the
        // finger, also after a cancelled or unclaimed touch.
        EXPECT_FALSE(item->isSelected());
        EXPECT_FALSE(other->isSelected());
        EXPECT_FALSE(m_menu->isTrackingTouch());
    }
}

TEST_F(MenuTest, HiddenOrDisabledMenusAndHiddenAncestorsClaimNothing) {
    addItem({50, 50});
    Node* holder = Node::create();
    // No cleanup, because the menu is only moved under a new parent. The extra node makes it
    // possible to hide an ancestor while the menu itself stays visible.
    m_menu->removeFromParentAndCleanup(false);
    holder->addChild(m_menu);
    m_root->addChild(holder);
    enterStage();

    struct Case {
        const char* name;
        bool menuVisible, menuEnabled, holderVisible;
    };
    const Case cases[] = {{"menu hidden", false, true, true},
                          {"menu disabled", true, false, true},
                          {"ancestor hidden", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_menu->setVisible(c.menuVisible);
        m_menu->setEnabled(c.menuEnabled);
        holder->setVisible(c.holderVisible);
        began({50, 50});
        EXPECT_EQ(TouchDispatcher::getInstance().getClaimCount(1), 0u);
        ended({50, 50});
        EXPECT_TRUE(m_senders.empty());
    }
    // The counter-check: with all three switches on, the same touch activates the item, so the
    // refusals above came from the switches and not from a missed position.
    m_menu->setVisible(true);
    m_menu->setEnabled(true);
    holder->setVisible(true);
    began({50, 50});
    ended({50, 50});
    EXPECT_EQ(m_senders.size(), 1u);
}

TEST_F(MenuTest, AHandlerMayRemoveTheMenuAndTheMenuStopsListeningWhenItLeaves) {
    MenuItem* item = addItem({50, 50});
    int calls = 0;
    // Replaces the recording callback. Removing the menu here unregisters it while the dispatcher
    // is still delivering the touch end, so both must survive the change in the middle of the
    // call.
    item->setCallback([&](Ref*) {
        ++calls;
        m_menu->removeFromParent(); // leaves the stage from inside its own touch handling
    });
    enterStage();
    began({50, 50});
    ended({50, 50});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TouchDispatcher::getInstance().getDelegateCount(), 0u);
    // With no delegate left the second tap reaches nobody, and the count stays at 1.
    began({50, 50});
    ended({50, 50});
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, TheTopmostItemWinsWhereItemsOverlap) {
    MenuItem* lower = addItem({50, 50});
    MenuItem* upper = addItem({55, 50});
    enterStage();
    // The items cover x from 40 to 60 and from 45 to 65, so 53 lies in both. At equal z order the
    // one added last is on top.
    began({53, 50});
    ended({53, 50});
    ASSERT_EQ(m_senders.size(), 1u);
    EXPECT_EQ(m_senders[0], upper);
    upper->setZOrder(-1); // now drawn below
    began({53, 50});
    ended({53, 50});
    ASSERT_EQ(m_senders.size(), 2u);
    EXPECT_EQ(m_senders[1], lower);
}

TEST_F(MenuTest, SpriteItemsShowThePictureOfTheirState) {
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    // Each sprite shows one pixel of the quadrant texture, so the state can be read from the
    // colour: red is normal, green is selected, blue is disabled.
    Sprite* normal = Sprite::createWithTexture(texture, {0, 0, 1, 1});
    Sprite* selected = Sprite::createWithTexture(texture, {1, 0, 1, 1});
    Sprite* disabled = Sprite::createWithTexture(texture, {0, 1, 1, 1});
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(1, 1));
    // Visibility of the three pictures in the order normal, selected, disabled. Exactly one of
    // them should be true in each state.
    auto shown = [&] {
        std::vector<bool> v;
        for (Node* n : {static_cast<Node*>(normal), static_cast<Node*>(selected),
                        static_cast<Node*>(disabled)})
            v.push_back(n->isVisible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    int calls = 0;
    item->setCallback([&](Ref*) { ++calls; });
    // Calling activate directly obeys the enabled state as well, so the callback is skipped until
    // the item is enabled again.
    item->activate();
    EXPECT_EQ(calls, 0);
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(calls, 1);

    // Through a menu, on screen: the selected picture shows while the finger is down.
    item->setScale(20);
    item->setPosition(50, 50);
    m_menu->addChild(item);
    enterStage();
    began({50, 50});
    m_root->visit();
    EXPECT_PIXEL_NEAR(50, 50, kGreen, 2);
    ended({50, 50});
    // One call came from activate above, the second from this tap.
    EXPECT_EQ(calls, 2);
    Renderer::getInstance().clear({0, 0, 0, 0});
    m_root->visit();
    EXPECT_PIXEL_NEAR(50, 50, kRed, 2);
}

TEST_F(MenuTest, ImageItemsNeedTheirNormalPicture) {
    // Without a normal picture there is nothing to show or to size the item by, so creation
    // returns null. The other pictures are optional.
    EXPECT_EQ(MenuItemImage::create("/nonexistent/normal.png", ""), nullptr);
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    MenuItemImage* item =
        MenuItemImage::createWithSpriteFrames(SpriteFrame::createWithTexture(texture), nullptr);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getContentSize(), Size(2, 2));
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    item->selected(); // no selected picture: the normal one stays
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, LabelItemsGreyOutWhenDisabledAndGrowWhileSelected) {
    MenuItemLabel* item = MenuItemLabel::create("Play", "DejaVuSans", 20);
    ASSERT_TRUE(item);
    auto* label = dynamic_cast<Label*>(item->getLabel());
    ASSERT_TRUE(label);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    // The colour is set before the item is disabled, to prove that enabling brings back the
    // label's own colour and not a fixed default.
    label->setColor({255, 0, 0});

    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B({255, 0, 0}));

    item->setScale(2);
    // Selecting multiplies the scale the item already has, 2 here, and unselecting must return to
    // exactly that value rather than to 1.
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 2 * MenuItemLabel::selectedScale);
    item->unselected();
    EXPECT_FLOAT_EQ(item->getScale(), 2);

    const float width = item->getContentSize().width;
    // The item takes its size from the label, so a longer text must also widen the area that can
    // be touched.
    item->setString("Play again");
    EXPECT_GT(item->getContentSize().width, width);
}

} // namespace
