/*
 * Feeds a vertical table view with the tools of the menu that GameDrawSettingManager has open.
 * Neither the open menu nor the selected tool is stored here: setMenu() and setTool() write them
 * into the shared settings and reload the table, whose callbacks read them back for the count and
 * the cells. init() has to succeed before the setters are called, since they use tableView without
 * a check.
 */
#include "colouring/GamaDrawToolTable.h"

#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/Pictures.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoScene.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"

namespace {

const char* cellLayoutFor(const std::string& type) {
    if (strutil::equalsIgnoreCase(type, "crayon") ||
        strutil::equalsIgnoreCase(type, "magic_crayon"))
        return "game/game_tool_crayon.ccbi";
    if (strutil::equalsIgnoreCase(type, "brush") || strutil::equalsIgnoreCase(type, "magic_brush"))
        return "game/game_tool_brush.ccbi";
    // The eraser, and a type this version does not know: a plain cell that still shows the
    // tool's picture.
    return "game/game_tool_eraser.ccbi";
}

// A search by tag may find nothing in a layout, so a null node is passed over.
void showIf(engine::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

} // namespace

GamaDrawToolTable* GamaDrawToolTable::create(int viewWidth, int viewHeight, int cellWidth,
                                             int cellHeight) {
    auto* table = new GamaDrawToolTable();
    return engine::finishCreate(table, table->init(viewWidth, viewHeight, cellWidth, cellHeight));
}

bool GamaDrawToolTable::init(int viewWidth, int viewHeight, int width, int height) {
    if (!engine::Node::init())
        return false;
    // Stored before the table view is made, because cellSizeForTable() answers from them as soon
    // as the table asks.
    cellWidth = width;
    cellHeight = height;
    const engine::Size viewSize(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    tableView = LumoTableView::create(this, viewSize);
    ENGINE_FAIL_IF(!tableView, false, "tool table: cannot make its table view");
    tableView->setHeadBounceHeight(kBounceHeight);
    tableView->setTailBounceHeight(kBounceHeight);
    tableView->ignoreAnchorPointForPosition(false);
    tableView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The halves are taken in whole units: a view 251 wide is centred at 125, not 125.5.
    tableView->setPosition(
        engine::Vec2(static_cast<float>(viewWidth / 2), static_cast<float>(viewHeight / 2)));
    tableView->setDelegate(this);
    tableView->setDirection(LumoScrollView::kVertical);
    tableView->setVerticalFillOrder(LumoTableView::kFillTopDown);
    addChild(tableView);
    // Loaded last, once the delegate, the direction and the fill order are in place.
    tableView->reloadData();
    return true;
}

// Unlike setTool(), this does not put the scroll offset back after the reload, as the old offset
// belongs to another menu's list.
void GamaDrawToolTable::setMenu(int menu) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (menu == settings->getMenuIndex())
        return;
    settings->setMenuIndex(menu);
    tableView->reloadData();
}

void GamaDrawToolTable::setTool(int tool) {
    GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    if (tool == settings->getToolIndex())
        return;
    // Read before the reload and put back after it without animation, so that picking a tool
    // rebuilds the cells for the new highlight but leaves the list where it was.
    savedOffset = tableView->getContentOffset();
    settings->setToolIndex(tool);
    tableView->reloadData();
    tableView->setContentOffset(savedOffset, false);
}

void GamaDrawToolTable::setTouchable(bool touchable) {
    tableView->setTouchEnabled(touchable);
}

void GamaDrawToolTable::setContentOffset(const engine::Vec2& offset, bool animated) {
    tableView->setContentOffset(offset, animated);
}

void GamaDrawToolTable::setContentOffsetInDuration(const engine::Vec2& offset, float seconds) {
    tableView->setContentOffsetInDuration(offset, seconds);
}

engine::Size GamaDrawToolTable::cellSizeForTable(LumoTableView*) {
    return engine::Size(static_cast<float>(cellWidth), static_cast<float>(cellHeight));
}

unsigned GamaDrawToolTable::numberOfCellsInTableView(LumoTableView*) {
    const GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    return static_cast<unsigned>(settings->getSetting(settings->getMenuIndex()).toolTypes.size());
}

// Nests three nodes: the table's cell, a holder of the cell size, and the layout chosen by the
// tool's type. An index past the list or a layout that does not load gives a blank cell, not a
// null one.
LumoTableViewCell* GamaDrawToolTable::tableCellAtIndex(LumoTableView*, unsigned idx) {
    LumoTableViewCell* cell = LumoTableViewCell::create();
    engine::Node* holder = engine::Node::create();
    holder->setContentSize(cellSizeForTable(tableView));
    cell->addChild(holder);

    const GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // toolTypes and toolImages are parallel lists: entry idx of one belongs to entry idx of the
    // other, so both need the same length.
    const GameDrawSettingManager::Setting menu = settings->getSetting(settings->getMenuIndex());
    if (idx >= menu.toolTypes.size())
        return cell;
    // Selection is fixed while the cell is built, which is why a change of tool needs a reload to
    // show.
    const bool selected = static_cast<int>(idx) == settings->getToolIndex();
    engine::Node* layout = LumoUtil::loadLayout(cellLayoutFor(menu.toolTypes[idx]), this);
    if (!layout)
        return cell;
    showIf(LumoUtil::findFirstChildByTag(layout, "shadow_normal", true), !selected);
    showIf(LumoUtil::findFirstChildByTag(layout, "shadow_selected", true), selected);
    layout->setPositionX(selected ? kSelectedX : kNormalX);

    // The cast gives null when the tagged node is missing or is no sprite; the cell then keeps its
    // layout but gets neither picture nor click command.
    auto* tool = dynamic_cast<engine::Sprite*>(LumoUtil::findFirstChildByTag(layout, "tool", true));
    if (tool) {
        colouring_detail::showWholePicture(tool, menu.toolImages[idx]);
        tool->addTagStr("tool");
        // The index travels twice, as the tag and in the command text: the third tool has tag 2
        // and "@tool(2);".
        tool->setTag(static_cast<int>(idx));
        _lumocmd_onclick(
            LumoCommand::createFromCommandText(strutil::format("@tool(%u);", idx), tool));
    }
    holder->addChild(layout);
    return cell;
}

// Takes the node from the command itself, marks it touchable and hangs the command on it under the
// click key. Both steps need the node, so a command without one is dropped.
void GamaDrawToolTable::_lumocmd_onclick(LumoCommand* command) {
    if (!command || !command->getNode())
        return;
    registerTouchableNode(command->getNode());
    command->getNode()->setUserObject(LumoScene::kOnClick, command);
}

void GamaDrawToolTable::registerTouchableNode(engine::Node* node) {
    if (node)
        node->addTagStr(LumoScene::kTouchableTag);
}
