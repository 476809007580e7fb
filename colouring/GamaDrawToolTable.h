// GamaDrawToolTable: the scrolling list of the open menu's tools beside the canvas.
//
// One cell per tool of the open menu (GameDrawSettingManager), cell 0 at the top. Each cell
// is a cell layout chosen by the tool's type ("game/game_tool_crayon.ccbi" for crayons and the
// magic crayon, "game/game_tool_brush.ccbi" for brushes and the magic brush,
// "game/game_tool_eraser.ccbi" for the eraser and any other type) whose "tool" sprite shows
// the tool's picture; the selected tool sticks out 36 units further and shows its
// "shadow_selected" sprite instead of "shadow_normal". A tool's sprite carries the string tag
// "tool", its index as integer tag, and the click command "@tool(<index>);", which the scene's
// touch routing delivers to GameDrawScene::onClickEvent.
//
// Cells are built anew on every request (no reuse): the table is short. The table view is a
// child of this node; its data source and delegate are this node. Render thread only.
#pragma once

#include "engine/layout/LayoutOwner.h"
#include "engine/scene/Node.h"
#include "framework/LumoCommand.h"
#include "widgets/LumoTableView.h"

class GamaDrawToolTable : public engine::Node,
                          public LumoTableViewDataSource,
                          public LumoTableViewDelegate,
                          public engine::LayoutOwner {
public:
    static constexpr float kSelectedX = -36.5f;
    static constexpr float kNormalX = -72.5f;
    static constexpr float kBounceHeight = 70.0f;

    static GamaDrawToolTable* create(int viewWidth, int viewHeight, int cellWidth, int cellHeight);
    virtual bool init(int viewWidth, int viewHeight, int cellWidth, int cellHeight);
    using engine::Node::init;

    // Opens menu `menu` and lists its tools (nothing when it is already open).
    void setMenu(int menu);
    // Selects tool `tool` of the open menu, keeping the scroll position (nothing when it is
    // already selected).
    void setTool(int tool);
    void setTouchable(bool touchable);
    void setContentOffset(const engine::Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const engine::Vec2& offset, float seconds);
    LumoTableView* getTableView() const { return tableView; }

    // --- data source and delegate --------------------------------------------------------
    engine::Size cellSizeForTable(LumoTableView* table) override;
    LumoTableViewCell* tableCellAtIndex(LumoTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(LumoTableView* table) override;
    void tableCellTouched(LumoTableView*, LumoTableViewCell*) override {}
    void scrollViewDidScroll(LumoScrollView*) override {}
    void scrollViewDidZoom(LumoScrollView*) override {}
    // Makes the command's node touchable and stores the command as its click command.
    virtual void _lumocmd_onclick(LumoCommand* command);
    virtual void registerTouchableNode(engine::Node* node);

protected:
    GamaDrawToolTable() = default;

private:
    engine::Vec2 savedOffset;
    LumoTableView* tableView = nullptr; // a child of this node
    int cellWidth = 0;
    int cellHeight = 0;
};
