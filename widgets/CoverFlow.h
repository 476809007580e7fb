// CoverFlow: a horizontal carousel of equally spaced items.
//
// Each item has a normal and a larger selected node. The item nearest the middle of the strip
// is the current one and shows its selected node; every other item shows its normal node.
// The child drags the row sideways (one move step is at most a quarter item); on release the
// row snaps so that the nearest item sits in the middle (0.5 s, ease-out). A touch whose
// summed steps stay below 20 points is a tap: tapping a side item brings it to the middle,
// tapping the current item reports a click, except during the 0.5 s after a snap. A whoosh
// plays each time the drag passes a whole item and at the end of a drag (fling-left when the
// row moves towards later items, fling-right towards earlier ones).
//
// The widget is a plain node that owns a scroll view which only holds and clips the row: every
// movement is made here. Item i's centre lies at (itemWidth × (i + 0.5), itemHeight / 2) of the
// row; item i is centred when the content offset is viewWidth / 2 − itemWidth × (i + 0.5). It
// registers with the TouchDispatcher (priority 0, not swallowing) while on stage. Listeners
// are not retained. Items are only ever added. Render thread only.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/scene/Layer.h"
#include "widgets/LumoScrollView.h"

#include <string>

class CoverFlowClickListener {
public:
    virtual ~CoverFlowClickListener() = default;
    // The current item was tapped.
    virtual void onCoverFlowClick(int index) = 0;
};

class CoverFlowTouchListener {
public:
    virtual ~CoverFlowTouchListener() = default;
    virtual void onCoverTouchBegan(engine::Touch* touch) = 0;
    virtual void onCoverTouchMoved(engine::Touch* touch) = 0;
    virtual void onCoverTouchEnded(engine::Touch* touch) = 0;
};

class CoverFlowAnimationListener {
public:
    virtual ~CoverFlowAnimationListener() = default;
    // A snap (or the move after a tap on a side item) has finished.
    virtual void onCoverAnimationEnd() = 0;
};

class CoverFlow : public engine::Node,
                  public LumoScrollViewDelegate,
                  public engine::TargetedTouchDelegate,
                  public engine::LayoutOwner {
public:
    // A drag whose summed steps reach this many points snaps; below it is a tap.
    static constexpr float kTapDistance = 20.0f;
    // Snap, tap-move and the no-click window after a snap.
    static constexpr float kAnimationDuration = 0.5f;

    // nullptr when init fails.
    static CoverFlow* create(int viewWidth, int viewHeight, int overscroll, int itemWidth,
                             int itemHeight);
    virtual bool init(int viewWidth, int viewHeight, int overscroll, int itemWidth, int itemHeight);
    using engine::Node::init;

    // --- items ---------------------------------------------------------------------------
    // One item from two image sprites; nothing when either cannot be made.
    void addMenuFromImagePath(const std::string& normalPath, const std::string& selectedPath);
    // One item from two layout files (parent size: one item).
    void addMenuFromLayoutPath(const std::string& normalPath, const std::string& selectedPath);
    // One item whose normal and selected nodes come from the same image; every item's normal
    // node then gets `scale`, which is also the size ratio of the selected node's shrinking.
    void addMenuFromImagePath(const std::string& path, float scale);
    void addMenuFromLayoutPath(const std::string& path, float scale);
    // One item from two ready nodes; nothing when either is missing.
    void loadMenu(engine::Node* normal, engine::Node* selected);
    // The root of a layout file read against the widget's size; adds nothing.
    engine::Node* loadMenuLayoutFile(const std::string& path);
    // 0 when there are no items (or the two lists differ in length).
    int getMenuNum() const;
    engine::Node* getNormalMenu(int index) const;
    engine::Node* getSelectedMenu(int index) const;
    // Replace the list entry only (the node is not added to the row).
    void replaceNormalMenu(int index, engine::Node* node);
    void replaceSelectedMenu(int index, engine::Node* node);

    // --- current item --------------------------------------------------------------------
    // The item nearest the middle from the content offset (stored too); −1 without items.
    int getCurMenuIndex();
    // Makes the item current and centres it (over 0.5 s when animated); a bad index does
    // nothing.
    void setCurMenuIndex(int index, bool animated);

    // --- input and feedback --------------------------------------------------------------
    void setTouchEnable(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnable() const { return m_touchEnabled; }
    // True from the start of a snap until 0.5 s later.
    bool getIsDrag() const { return m_snapping; }
    // Ends the snapping period and tells the animation listener.
    void setIsDrag(float dt = 0);
    void setOnCoverTouchListener(CoverFlowTouchListener* listener) { m_touchListener = listener; }
    void setOnCoverClickListener(CoverFlowClickListener* listener) { m_clickListener = listener; }
    void setOnCoverAnimationListener(CoverFlowAnimationListener* listener) {
        m_animationListener = listener;
    }
    // Store the sound and preload it as an effect; unloaded when the widget leaves the stage.
    void setFlingLeftSound(const std::string& path);
    void setFlingRightSound(const std::string& path);
    // Plays the sound of the last step's direction (none for a step of 0 or an empty path).
    void playFlingSound();
    // Moves the row by one drag step (x only), within the overscroll of the end items.
    void adjustScrollView(const engine::Vec2& step);
    // Snaps the row to the nearest item.
    void adjustEndScrollView();

    LumoScrollView* getScrollView() const { return m_scrollView; }
    engine::Layer* getContainer() const { return m_container; }
    float getContentOffsetX() const;

    // --- engine overrides ----------------------------------------------------------------
    void scrollViewDidScroll(LumoScrollView* view) override { (void)view; }
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch is no tap: the row snaps to the nearest item.
    void onTouchCancelled(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    CoverFlow() = default;

private:
    bool insideRow(engine::Touch* touch) const;
    void scheduleSnappingEnd();

    float m_viewWidth = 0;
    float m_viewHeight = 0;
    float m_overscroll = 0;
    float m_itemWidth = 0;
    float m_itemHeight = 0;
    bool m_touchEnabled = true;
    bool m_snapping = false;
    int m_addedCount = 0;
    int m_curIndex = 0;
    float m_dragTotal = 0;
    float m_flingAccumulator = 0;
    float m_lastDelta = 0;
    std::string m_flingLeftSound;
    std::string m_flingRightSound;
    engine::Size m_windowSize;
    engine::Vec2 m_sizeRatio{1, 1};
    engine::Vec2 m_lastOffset;
    engine::Vec2 m_firstOffset;
    engine::RefVector<engine::Node> m_normalItems;
    engine::RefVector<engine::Node> m_selectedItems;
    engine::Layer* m_container = nullptr;   // a child of the scroll view
    LumoScrollView* m_scrollView = nullptr; // a child of this node
    CoverFlowTouchListener* m_touchListener = nullptr;
    CoverFlowClickListener* m_clickListener = nullptr;
    CoverFlowAnimationListener* m_animationListener = nullptr;
};
