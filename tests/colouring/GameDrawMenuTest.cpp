// The colouring scene's tool menu: the wide and narrow layouts, the 3-second auto-hide and its
// restart, picking tools and tabs, and the ways back to the picture menu.
#include "colouring/GamaDrawToolTable.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "scenes/GameMenuScene.h"
#include "tests/colouring/ColouringTestFixture.h"

namespace colouring_test {
namespace {

// Drives the tool menu as a player would: taps land on the centre of nodes found by their string
// tags, then the tests read back the menu's position, the settings manager, the recorded sound
// effects and the host calls. The helpers look nodes up afresh on each call, so no test depends on
// a cell surviving a pick or a change of tab.
class GameDrawMenuTest : public ColouringTest {
protected:
    // Half the design's size is enough here: no test reads painted pixels.
    int surfaceWidth() const override { return 683; }
    // designSize() is left as inherited, so the layout still works in 1366 x 768 points and one
    // view pixel spans two points each way. Touches therefore have to go through designToView(),
    // as tapNode() does.
    int surfaceHeight() const override { return 384; }
    // The tool cell's sprite of tool `index`, when it is shown.
    static engine::Node* toolSprite(GameDrawScene* scene, int index) {
        // Two kinds of tag are at work: the string "tool" gathers the sprites of the cells, and
        // the integer tag then tells which tool each one is.
        engine::RefVector<engine::Node> tools;
        LumoUtil::findAllChildsByTag(scene->getToolTable(), "tool", tools);
        for (engine::Node* tool : tools)
            if (tool->getTag() == index)
                return tool;
        return nullptr;
    }
    // The node must not be null. Its centre is taken once, before the touch begins, so both events
    // land on the same point even if the node starts to move in between.
    void tapNode(engine::Node* node) {
        const Vec2 centre =
            designToView(node->convertToWorldSpace(LumoUtil::getCenterOfContentSize(node)));
        touchBegin(1, centre);
        touchEnd(1, centre);
    }
    static engine::Node* tagged(GameDrawScene* scene, const char* tag) {
        return LumoUtil::findFirstChildByTag(scene, tag, false);
    }
    // The shadow is a sibling of the tool sprite, so the search starts at their common parent. A
    // tool that has no sprite at the moment also answers false.
    static bool shadowSelected(GameDrawScene* scene, int index) {
        engine::Node* tool = toolSprite(scene, index);
        engine::Node* shadow =
            tool ? LumoUtil::findFirstChildByTag(tool->getParent(), "shadow_selected", false)
                 : nullptr;
        return shadow && shadow->isVisible();
    }
    // How often the effect was played, under the file the sound manager plays for its name.
    int effectCount(const std::string& effect) const {
        const std::string file = LumoSoundManager::convFilePath(effect);
        int count = 0;
        for (const std::string& played : effectsPlayed())
            count += played == file;
        return count;
    }
    static std::vector<std::string> drawEvents() {
        std::vector<std::string> events;
        // rfind from position 0 matches only at the start of the string, so this keeps the log
        // calls, in the order they were made, and drops other host calls.
        for (const std::string& call : scripted::calls())
            if (call.rfind("ZelGameWebLog.", 0) == 0)
                events.push_back(call);
        return events;
    }
};

TEST_F(GameDrawMenuTest, OnAWideScreenTheMenuStaysAndTheCanvasSitsRightOfIt) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene && scene->getMenuLayer() && scene->getTopBar());
    EXPECT_TRUE(scene->isWideLayout());
    EXPECT_FALSE(scene->getToolOpenButton()->isVisible());
    EXPECT_FALSE(scene->getToolCloseButton()->isVisible());
    // 250 points are kept for the menu and the canvas is centred in the remaining 1116: 558 + 250
    // = 808.
    EXPECT_EQ(scene->getCanvasLayout()->getPosition(), Vec2((1366 - 250) * 0.5f + 250, 330));
    // The top bar's right edge lines up with the canvas's.
    EXPECT_FLOAT_EQ(scene->getTopBar()->getPositionX(), 808 - (1024 - 860) * 0.5f);
    const float shownX = scene->getMenuLayer()->getPositionX();
    // Longer than the 3 s wait and the 0.5 s slide together, so a menu that did hide would be
    // caught at another position.
    runSeconds(5);
    EXPECT_EQ(scene->getMenuLayer()->getPositionX(), shownX);
}

TEST_F(GameDrawMenuTest, OnANarrowScreenTheMenuHidesThreeSecondsAfterTheLastTouchOnIt) {
    // Has to come before startDrawing(), so that the scene is built for the narrow width.
    setDesign(1024, 768);
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene && scene->getMenuLayer());
    EXPECT_FALSE(scene->isWideLayout());
    EXPECT_EQ(scene->getCanvasLayout()->getPosition(), Vec2(512 + 47.2f, 330));
    EXPECT_TRUE(scene->getToolCloseButton()->isVisible());
    EXPECT_FALSE(scene->getToolOpenButton()->isVisible());
    const float shownX = scene->getMenuShownX();
    EXPECT_FLOAT_EQ(scene->getMenuHiddenX(),
                    shownX - tagged(scene, "menu_tab")->getContentSize().width);

    runSeconds(2); // 2 s after the scene was built: a touch on a tool restarts the timer
    engine::Node* tool = toolSprite(scene, 2);
    ASSERT_NE(tool, nullptr);
    tapNode(tool);
    // Now 4.5 s after the scene was built but only 2.5 s after the tap: without the restart the
    // menu would already have gone.
    runSeconds(2.5f);
    EXPECT_EQ(scene->getMenuLayer()->getPositionX(), shownX);
    runSeconds(1.0f); // 3.5 s after the touch: hidden after its 0.5 s slide
    EXPECT_FLOAT_EQ(scene->getMenuLayer()->getPositionX(), scene->getMenuHiddenX());
    EXPECT_TRUE(scene->getToolOpenButton()->isVisible());
    EXPECT_FALSE(scene->getToolCloseButton()->isVisible());
    EXPECT_FALSE(scene->isMenuMoving());

    // The handle brings it back; it hides again 3 s after the slide ended.
    tapNode(tagged(scene, "menu_tab_button"));
    EXPECT_TRUE(scene->isMenuMoving());
    tapNode(tagged(scene, "menu_tab_button")); // ignored while sliding
    runSeconds(0.55f);
    EXPECT_FLOAT_EQ(scene->getMenuLayer()->getPositionX(), shownX);
    EXPECT_TRUE(scene->getToolCloseButton()->isVisible());
    // 3.45 s after the tap on the handle, just short of the 3.5 s made up of the slide and the
    // wait.
    runSeconds(2.9f);
    EXPECT_FLOAT_EQ(scene->getMenuLayer()->getPositionX(), shownX);
    // 4.15 s after that tap, past the 4 s at which the slide out ends.
    runSeconds(0.7f);
    EXPECT_FLOAT_EQ(scene->getMenuLayer()->getPositionX(), scene->getMenuHiddenX());
}

TEST_F(GameDrawMenuTest, PickingAToolSoundsMovesTheStickOutAndKeepsTheScrollPosition) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene && scene->getToolTable());
    runSeconds(0.5f); // the list's entry slide
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    EXPECT_TRUE(shadowSelected(scene, 1));
    const Vec2 offset = scene->getToolTable()->getTableView()->getContentOffset();
    // Empties the record so that the counts below cover only the two picks.
    audio->clearCalls();

    tapNode(toolSprite(scene, 1)); // the selected one: nothing
    EXPECT_EQ(effectCount("sound/game/balloon.mp3"), 0);

    tapNode(toolSprite(scene, 3));
    EXPECT_EQ(settings->getToolIndex(), 3);
    EXPECT_EQ(effectCount("sound/game/balloon.mp3"), 1);
    EXPECT_TRUE(shadowSelected(scene, 3));
    EXPECT_FALSE(shadowSelected(scene, 1));
    EXPECT_EQ(scene->getToolTable()->getTableView()->getContentOffset(), offset);
    // The cell's parent node is what moves, taking the sprite and its shadow along, so the
    // position is read there.
    EXPECT_FLOAT_EQ(toolSprite(scene, 3)->getParent()->getPositionX(),
                    GamaDrawToolTable::kSelectedX);
    EXPECT_FLOAT_EQ(toolSprite(scene, 1)->getParent()->getPositionX(), GamaDrawToolTable::kNormalX);
}

TEST_F(GameDrawMenuTest, EachTabShowsItsOwnMenuAndRemembersItsTool) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    runSeconds(0.5f);
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // A tool other than 1, which the brush tab is expected to show, so that finding 4 again later
    // proves each tab keeps its own choice.
    tapNode(toolSprite(scene, 4));
    audio->clearCalls();

    tapNode(tagged(scene, "btnToolBrushNormal"));
    EXPECT_EQ(settings->getMenuIndex(), 1);
    EXPECT_EQ(settings->getToolIndex(), 1);
    EXPECT_EQ(settings->getToolType(), "brush");
    EXPECT_EQ(settings->getToolSize(), 60.0f);
    EXPECT_EQ(effectCount("sound/game/select2.wav"), 1);
    EXPECT_TRUE(tagged(scene, "btnToolBrushSelected")->isVisible());
    EXPECT_FALSE(tagged(scene, "btnToolBrushNormal")->isVisible());
    EXPECT_TRUE(tagged(scene, "btnToolCrayonNormal")->isVisible());
    EXPECT_TRUE(shadowSelected(scene, 1));

    tapNode(tagged(scene, "btnToolCrayonNormal"));
    EXPECT_EQ(settings->getMenuIndex(), 0);
    EXPECT_EQ(settings->getToolIndex(), 4);
    // The record was not cleared since the first change of tab; the count is still 1 because the
    // two tabs play different files.
    EXPECT_EQ(effectCount("sound/game/select1.mp3"), 1);
    EXPECT_TRUE(shadowSelected(scene, 4));
}

TEST_F(GameDrawMenuTest, TheMenuButtonAndTheBackKeyReturnToThePictureMenu) {
    struct Case {
        bool backKey;
        const char* action;
    };
    const Case cases[] = {{false, "btngamemenu"}, {true, "btngamemenu_backkey"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        GameDrawScene* scene = startDrawing();
        ASSERT_TRUE(scene);
        // Drops what the scene's entry logged, leaving only the calls made on the way out.
        scripted::clearCalls();
        // startDrawing() has already moved the clock by two frames, so about 12.37 s have passed
        // since the scene was made, which one decimal shows as 12.4; 12.34 alone would give 12.3.
        setNow(now + 12.34);
        if (c.backKey) {
            backKey();
        } else {
            engine::Node* button = tagged(scene, "btnGameMenu");
            ASSERT_NE(button, nullptr);
            tapNode(button);
        }
        // Half a second of frames for the change of scene. From here on the checks use the
        // director and the recorded calls, not the old scene pointer.
        runFramesWithClock(30);
        EXPECT_NE(dynamic_cast<GameMenuScene*>(director()->getRunningScene()), nullptr);
        const std::vector<std::string> expected = {
            "ZelGameWebLog.addLogArgs(\"play_time\", \"12.4\")",
            std::string("ZelGameWebLog.addLogArgs(\"last_act\", \"") + c.action + "\")",
            "ZelGameWebLog.sendLog(\"game_draw\")"};
        // Compares the whole list, so the order counts, with both arguments added before the send,
        // and so would a log sent twice.
        EXPECT_EQ(drawEvents(), expected);
    }
}

} // namespace
} // namespace colouring_test
