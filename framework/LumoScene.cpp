// LumoScene: layout files, the input switches and the lifecycle hooks.
#include "framework/LumoScene.h"

#include "engine/layout/TimelineManager.h"
#include "engine/scene/Director.h"
#include "framework/LumoCommandAction.h"
#include "framework/LumoSystemClasses.h"
#include "framework/LumoUtil.h"

using engine::Director;
using engine::KeypadDispatcher;
using engine::Node;
using engine::Size;
using engine::TouchDispatcher;
using engine::Vec2;

namespace {

// The design sizes the layout modes are authored for.
constexpr float kLong = 1366;
constexpr float kShort = 768;
constexpr float kAuthored = 1024;

} // namespace

LumoScene::LumoScene()
    : m_handle(
          engine::RefPtr<lumo_detail::SceneHandle>::adopt(lumo_detail::SceneHandle::make(this))) {}

LumoScene::~LumoScene() {
    // Emptied first, so that call-back actions that outlive the scene find no scene through the
    // handle rather than a dangling pointer.
    m_handle->clear();
    // Normally the scene left both dispatchers when its exit transition started; a scene
    // released while still registered leaves quietly here.
    TouchDispatcher::getInstance().removeDelegate(this);
    KeypadDispatcher::getInstance().removeDelegate(this);
}

LumoScene* LumoScene::create(const std::string& file, int mode) {
    auto* scene = new LumoScene();
    // Handed to the autorelease pool before initialisation, so a scene whose file fails to load is
    // freed by the pool and needs no clean-up here.
    scene->autorelease();
    return scene->initWithLayoutFile(file, mode) ? scene : nullptr;
}

bool LumoScene::init() {
    return engine::Scene::init();
}

bool LumoScene::initWithLayoutFile(const std::string& file, int mode) {
    // The engine scene's own initialisation: a subclass's init() (a popup's configuration)
    // is not run a second time.
    if (!engine::Scene::init())
        return false;
    return setMainLayoutFile(file, mode);
}

bool LumoScene::setMainLayoutFile(const std::string& file, int mode) {
    // Stored before anything is loaded, because loadLayoutFile and placeLayoutRoot read
    // m_layoutMode and not an argument. It stays changed even when the load fails.
    m_layoutMode = mode;
    if (m_mainRootNode) {
        m_mainRootNode->removeFromParentAndCleanup(true);
        m_mainRootNode.reset();
        // The old root may sit inside a clip layer, which removing the root alone would leave
        // behind; this takes out that wrapper and every other child.
        removeAllChildrenWithCleanup(true);
    }
    Node* root = addLayoutFile(file, mode);
    if (!root)
        return false;
    m_mainRootNode = root;
    root->addTagStr(kRootTag);
    return true;
}

Size LumoScene::layoutParentSize(int mode, const Size& sceneSize) {
    switch (mode) {
    case 1:
        return Size(kLong, kShort);
    case 2:
        return Size(kAuthored, kShort);
    case 3:
        return Size(kShort, kLong);
    case 4:
        return Size(kShort, kAuthored);
    default:
        return sceneSize;
    }
}

void LumoScene::placeLayoutRoot(Node* root) const {
    const Size design = Director::getInstance()->getWinSize();
    root->setAnchorPoint(Vec2(0, 0));
    switch (m_layoutMode) {
    case 1:
        // Centres the root; one wider than the screen gets a negative x. With a design width of
        // 1024 and a root of 1366, x is -171.
        root->setPositionX((design.width - root->getContentSize().width) * 0.5f);
        break;
    case 2: {
        // Fits the width and lets the height follow. For a design width of 1366, s is about 1.334,
        // the 768 height grows to 1024.5 and y becomes -128.25, cropping top and bottom equally.
        const float s = design.width / kAuthored;
        root->setScale(s);
        root->setPositionY((kShort - kShort * s) * 0.5f);
        break;
    }
    case 3:
        root->setPositionY((design.height - root->getContentSize().height) * 0.5f);
        break;
    case 4: {
        const float s = design.height / kAuthored;
        root->setScale(s);
        root->setPositionX((kShort - kShort * s) * 0.5f);
        break;
    }
    default:
        break;
    }
}

Node* LumoScene::addLayoutFile(const std::string& file, int mode) {
    (void)mode; // the scene's own mode places every file
    engine::RefPtr<Node> root = loadLayoutFile(file);
    if (!root)
        return nullptr;
    placeLayoutRoot(root);
    // The wrapper goes into the scene, but callers get the loaded root, so setMainLayoutFile tags
    // and keeps the root itself.
    Node* wrapper = root;
    if (auto wrapLayoutRoot = LumoSystemClasses::installed().wrapLayoutRoot) {
        wrapper = wrapLayoutRoot(root, getContentSize());
        if (!wrapper)
            return nullptr;
    }
    addChild(wrapper);
    return root;
}

Node* LumoScene::loadLayoutFile(const std::string& file) {
    return LumoUtil::loadLayout(file, this, layoutParentSize(m_layoutMode, getContentSize()));
}

engine::TimelineManager* LumoScene::getRootTimelineManager() const {
    return engine::TimelineManager::of(m_mainRootNode.get());
}

void LumoScene::showLog(const std::string& text) {
    (void)text;
}

// --- layout-reader hooks -----------------------------------------------------------------

engine::MenuHandler LumoScene::resolveMenuSelector(Node* target, Node* node,
                                                   const std::string& name) {
    (void)target, (void)node, (void)name;
    return engine::MenuHandler();
}

LumoScene::ControlHandler LumoScene::resolveControlSelector(Node* target, Node* node,
                                                            const std::string& name) {
    (void)target, (void)node, (void)name;
    return ControlHandler();
}

engine::Action* LumoScene::resolveCallFuncSelector(Node* target, const std::string& name) {
    return LumoCommandAction::create(this, name, target);
}

bool LumoScene::assignMemberVariable(Node* target, const std::string& name, Node* node) {
    (void)target;
    // Failed pieces are logged even when others parse and run. This happens while the file is
    // being read, before addLayoutFile has placed the root or added it to the scene.
    std::vector<std::string> errors;
    LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText(name, &errors, node);
    for (const std::string& error : errors)
        showLog(error);
    if (!set)
        return false;
    runLumoCommandSet(set);
    return true;
}

// --- input switches ----------------------------------------------------------------------

void LumoScene::registerTouchDelegate() {
    TouchDispatcher& dispatcher = TouchDispatcher::getInstance();
    // A registration may still stand when touch input was switched off and on again during one
    // touch, since its removal was deferred; the check prevents a second entry.
    if (!dispatcher.containsDelegate(this))
        dispatcher.addTargetedDelegate(this, kTouchPriority, true);
}

void LumoScene::unregisterTouchDelegate() {
    TouchDispatcher::getInstance().removeDelegate(this);
}

void LumoScene::finishDeferredTouchRemoval() {
    // Both conditions matter: a followed touch keeps the registration until it ends, and switching
    // input back on meanwhile drops the pending removal.
    if (!m_touchEnabled && m_touchOwners.empty())
        unregisterTouchDelegate();
}

void LumoScene::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    // Off the stage only the flag changes; onEnterTransitionDidFinish reads it when the scene
    // comes on.
    if (!isRunning())
        return;
    if (enabled)
        registerTouchDelegate();
    else
        finishDeferredTouchRemoval(); // at once unless a followed finger is still down
}

void LumoScene::updateKeypadRegistration() {
    KeypadDispatcher& dispatcher = KeypadDispatcher::getInstance();
    if (m_keypadEnabled) {
        if (!dispatcher.containsDelegate(this))
            dispatcher.addDelegate(this);
    } else {
        dispatcher.removeDelegate(this);
    }
}

void LumoScene::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (isRunning())
        updateKeypadRegistration();
}

void LumoScene::setMultiTouchEnabled(bool enabled) {
    m_multiTouchEnabled = enabled;
}

bool LumoScene::isMultiTouchEnabled() const {
    return m_multiTouchEnabled;
}

// --- lifecycle ---------------------------------------------------------------------------

void LumoScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Reads the switches as they stand now, so a scene silenced by a popup during the transition
    // does not join.
    if (m_touchEnabled)
        registerTouchDelegate();
    if (m_keypadEnabled)
        updateKeypadRegistration();
}

void LumoScene::onExitTransitionDidStart() {
    engine::Scene::onExitTransitionDidStart();
    // Ending the touches can run subclass hooks that drop the last reference to the scene; this
    // one holds it until the method returns.
    engine::RefPtr<LumoScene> keepAlive(this);
    // Not deferred as in setTouchEnabled, because cancelOwnedTouches ends what is still followed.
    // The switches keep their values, so a later entry registers again as before.
    unregisterTouchDelegate();
    KeypadDispatcher::getInstance().removeDelegate(this);
    cancelOwnedTouches();
}

void LumoScene::onBackClicked() {
    if (m_keypadEnabled)
        Director::getInstance()->popScene();
}
