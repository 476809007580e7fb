#include "framework/LumoPopupScene.h"

#include "engine/base/Log.h"
#include "engine/input/InputEnable.h"
#include "engine/scene/Director.h"
#include "framework/LumoUtil.h"
#include "framework/detail/NodeWalk.h"

#include <map>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::RefVector;

namespace {

// The receivers that popups on the stage hold off, with how many popups hold each: a receiver
// comes back on only when the last popup over it leaves, in whatever order they close.
using Holds = std::map<const Node*, unsigned>;

// One kind of input: touches or keys.
struct InputKind {
    Holds& holds;
    bool (*isReceiver)(Node*);
    bool (*isOn)(Node*);
    void (*setOn)(Node*, bool);
};

const InputKind& touchInput() {
    static Holds holds;
    static const InputKind kind{
        holds,
        [](Node* node) { return dynamic_cast<engine::TouchEnableProtocol*>(node) != nullptr; },
        [](Node* node) {
            return dynamic_cast<engine::TouchEnableProtocol*>(node)->isTouchEnabled();
        },
        [](Node* node, bool on) {
            dynamic_cast<engine::TouchEnableProtocol*>(node)->setTouchEnabled(on);
        }};
    return kind;
}

const InputKind& keypadInput() {
    static Holds holds;
    static const InputKind kind{
        holds,
        [](Node* node) { return dynamic_cast<engine::KeypadEnableProtocol*>(node) != nullptr; },
        [](Node* node) {
            return dynamic_cast<engine::KeypadEnableProtocol*>(node)->isKeypadEnabled();
        },
        [](Node* node, bool on) {
            dynamic_cast<engine::KeypadEnableProtocol*>(node)->setKeypadEnabled(on);
        }};
    return kind;
}

// Under `host` (included), in pre-order, except `popup`: the receivers that are on go into
// `switchedOff` and are switched off; those already held off by other popups go into
// `alsoHeld`. Either way this popup holds them.
void holdBelow(Node* host, const Node* popup, const InputKind& kind, RefVector<Node>& switchedOff,
               RefVector<Node>& alsoHeld) {
    RefVector<Node> receivers;
    lumo_detail::walkPreOrder(host, LumoUtil::kUnlimitedDepth, true, [&](Node* node) {
        if (node != popup && kind.isReceiver(node) && (kind.isOn(node) || kind.holds.count(node)))
            receivers.pushBack(node);
        return false;
    });
    for (const RefPtr<Node>& node : receivers.snapshot()) {
        if (kind.isOn(node)) {
            switchedOff.pushBack(node);
            kind.setOn(node, false);
        } else {
            alsoHeld.pushBack(node);
        }
        ++kind.holds[node.get()];
    }
}

// Lets go of every receiver of `list`, in order; with `switchOn`, one that no other popup holds
// any more is switched back on.
void letGo(RefVector<Node>& list, const InputKind& kind, bool switchOn) {
    if (list.empty())
        return;
    const std::vector<RefPtr<Node>> receivers = list.snapshot();
    list.clear();
    for (const RefPtr<Node>& node : receivers) {
        const auto hold = kind.holds.find(node.get());
        if (hold != kind.holds.end() && --hold->second > 0)
            continue;
        if (hold != kind.holds.end())
            kind.holds.erase(hold);
        if (switchOn)
            kind.setOn(node, true);
    }
}

} // namespace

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
    letGo(m_savedTouchReceivers, touchInput(), false);
    letGo(m_heldTouchReceivers, touchInput(), false);
    letGo(m_savedKeypadReceivers, keypadInput(), false);
    letGo(m_heldKeypadReceivers, keypadInput(), false);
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
    if (m_blockTouchBelow)
        holdBelow(m_hostNode, this, touchInput(), m_savedTouchReceivers, m_heldTouchReceivers);
    if (m_blockKeypadBelow)
        holdBelow(m_hostNode, this, keypadInput(), m_savedKeypadReceivers, m_heldKeypadReceivers);
}

void LumoPopupScene::onExit() {
    RefPtr<LumoPopupScene> keepAlive(this);
    LumoScene::onExit();
    letGo(m_savedTouchReceivers, touchInput(), true);
    letGo(m_heldTouchReceivers, touchInput(), true);
    letGo(m_savedKeypadReceivers, keypadInput(), true);
    letGo(m_heldKeypadReceivers, keypadInput(), true);
}

void LumoPopupScene::onBackClicked() {
    // Closing may drop the last reference while this method is still running.
    RefPtr<LumoPopupScene> keepAlive(this);
    closePopup();
}
