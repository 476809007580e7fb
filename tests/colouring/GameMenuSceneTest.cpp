// The picture menu and the game scene base: where the menu opens, picking a picture, home,
// home's colouring button, one analytics record per visit and the "pop" nodes.
#include "scenes/GameMenuScene.h"
#include "app/AppScenes.h"
#include "engine/scene/TransitionScene.h"
#include "framework/LumoUtil.h"
#include "scenes/MainScene.h"
#include "tests/colouring/ColouringTestFixture.h"
#include "tests/framework/SceneTestSupport.h"

namespace colouring_test {
namespace {

// Drives the picture menu and the game scene base with touches, back keys and direct calls, then
// checks the running scene, the stored choice and the recorded log calls. SetUp() writes both
// frames of ten pictures, and startMenu() stores a choice before it creates and runs the menu.
// Stored choices and cover flow indexes count from 0, while picture numbers, frame tags, file
// names and logged pages count from 1. Tests that loop over cases end the director after each
// pass, so that the next one starts a scene of its own.
class GameMenuSceneTest : public ColouringTest {
protected:
    // Half the design's size is enough here: no test paints.
    int surfaceWidth() const override { return 683; }
    int surfaceHeight() const override { return 384; }
    void SetUp() override {
        ColouringTest::SetUp();
        for (int picture = 1; picture <= 10; ++picture) {
            const auto frame = [picture](int, int) {
                // Each picture gets its own red value, from 20 to 200. The factor leaves room for
                // 12 pictures: a 13th would need 260, which wraps in a uint8_t.
                return engine::Color4B{static_cast<uint8_t>(picture * 20), 200, 100, 255};
            };
            m_resources.write("game/img/menu_frame/frame_normal_" + std::to_string(picture) +
                                  ".png",
                              pngOf(300, 230, frame));
            m_resources.write("game/img/menu_frame/frame_selected_" + std::to_string(picture) +
                                  ".png",
                              pngOf(340, 260, frame));
        }
    }
    GameMenuScene* startMenu(int stored) {
        // Stored before the scene is created, because the menu takes its opening position from
        // this value.
        ZelGameProperty::setInt(GameMenuScene::kPictureKey, stored);
        auto* scene = dynamic_cast<GameMenuScene*>(GameBase::createGame(1));
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        runFramesWithClock(2);
        return scene;
    }
    // Takes design coordinates, as centreOf() returns them. The surface is half the design's size,
    // so the point has to be converted before it is sent as a touch.
    void tapAt(Vec2 design) {
        touchBegin(1, designToView(design));
        touchEnd(1, designToView(design));
    }
    // Takes a picture number from 1 and turns it into the cover flow's index from 0: picture 2 is
    // index 1. Each picture has two nodes, one normal and one selected.
    static engine::Node* frame(GameMenuScene* scene, int picture, bool selected) {
        const int index = picture - 1;
        return selected ? scene->getCoverFlow()->getSelectedMenu(index)
                        : scene->getCoverFlow()->getNormalMenu(index);
    }
    // A frame's centre on screen.
    static Vec2 centreOf(engine::Node* node) {
        // The centre is in the node's own space; converting it to world space takes in the
        // position and scale of the node and its parents.
        return node->convertToWorldSpace(LumoUtil::getCenterOfContentSize(node));
    }
    // Frames until the running scene, past the transition, is a T.
    template <typename T>
    T* runUntilScene() {
        // Set inside the predicate, so the scene that ends the wait is the one returned. It stays
        // null if no T turns up within the frame limit, and callers must check for that.
        T* found = nullptr;
        runFramesUntil(
            [&] { return (found = dynamic_cast<T*>(director()->getRunningScene())) != nullptr; },
            60);
        return found;
    }
    static std::vector<std::string> webLog() {
        std::vector<std::string> calls;
        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the call.
        for (const std::string& call : scripted::calls())
            if (call.rfind("ZelGameWebLog.", 0) == 0)
                calls.push_back(call);
        return calls;
    }
};

TEST_F(GameMenuSceneTest, TheMenuOpensAtThePictureChosenLastWithoutAnimation) {
    struct Case {
        int stored;
        int middle;
    };
    // -1 is what a failed property read gives.
    const Case cases[] = {{0, 0}, {6, 6}, {9, 9}, {12, 9}, {-1, 0}};
    // Values outside the ten pictures go to the nearest end: 12 opens at index 9 and -1 at index
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameMenuScene* scene = startMenu(c.stored);
        ASSERT_TRUE(scene && scene->getCoverFlow());
        ASSERT_EQ(scene->getCoverFlow()->getMenuNum(), 10);
        EXPECT_EQ(scene->getCoverFlow()->getCurMenuIndex(), c.middle);
        engine::Node* middle = frame(scene, c.middle + 1, true);
        EXPECT_TRUE(middle->isVisible());
        // 683 is half the design width of 1366, so the chosen frame has to be in the middle after
        // the two frames startMenu() runs, with no time for a slide.
        EXPECT_NEAR(centreOf(middle).x, 683, 0.5);
        EXPECT_EQ(middle->getTag(), c.middle + 1);
        EXPECT_TRUE(middle->hasTagStr(GameMenuScene::kFrameTag));
        director()->end();
        runFrames(1);
        // The next pass again expects the middle at 683, which holds only for a design 1366 wide,
        // so the resolution is set anew after end().
        director()->getOpenGLView()->setDesignResolutionSize(1366, 768,
                                                             engine::ResolutionPolicy::ExactFit);
    }
}

TEST_F(GameMenuSceneTest, TheCoverFlowSitsHigherOnANarrowScreen) {
    struct Case {
        float width;
        float above;
    };
    const Case cases[] = {{1024, 80}, {1366, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The design size has to be in place before startMenu(), since the layout is placed for
        // the width it finds.
        setDesign(c.width, 768);
        GameMenuScene* scene = startMenu(0);
        ASSERT_TRUE(scene && scene->getTopLayout());
        const float top = scene->getTopLayout()->getContentSize().height;
        // 384 is half the design height. The holder sits half the top bar's height below that,
        // then is raised by the case's amount: a bar 100 high would give 379 at width 1366 and 414
        // at width 1024.
        EXPECT_FLOAT_EQ(scene->getCoverHolder()->getPositionY(), 384 - top / 2 + c.above);
        director()->end();
        runFrames(1);
    }
}

TEST_F(GameMenuSceneTest, TappingTheMiddlePictureStoresItAndOpensTheColouringScene) {
    GameMenuScene* scene = startMenu(0);
    ASSERT_TRUE(scene);
    runSeconds(0.6f);
    tapAt(centreOf(frame(scene, 2, false))); // a side picture only comes to the middle
    // Gives the side picture time to slide in before the index is read.
    runSeconds(0.7f);
    EXPECT_EQ(scene->getCoverFlow()->getCurMenuIndex(), 1);
    // The store still holds the 0 from startMenu(), so bringing a picture to the middle is not a
    // choice yet. The default of -7 is no index and would show that the key is missing.
    EXPECT_EQ(ZelGameProperty::getInt(GameMenuScene::kPictureKey, -7), 0);
    EXPECT_TRUE(webLog().empty());

    // Picture 2 is now in the middle, so its selected frame is the one to tap.
    tapAt(centreOf(frame(scene, 2, true)));
    EXPECT_EQ(ZelGameProperty::getInt(GameMenuScene::kPictureKey, -7), 1);
    // Touches are off as soon as a picture is picked, so a second tap during the scene change
    // cannot pick another.
    EXPECT_FALSE(scene->getCoverFlow()->isTouchEnable());
    // The stored index is 1, but the logged page is 2. The argument has to come before sendLog,
    // and the comparison covers the order too.
    const std::vector<std::string> expected = {
        "ZelGameWebLog.addLogArgs(\"last_act\", \"game_select_page_2\")",
        "ZelGameWebLog.sendLog(\"game_menu\")"};
    EXPECT_EQ(webLog(), expected);
    GameDrawScene* drawing = runUntilScene<GameDrawScene>();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getPictureId(), 2);
}

TEST_F(GameMenuSceneTest, HomeAndTheBackKeyReturnHome) {
    struct Case {
        bool backKey;
        const char* action;
    };
    const Case cases[] = {{false, "btnhome"}, {true, "btnhome_backkey"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        GameMenuScene* scene = startMenu(0);
        ASSERT_TRUE(scene);
        // Drops what the start of the menu recorded, so the log below comes from the home action
        // alone.
        scripted::clearCalls();
        if (c.backKey) {
            backKey();
        } else {
            engine::Node* home = LumoUtil::findFirstChildByTag(scene, "btnHome", false);
            ASSERT_NE(home, nullptr);
            tapAt(centreOf(home));
        }
        // Checked before another frame runs: the record is sent with the input itself and does not
        // wait for the scene change.
        EXPECT_EQ(webLog(),
                  (std::vector<std::string>{
                      std::string("ZelGameWebLog.addLogArgs(\"last_act\", \"") + c.action + "\")",
                      "ZelGameWebLog.sendLog(\"game_menu\")"}));
        EXPECT_NE(runUntilScene<MainScene>(), nullptr);
        director()->end();
        runFrames(1);
    }
}

TEST_F(GameMenuSceneTest, HomesColouringButtonOpensThePictureMenuAtTheFirstPicture) {
    connectHomeAndColouring();
    // A choice other than the first, so a menu that opened at the stored picture would fail the
    // check for index 0.
    ZelGameProperty::setInt(GameMenuScene::kPictureKey, 5);
    MainScene* home = MainScene::create();
    ASSERT_NE(home, nullptr);
    director()->runWithScene(home);
    runFrames(2);
    home->onPaintClick(nullptr);
    GameMenuScene* menu = runUntilScene<GameMenuScene>();
    // The factory is static and would outlast this test. It is removed before the assertion,
    // because a failing ASSERT returns at once and would skip it.
    MainScene::setPictureMenuFactory(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCoverFlow()->getCurMenuIndex(), 0);
}

TEST_F(GameMenuSceneTest, OnlyTheFirstActionOfAVisitIsSentWithItsPlayTime) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    scripted::clearCalls();
    // The clock moves 2 s on after the entry, which gives the play time of 2.0; the calls for
    // "second" and "third" must add nothing.
    setNow(now + 2.0);
    scene->sendLog("first");
    scene->sendLog("second");
    scene->sendLog("third");
    EXPECT_EQ(webLog(),
              (std::vector<std::string>{"ZelGameWebLog.addLogArgs(\"play_time\", \"2.0\")",
                                        "ZelGameWebLog.addLogArgs(\"last_act\", \"first\")",
                                        "ZelGameWebLog.sendLog(\"game_draw\")"}));
    // A new entry opens a new visit with its own play time.
    scripted::clearCalls();
    // Called directly to stand for a new entry. The play time must then be 0.5, not the 2.5
    // counted from the first entry.
    scene->onEnterTransitionDidFinish();
    setNow(now + 0.5);
    scene->sendLog("again");
    EXPECT_EQ(webLog(),
              (std::vector<std::string>{"ZelGameWebLog.addLogArgs(\"play_time\", \"0.5\")",
                                        "ZelGameWebLog.addLogArgs(\"last_act\", \"again\")",
                                        "ZelGameWebLog.sendLog(\"game_draw\")"}));
}

TEST_F(GameMenuSceneTest, EveryPopNodeOfALoadedLayoutBecomesTouchable) {
    scene_test::LayoutFile layout(200, 200, "");
    engine::LayoutDocumentBuilder& b = layout.builder();
    b.addProperty(0, "extTags", b.text("pop"));
    const uint32_t outer = layout.node(0, 10, 10, 100, 100);
    b.addProperty(outer, "extTags", b.text("pop"));
    const uint32_t inner = layout.node(outer, 10, 10, 50, 50);
    // The tag is one of two in a comma-separated list, so comparing the whole string with "pop"
    // would miss this node.
    b.addProperty(inner, "extTags", b.text("pop,star"));
    layout.node(outer, 60, 60, 20, 20); // not tagged
    layout.writeTo(m_resources, "game/pops.ccbi");
    GameMenuScene* scene = startMenu(0);
    ASSERT_TRUE(scene);
    engine::Node* root = scene->loadLayoutFile("game/pops.ccbi");
    ASSERT_NE(root, nullptr);
    engine::RefVector<engine::Node> all;
    LumoUtil::findAllChildsByClass(root, all, LumoUtil::kUnlimitedDepth, true);
    // The root, outer, inner and the untagged node: the search has to include the root, or the
    // root's own tag would go unchecked.
    ASSERT_EQ(all.size(), 4u);
    for (engine::Node* node : all) {
        // Both outcomes are checked in one loop: a tagged node must have the touchable tag and a
        // command, and the untagged one must have neither.
        const bool pop = node->hasTagStr("pop");
        EXPECT_EQ(node->hasTagStr(LumoScene::kTouchableTag), pop);
        auto* command = dynamic_cast<LumoCommand*>(node->getUserObject(LumoScene::kOnTouchDown));
        EXPECT_EQ(command != nullptr, pop);
        if (command) {
            EXPECT_EQ(command->getName(), "pop");
        }
    }
}

} // namespace
} // namespace colouring_test
