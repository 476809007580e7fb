// GameDrawScene: the tool menu (tabs, tool list, the sliding menu of narrow screens), its
// commands, and the ways back to the picture menu.
#include "colouring/GameDrawScene.h"

#include "colouring/GamaDrawToolTable.h"
#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/Pictures.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "scenes/LocalUtil.h"

#include <map>

using engine::Node;
using engine::Vec2;

namespace {

// Builds the tool menu from a layout file, places the canvas beside it on wide screens, slides it
// in and out on narrow ones, and turns taps into tool changes or a change of scene. initMenu has
// to run first, since it finds the nodes and works out the two x positions that the slides use.
// Menu commands arrive in onClickEvent and are passed on to the slide, tab or tool methods. On
// narrow screens a loop runs: a countdown hides the menu, a tap slides it back, and the end of
// that slide starts the next countdown. menuMoving keeps two slides from overlapping.
constexpr const char* kTag = "GameDrawScene";
constexpr const char* kButtonSound = "sound/game/button.wav";
constexpr float kLeaveSeconds = 0.3f;

// Searches the whole tree below root. A missing node is logged and returned as null, so a layout
// may lack parts; the callers test for that or go through show and isShown.
engine::RefPtr<Node> tagged(Node* root, const char* tag) {
    Node* node = LumoUtil::findFirstChildByTag(root, tag, true);
    if (!node)
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s has no node tagged %s",
                         GameDrawScene::kMenuFile, tag);
    return node;
}

void show(const engine::RefPtr<Node>& node, bool visible) {
    if (node)
        node->setVisible(visible);
}

// A missing node counts as hidden. Without the close picture, showAndHideMenu therefore cannot
// hide the menu, and endShowAndHideMenu starts no countdown.
bool isShown(const engine::RefPtr<Node>& node) {
    return node && node->isVisible();
}

// A tab button shows the picture its menu's settings name.
void showPicture(const engine::RefPtr<Node>& node, const std::string& picture) {
    // The cast gives null both for a missing node and for one that is not a sprite.
    colouring_detail::showWholePicture(dynamic_cast<engine::Sprite*>(node.get()), picture);
}

} // namespace

// Reads the layout, remembers its nodes and prepares whichever form of the menu suits the screen.
// Without a layout file it stops early, and the node members stay as they were.
void GameDrawScene::initMenu() {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // Set before the layout is loaded, so a tool is chosen even when the menu cannot be shown.
    settings->setMenuIndex(0);
    settings->setToolIndex(1);

    Node* root = loadLayoutFile(kMenuFile);
    if (!root) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s: no tool menu", kMenuFile);
        return;
    }
    addChild(root);
    menuLayer = tagged(root, "menu_layer");
    menuTab = tagged(root, "menu_tab");
    toolTab = tagged(root, "tool_tab");
    btnToolOpen = tagged(root, "btnToolOpen");
    btnToolClose = tagged(root, "btnToolClose");
    btnToolCrayonNormal = tagged(root, "btnToolCrayonNormal");
    btnToolCrayonSelected = tagged(root, "btnToolCrayonSelected");
    btnToolBrushNormal = tagged(root, "btnToolBrushNormal");
    btnToolBrushSelected = tagged(root, "btnToolBrushSelected");
    const GameDrawSettingManager::Setting crayons = settings->getSetting(0);
    const GameDrawSettingManager::Setting brushes = settings->getSetting(1);
    showPicture(btnToolCrayonNormal, crayons.menuNormal);
    showPicture(btnToolCrayonSelected, crayons.menuSelected);
    showPicture(btnToolBrushNormal, brushes.menuNormal);
    showPicture(btnToolBrushSelected, brushes.menuSelected);

    // The layout's own x is the shown position, so it must be read before any slide moves the
    // layer.
    if (menuLayer)
        menuShownX = menuLayer->getPositionX();
    // Hidden means moved left by the width of the tab: shown at 0 with a tab 200 wide gives -200.
    // Without a tab the two positions are equal and a slide goes nowhere.
    menuHiddenX = menuShownX - (menuTab ? menuTab->getContentSize().width : 0.0f);
    if (toolTab) {
        // The list rests with its first tool at the top of the tool tab and enters from one
        // tab height above.
        const engine::Size size = toolTab->getContentSize();
        const auto toolCount = static_cast<float>(settings->getSetting(0).toolTypes.size());
        // The span is the part of the list that does not fit into the tab: 10 cells of 100 in a
        // tab 600 high leave 400.
        toolScrollSpan = toolCount * kToolCellHeight - size.height;
        const int width = static_cast<int>(size.width);
        toolTable = GamaDrawToolTable::create(width, static_cast<int>(size.height), width,
                                              static_cast<int>(kToolCellHeight));
        if (toolTable) {
            toolTable->ignoreAnchorPointForPosition(false);
            // With a list of 1000, a tab of 600 and a span of 400, the offset starts at 200. The
            // resting offset is -400, which puts the top of the list at -400 + 1000 = 600, the top
            // of the tab; the start lies 600 above it.
            toolTable->setContentOffset(Vec2(0, size.height - toolScrollSpan), false);
            toolTab->addChild(toolTable.get());
        }
    }

    // A wide screen has room for menu and canvas together, so both slide buttons go and no
    // countdown is started.
    if (wideLayout) {
        show(btnToolOpen, false);
        show(btnToolClose, false);
    } else {
        if (btnToolOpen) {
            menuTabButton = Node::create();
            menuTabButton->ignoreAnchorPointForPosition(false);
            menuTabButton->setAnchorPoint(Vec2(0.5f, 0.5f));
            menuTabButton->setPosition(btnToolOpen->getPosition());
            menuTabButton->setContentSize(btnToolOpen->getContentSize());
            menuTabButton->addTagStr("menu_tab_button");
            // The invisible button moves with the tab it lies over.
            (btnToolOpen->getParent() ? btnToolOpen->getParent() : root)
                ->addChild(menuTabButton.get());
            registerClickEvent(menuTabButton.get(), "showAndHideMenu");
        }
        if (menuTab)
            registerClickEvent(menuTab.get(), "ignoreTouch");
        runMenuAutoHide();
    }
    // The tap commands sit on the normal pictures, which changeTool hides for the chosen tab; the
    // selected pictures get no command here.
    if (btnToolCrayonNormal)
        _lumocmd_onclick(
            LumoCommand::createFromCommandText("@changeTool(0);", btnToolCrayonNormal.get()));
    if (btnToolBrushNormal)
        _lumocmd_onclick(
            LumoCommand::createFromCommandText("@changeTool(1);", btnToolBrushNormal.get()));
}

// Centres the canvas in the space right of the menu. With a screen 1000 wide and a menu of 200, x
// is 400 + 200 = 600, the middle of 200 to 1000.
void GameDrawScene::adjustLayout() {
    if (!wideLayout || !canvasLayout)
        return;
    canvasLayout->setPosition(Vec2((winSize.width - kWideMenuWidth) * 0.5f + kWideMenuWidth,
                                   winSize.height * 0.5f - 54.0f));
    if (topBar) {
        // Lines up the right edges of bar and canvas when both are anchored at their middles. A
        // canvas 700 wide at 600 ends at 950; a bar 800 wide is put at 600 - 50 = 550 and ends at
        // 950 too.
        const float x =
            canvasLayout->getPositionX() -
            (topBar->getContentSize().width - canvasLayout->getContentSize().width) * 0.5f;
        topBar->setPositionX(x);
    }
}

// --- the sliding menu ------------------------------------------------------------------------

void GameDrawScene::hideMenu() {
    // A request during a slide is dropped, not queued.
    if (menuMoving || !menuLayer)
        return;
    menuMoving = true;
    show(btnToolOpen, true);
    show(btnToolClose, false);
    // Ends a countdown still running on the layer, which would otherwise go on beside the slide.
    menuLayer->stopAllActions();
    // The callback at the end of the sequence is what clears menuMoving. Stopping the layer's
    // actions during a slide would leave the flag set and block later slides.
    menuLayer->runAction(
        engine::Sequence::create({engine::MoveTo::create(kMenuSlideSeconds, Vec2(menuHiddenX, 0)),
                                  engine::CallFunc::create([this] { endShowAndHideMenu(); })}));
}

// The mirror of hideMenu. The buttons are swapped before the slide starts, so endShowAndHideMenu
// can tell from them which way it went.
void GameDrawScene::showMenu() {
    if (menuMoving || !menuLayer)
        return;
    menuMoving = true;
    show(btnToolOpen, false);
    show(btnToolClose, true);
    menuLayer->stopAllActions();
    menuLayer->runAction(
        engine::Sequence::create({engine::MoveTo::create(kMenuSlideSeconds, Vec2(menuShownX, 0)),
                                  engine::CallFunc::create([this] { endShowAndHideMenu(); })}));
}

void GameDrawScene::endShowAndHideMenu() {
    if (wideLayout)
        return;
    menuMoving = false;
    // The close button is visible after a slide in, and only then is there a menu to hide again.
    if (isShown(btnToolClose))
        runMenuAutoHide();
}

void GameDrawScene::showAndHideMenu() {
    if (wideLayout)
        return;
    if (isShown(btnToolClose))
        hideMenu();
    else if (isShown(btnToolOpen))
        showMenu();
}

// Called for touches on the menu, so that it does not slide away while in use. The menuMoving test
// matters because runMenuAutoHide stops all actions of the layer, a slide included.
void GameDrawScene::restartMenuAutoHide() {
    if (!wideLayout && !menuMoving && isShown(btnToolClose))
        runMenuAutoHide();
}

void GameDrawScene::runMenuAutoHide() {
    if (!menuLayer)
        return;
    // Drops the earlier countdown, so the delay starts again in full.
    menuLayer->stopAllActions();
    menuLayer->runAction(
        engine::Sequence::create({engine::DelayTime::create(kMenuAutoHideSeconds),
                                  engine::CallFunc::create([this] { hideMenu(); })}));
}

// --- commands --------------------------------------------------------------------------------

void GameDrawScene::onClickEvent(Node*, LumoCommand* command, engine::Touch*) {
    if (!command)
        return;
    // The slide button is recognised by its first argument, not by the command's name, so it must
    // be tested before that argument is read as a number.
    if (command->getArgumentCount() > 0 && command->getArgument(0) == "showAndHideMenu") {
        showAndHideMenu();
        return;
    }
    const std::string& name = command->getName();
    if (command->getArgumentCount() == 0)
        return; // "draw", or a tool command without its number
    const int value = strutil::parseString<int>(command->getArgument(0));
    // "@changeTool(1);" gives a name starting with "changeTool" and the argument "1", which ends
    // in changeTool(1).
    if (strutil::startsWith(name, "changeTool"))
        changeTool(value);
    else if (strutil::startsWith(name, "tool"))
        selectTool(value);
}

// Tab pictures and sounds exist for menus 0 and 1 alone; a higher number within the settings'
// total would switch the list silently.
void GameDrawScene::changeTool(int menu) {
    if (menu == 0 || menu == 1) {
        LumoSoundManager::playEffect(menu == 0 ? "sound/game/select1.mp3"
                                               : "sound/game/select2.wav");
        show(btnToolCrayonNormal, menu != 0);
        show(btnToolCrayonSelected, menu == 0);
        show(btnToolBrushNormal, menu == 0);
        show(btnToolBrushSelected, menu != 0);
    }
    if (menu < 0 || menu >= GameDrawSettingManager::shareInstance()->getMenuTotal()) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "there is no tool menu %d", menu);
        return;
    }
    if (toolTable)
        toolTable->setMenu(menu);
}

void GameDrawScene::selectTool(int tool) {
    // Tapping the tool already in use gives no sound and leaves the table alone.
    if (tool == GameDrawSettingManager::shareInstance()->getToolIndex())
        return;
    LumoSoundManager::playEffect("sound/game/balloon.mp3");
    if (toolTable)
        toolTable->setTool(tool);
}

void GameDrawScene::onClickCrayonBtn(engine::Ref*) {
    if (toolTable)
        toolTable->setMenu(0);
}

void GameDrawScene::onClickBrushBtn(engine::Ref*) {
    if (toolTable)
        toolTable->setMenu(1);
}

// --- the way back ----------------------------------------------------------------------------

void GameDrawScene::onClickMenuBtn(engine::Ref* sender) {
    // A null sender marks the back key, because onBackClicked passes none; the two ways out are
    // logged under different names.
    sendLog(sender ? "btngamemenu" : "btngamemenu_backkey");
    LumoSoundManager::playEffect(kButtonSound);
    LocalUtil::replaceSceneByDefaultTransition(kLeaveSeconds, GameBase::createGame(1));
}

void GameDrawScene::onBackClicked() {
    onClickMenuBtn(nullptr);
}

// Ties the handler names of a layout to methods of this scene. An unlisted name gets an empty
// handler, so a new button needs an entry in the map.
engine::MenuHandler GameDrawScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    using Handler = void (GameDrawScene::*)(engine::Ref*);
    static const std::map<std::string, Handler> handlers = {
        {"onClickMenuBtn", &GameDrawScene::onClickMenuBtn},
        {"onClickSaveBtn", &GameDrawScene::onClickSaveBtn},
    };
    const auto found = handlers.find(name);
    if (found == handlers.end())
        return engine::MenuHandler();
    const Handler handler = found->second;
    // The handler holds a plain pointer to the scene and must not be called after the scene is
    // gone.
    return [this, handler](engine::Ref* sender) { (this->*handler)(sender); };
}
