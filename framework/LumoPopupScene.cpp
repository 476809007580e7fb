/*
 * Puts a popup into the node tree and silences the touch and key receivers around it while it is
 * there. showPopup records the host and adds the popup; onEnter fills two lists of retained
 * receivers as it switches them off, and onExit walks the same lists to switch them on again. Both
 * lists are emptied at each end, so nothing carries over to a later showing.
 */
#include "framework/LumoPopupScene.h"

#include "engine/base/Log.h"
#include "engine/input/InputEnable.h"
#include "engine/scene/Director.h"
#include "framework/LumoUtil.h"

using engine::Node;
using engine::RefPtr;

LumoPopupScene* LumoPopupScene::create() {
    auto* popup = new LumoPopupScene();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

LumoPopupScene::~LumoPopupScene() {
    releaseBackupTouchableAndKeypadable();
}

bool LumoPopupScene::init() {
    return initWithConfig(true, true);
}

bool LumoPopupScene::initWithConfig(bool blockTouch, bool blockKeypad) {
    m_blockTouchBelow = blockTouch;
    m_blockKeypadBelow = blockKeypad;
    // The qualified call matters: init() of this class leads back here, so an unqualified one
    // would recurse without end.
    if (!LumoScene::init())
        return false;
    if (!blockKeypad)
        setKeypadEnabled(false); // leave the back key to the scene below
    return true;
}

void LumoPopupScene::showPopup(Node* parent, int zOrder) {
    Node* host = parent ? parent : engine::Director::getInstance()->getRunningScene();
    ENGINE_FAIL_IF(!host, , "showPopup: no parent and no running scene to show the popup on");
    // Set before addChild, because onEnter reads it to choose the subtree to silence.
    m_hostNode = host;
    host->addChild(this, zOrder);
}

void LumoPopupScene::closePopup() {
    removeFromParentAndCleanup(true);
}

void LumoPopupScene::releaseBackupTouchableAndKeypadable() {
    m_savedTouchReceivers.clear();
    m_savedKeypadReceivers.clear();
}

// Starts at the parent, so the popup is not its own ancestor. The argument is only compared, never
// dereferenced, which matters because the host is not retained.
bool LumoPopupScene::isAncestor(const Node* node) const {
    for (const Node* up = getParent(); up; up = up->getParent())
        if (up == node)
            return true;
    return false;
}

void LumoPopupScene::onEnter() {
    LumoScene::onEnter();
    releaseBackupTouchableAndKeypadable();
    // The host is the parent showPopup added the popup to; a popup added some other way
    // silences the subtree of its parent.
    if (!m_hostNode || !isAncestor(m_hostNode))
        m_hostNode = getParent();
    if (m_blockTouchBelow) {
        for (const RefPtr<Node>& node : LumoUtil::findAllTouchEnable(m_hostNode, true).snapshot()) {
            if (node.get() == this)
                continue;
            // Example: popup B opens over popup A on one host. A's victims are already off, so B
            // saves A but not them.
            m_savedTouchReceivers.pushBack(node);
            dynamic_cast<engine::TouchEnableProtocol*>(node.get())->setTouchEnabled(false);
        }
    }
    if (m_blockKeypadBelow) {
        for (const RefPtr<Node>& node :
             LumoUtil::findAllKeyPadEnable(m_hostNode, true).snapshot()) {
            if (node.get() == this)
                continue;
            m_savedKeypadReceivers.pushBack(node);
            dynamic_cast<engine::KeypadEnableProtocol*>(node.get())->setKeypadEnabled(false);
        }
    }
}

void LumoPopupScene::onExit() {
    RefPtr<LumoPopupScene> keepAlive(this);
    LumoScene::onExit();
    LumoUtil::setAllTouchEnable(m_savedTouchReceivers, true);
    LumoUtil::setAllKeyPadEnable(m_savedKeypadReceivers, true);
    releaseBackupTouchableAndKeypadable();
}

void LumoPopupScene::onBackClicked() {
    // Closing may drop the last reference while this method is still running.
    RefPtr<LumoPopupScene> keepAlive(this);
    closePopup();
}
