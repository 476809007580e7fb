// LumoPopupScene: a LumoScene shown on top of a running scene (or a node in it) instead of being
// run by the director.
//
// While it is on the stage everything below it stops reacting: on entering, the popup switches
// off every touch receiver and every key receiver that is enabled in its host's subtree (the
// host included, the popup itself excepted; receivers inside the popup are switched off too,
// its content relies on the popup's own hit-testing of "#touchable#" nodes) and remembers
// exactly those; on exiting it switches those, and only those, back on. Receivers that were
// already off stay off, and popups stack: a second popup silences the first one with the rest
// and hands its input back when it closes. Popups may close in any order: a receiver that
// another popup on the stage also holds off (it was already off, because of a popup, when that
// one entered) comes back on only when the last popup holding it leaves. The back key closes
// the popup.
//
// A popup that leaves the keys below alone (initWithConfig(true, false)) does not take the
// back key itself either: the keypad dispatcher gives a key only to the most recent delegate,
// so a popup listening for keys would keep them from the scene below.
//
// Ownership: the host is not retained (it is the popup's parent while shown); the saved
// receivers are retained until the popup exits or is destroyed. Render thread only.
#pragma once

#include "engine/base/RefVector.h"
#include "framework/LumoScene.h"

class LumoPopupScene : public LumoScene {
public:
    // The z-order at which every popup of the system is shown.
    static constexpr int kPopupZOrder = 500;

    // A popup blocking touches and keys below it; autoreleased, or nullptr.
    static LumoPopupScene* create();

    // initWithConfig(true, true).
    bool init() override;

    // --- in slot order, after LumoScene's ---
    // Stores the two switches, then the scene's own initialisation (its result).
    virtual bool initWithConfig(bool blockTouch, bool blockKeypad);
    // Adds the popup to `parent` (the director's running scene when nullptr) at `zOrder`.
    virtual void showPopup(engine::Node* parent, int zOrder);
    // Removes the popup from its parent with clean-up; subclasses animate or notify first.
    virtual void closePopup();

    // Releases the saved receivers (and those it holds with other popups) without switching
    // anything on.
    void releaseBackupTouchableAndKeypadable();

    // Saves and switches off the receivers below.
    void onEnter() override;
    // Switches the saved receivers back on, in order, except those another popup on the stage
    // still holds; a held receiver that no popup holds any more comes back on too.
    void onExit() override;
    // closePopup().
    void onBackClicked() override;

    engine::Node* getHostNode() const { return m_hostNode; }
    bool isBlockTouchBelow() const { return m_blockTouchBelow; }
    bool isBlockKeypadBelow() const { return m_blockKeypadBelow; }
    const engine::RefVector<engine::Node>& getSavedTouchReceivers() const {
        return m_savedTouchReceivers;
    }
    const engine::RefVector<engine::Node>& getSavedKeypadReceivers() const {
        return m_savedKeypadReceivers;
    }

protected:
    LumoPopupScene() = default;
    ~LumoPopupScene() override;

private:
    bool isAncestor(const engine::Node* node) const;

    engine::Node* m_hostNode = nullptr; // not retained
    bool m_blockTouchBelow = true;
    bool m_blockKeypadBelow = true;
    engine::RefVector<engine::Node> m_savedTouchReceivers;
    engine::RefVector<engine::Node> m_savedKeypadReceivers;
    // Receivers already held off by other popups when this one entered: this one holds them too.
    engine::RefVector<engine::Node> m_heldTouchReceivers;
    engine::RefVector<engine::Node> m_heldKeypadReceivers;
};
