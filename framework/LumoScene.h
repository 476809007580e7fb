// LumoScene: the base of every screen and popup.
//
//  - Content from layout files: a main file fitted to the screen by a layout mode (table
//    below), and any number of further files. Every file added to the scene is wrapped in a
//    clip layer the size of the scene.
//  - Layout-file reading: the scene is the reader's owner. Member names and callback-keyframe
//    texts are command text (LumoCommandSet.h): a member name such as "@onClick(ok)" runs as
//    soon as its node is read; a callback keyframe runs its commands when the timeline reaches
//    it (LumoCommandAction.h).
//  - Touch input: nodes carrying the string tag "#touchable#" can be hit. The scene finds the
//    topmost touchable node under a finger, follows that touch to its end and reports
//    touch-down, click (released over the same node less than 12 points of 1/72 inch, i.e.
//    12 * dpi / 72 view pixels, from the press) and fling through its event hooks. The scene
//    is a targeted delegate of the TouchDispatcher at priority 1 that swallows what it claims.
//  - The back key (pops the scene by default) and the touch and key switches, through which a
//    popup silences the scene below it (LumoPopupScene.h, LumoUtil's receiver functions).
//  - Seven built-in commands: onClick, onFling, onTouchDown register a node for an event (the
//    command is kept as the node's named user object "#onClick", "#onFling",
//    "#onTouchDown"); tag adds string tags; play starts timelines; motion maps a timeline of a
//    separate motion file onto nodes; removeself removes a node (or its embedding file node).
//    Any other name is handed to showLog as "Unknown command : <name>".
//
// Layout modes (the design resolution has a fixed height of 768; the design width follows the
// screen). Each loaded root first gets the anchor point (0, 0):
//   0  parent size: the scene's content size; nothing more (also for unknown modes)
//   1  1366 x 768; x = (design width - root width) / 2
//   2  1024 x 768; scale s = design width / 1024; y = (768 - 768 s) / 2
//   3  768 x 1366; y = (design height - root height) / 2
//   4  768 x 1024; scale s = design height / 1024; x = (768 - 768 s) / 2
//
// Subclasses override the event hooks and the layout hooks; they never take part in
// hit-testing. Every diagnostic of the framework goes to showLog, which does nothing here.
//
// Ownership: the scene retains the nodes on which live touches began and its main root. Layout
// callback actions do not keep the scene alive. Commands do not retain their nodes; a command
// set that runs keeps every node of the set (and the scene) alive until the end of the frame,
// so a command that removes a node does not free it under later commands or their caller.
//
// Render thread only, inside the engine's touch and key dispatch.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/InputEnable.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/scene/Scene.h"
#include "framework/LumoCommand.h"
#include "framework/LumoCommandSet.h"
#include "framework/detail/SceneHandle.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class TimelineManager;
}

class LumoScene : public engine::Scene,
                  public engine::LayoutOwner,
                  public engine::TargetedTouchDelegate,
                  public engine::TouchEnableProtocol,
                  public engine::KeypadDelegate,
                  public engine::KeypadEnableProtocol {
public:
    // Phases passed to onTouchEvent.
    enum TouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

    // The string tags and named user objects the framework keeps on nodes.
    static constexpr const char* kTouchableTag = "#touchable#";
    static constexpr const char* kRootTag = "#root#";
    static constexpr const char* kOnClick = "#onClick";
    static constexpr const char* kOnTouchDown = "#onTouchDown";
    static constexpr const char* kOnFling = "#onFling";
    static constexpr const char* kSelector2LumoCmd = "#Selector2LumoCmd";

    // The touch priority of every scene.
    static constexpr int kTouchPriority = 1;

    // The handler of a control's event (the layout reader has no control items yet; the hook
    // is here for subclasses that map control names).
    using ControlHandler = std::function<void(engine::Ref* sender, unsigned controlEvent)>;

    // A scene built from `file` in layout mode `mode`; autoreleased, or nullptr when the file
    // cannot be read.
    static LumoScene* create(const std::string& file, int mode);

    // The engine scene's initialisation only: subclasses that build content in code start
    // here and call setMainLayoutFile themselves.
    bool init() override;

    // --- the scene's own operations, in their slot order ---------------------------------
    // The engine scene's initialisation, then setMainLayoutFile(file, mode); false if either
    // fails.
    virtual bool initWithLayoutFile(const std::string& file, int mode);
    // Sets the layout mode; when a main root exists, removes it and every other child of the
    // scene; adds `file` through addLayoutFile and tags its root "#root#". False (and an empty
    // scene without a main root) when the file cannot be read.
    virtual bool setMainLayoutFile(const std::string& file, int mode);
    // loadLayoutFile(file); places the root by the scene's layout mode (the mode argument
    // is not used: the scene's mode, set by setMainLayoutFile, governs every file), wraps it
    // in a clip layer of the scene's content size and adds that to the scene. The loaded root,
    // or nullptr (nothing added).
    virtual engine::Node* addLayoutFile(const std::string& file, int mode);
    // The back key: pops this scene when key input is on.
    void onBackClicked() override;
    // Receives every diagnostic of the framework; does nothing here.
    virtual void showLog(const std::string& text);
    bool isTouchEnabled() const override { return m_touchEnabled; }
    // Stores the switch; while running, joins (on) or leaves (off) the TouchDispatcher. While
    // a finger that the scene follows is still down, leaving waits until that touch ends, so
    // its release arrives, as a cancelled touch, and the scene is free for the next finger.
    void setTouchEnabled(bool enabled) override;
    bool isKeypadEnabled() const override { return m_keypadEnabled; }
    // Stores the switch; while running, joins or leaves the KeypadDispatcher at once.
    void setKeypadEnabled(bool enabled) override;
    // Several touches may be followed at once (off at start).
    virtual void setMultiTouchEnabled(bool enabled);
    virtual bool isMultiTouchEnabled() const;
    // Reads `file` with this scene as owner and the parent size of the current layout mode;
    // the root, not added anywhere, autoreleased, or nullptr. Subclasses may override it to
    // post-process every file they load.
    virtual engine::Node* loadLayoutFile(const std::string& file);
    // No handlers here; subclasses map menu-item names of their files to handlers.
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    virtual ControlHandler resolveControlSelector(engine::Node* target, engine::Node* node,
                                                  const std::string& name);
    // A LumoCommandAction that runs `name` as command text with `target` as the commands'
    // node.
    engine::Action* resolveCallFuncSelector(engine::Node* target, const std::string& name) override;
    // Parses `name` as command text for `node`; every piece that fails goes to showLog. Runs
    // the set at once and answers true when there was one.
    bool assignMemberVariable(engine::Node* target, const std::string& name,
                              engine::Node* node) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    // Runs one built-in command (names compared without case); others are reported.
    virtual void runLumoCommand(LumoCommand* command);
    // Runs every command of the set in order, on a copy of its list (null: reported).
    virtual void runLumoCommandSet(LumoCommandSet* set);
    // Every phase of every touch the scene follows; nothing here.
    virtual void onTouchEvent(engine::Node* node, engine::Touch* touch, int phase);
    // Nothing here; subclasses decide by the command's name and arguments.
    virtual void onTouchDownEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch);
    virtual void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch);
    // After the click (if any) on every release of a node registered for fling; the handler
    // judges the movement from the touch.
    virtual void onFlingEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch);
    // Adds the string tag "#touchable#" (nothing for nullptr).
    virtual void registerTouchableNode(engine::Node* node);
    // Registers the command "onClick(<text>)" (and the like) for the node's event.
    virtual void registerClickEvent(engine::Node* node, const std::string& text);
    virtual void registerTouchDownEvent(engine::Node* node, const std::string& text);
    virtual void registerFlingEvent(engine::Node* node, const std::string& text);
    // runLumoCommandSet of the object when it is a set, else of none.
    virtual void onCallBackRunLumoCommand(engine::Ref* object);
    // A menu item's handler: when the sender is a node holding the string object
    // "#Selector2LumoCmd", its command text runs at the next step of the action manager.
    virtual void onMenuItemSector2LumoCommandAction(engine::Ref* sender);
    // The built-in commands.
    virtual void _lumocmd_tag(LumoCommand* command);
    virtual void _lumocmd_motion(LumoCommand* command);
    virtual void _lumocmd_onclick(LumoCommand* command);
    virtual void _lumocmd_onfling(LumoCommand* command);
    virtual void _lumocmd_ontouchdown(LumoCommand* command);
    virtual void _lumocmd_play(LumoCommand* command);
    virtual void _lumocmd_removeself(LumoCommand* command);

    // --- plain operations ----------------------------------------------------------------
    // The topmost touchable node under the touch, or nullptr.
    engine::Node* findTouchableTopObject(engine::Touch* touch);
    // Hit-tests the subtree of `node` at `point` (in node's space); `candidate` is the
    // nearest touchable ancestor found so far. Children are tried from the top-most drawn
    // down; a node's own rectangle (edges included, unless clipped) counts only after them.
    engine::Node* _findTouchableTopObject(engine::Node* node, const engine::Vec2& point,
                                          engine::Node* candidate);
    // The timeline manager of the main root, or nullptr.
    engine::TimelineManager* getRootTimelineManager() const;
    engine::Node* getMainRootNode() const { return m_mainRootNode.get(); }
    int getLayoutMode() const { return m_layoutMode; }
    // The id of the single touch followed while multi-touch is off; -1 for none.
    int getTrackedTouchId() const { return m_trackedTouchId; }
    // The node on which the live touch began, or nullptr.
    engine::Node* getTouchOwner(const engine::Touch* touch) const;
    // The reader's parent size for a layout mode.
    static engine::Size layoutParentSize(int mode, const engine::Size& sceneSize);
    // The click threshold in view pixels: 12 * dpi / 72.
    static float clickThresholdInPixels();
    // The weak handle that call-back actions use to reach this scene.
    lumo_detail::SceneHandle* getHandle() const { return m_handle.get(); }

    // --- engine hooks --------------------------------------------------------------------
    // Joins the touch (priority 1, swallowing) and keypad dispatchers as switched.
    void onEnterTransitionDidFinish() override;
    // Leaves both; touches still followed end as cancelled.
    void onExitTransitionDidStart() override;

protected:
    LumoScene();
    ~LumoScene() override;

    // Places a loaded root by the scene's layout mode.
    void placeLayoutRoot(engine::Node* root) const;

private:
    struct TouchOwner {
        engine::RefPtr<engine::Touch> touch;
        engine::RefPtr<engine::Node> node;
    };

    void registerTouchDelegate();
    void unregisterTouchDelegate();
    // Leaves the TouchDispatcher once touch input is off and no followed touch is left.
    void finishDeferredTouchRemoval();
    void updateKeypadRegistration();
    // Ends every followed touch as cancelled (the scene leaves the stage).
    void cancelOwnedTouches();
    void storeEventCommand(LumoCommand* command, const char* name);
    void collectTagged(LumoCommand* command, const std::string& tag,
                       engine::RefVector<engine::Node>& found) const;

    engine::RefPtr<engine::Node> m_mainRootNode;
    std::map<const engine::Touch*, TouchOwner> m_touchOwners;
    int m_layoutMode = 0;
    bool m_touchEnabled = true;
    bool m_keypadEnabled = true;
    bool m_multiTouchEnabled = false;
    int m_trackedTouchId = -1;
    engine::RefPtr<lumo_detail::SceneHandle> m_handle;
};
