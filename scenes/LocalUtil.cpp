/*
 * Shows modal popups over a scene, tracks one loading popup, replaces scenes and reads JSON files.
 * Popups form a stack shared by the whole process: showing one switches off the touchable nodes
 * under it and records them, and hiding the top one switches the same nodes on again. The loading
 * popup is kept in a separate record and does not count as part of the stack. Both records are
 * tied to the scene they were shown on, which is compared with the running scene before anything
 * is closed.
 */
#include "scenes/LocalUtil.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionScene.h"
#include "framework/LumoScene.h"
#include "framework/LumoTransitionCrossFade.h"
#include "framework/LumoUtil.h"
#include "host/HostClientProxy.h"
#include "scenes/PopupLoading.h"

#include <json/reader.h>

#include <memory>

namespace LocalUtil {
namespace {

constexpr const char* kTag = "LocalUtil";
constexpr float kBackdropFade = 0.1f;
constexpr float kEntryDuration = 0.3f;

std::vector<PopupItem> g_vecPopups;
LoadingItem g_LoadingPopupItem;

engine::Director* director() {
    return engine::Director::getInstance();
}

// The entry animation, aimed at the holder or the popup so that it can run in sequence on
// the backdrop after the backdrop's own fade.
engine::FiniteTimeAction* entryAction(engine::Node* parent, engine::Node* holder,
                                      engine::Node* popup, PopupAnimation animation) {
    // Each case also puts its target into the start state at once, so the popup stays invisible,
    // off its place or at zero size while the backdrop fades in.
    switch (animation) {
    case PopupAnimationFade: {
        auto* rgba = dynamic_cast<engine::NodeRGBA*>(popup);
        // A popup without an opacity of its own cannot fade. The empty delay gives the caller's
        // sequence a valid second action, and the popup simply appears.
        if (!rgba)
            return engine::DelayTime::create(0);
        rgba->setOpacity(0);
        return engine::TargetedAction::create(rgba, engine::FadeTo::create(kEntryDuration, 255));
    }
    case PopupAnimationSlideUp: {
        // The holder starts one parent height lower: with a height of 768 and a place at y 384 it
        // begins at -384 and rises to 384, overshooting a little because of the easing.
        const engine::Vec2 place = holder->getPosition();
        holder->setPosition(engine::Vec2(place.x, place.y - parent->getContentSize().height));
        return engine::TargetedAction::create(
            holder, engine::EaseBackOut::create(engine::MoveTo::create(kEntryDuration, place)));
    }
    case PopupAnimationScale:
    default:
        holder->setScale(0);
        return engine::TargetedAction::create(
            holder, engine::EaseBackOut::create(engine::ScaleTo::create(kEntryDuration, 1.0f)));
    }
}

} // namespace

std::vector<PopupItem>& popupStack() {
    return g_vecPopups;
}

const LoadingItem& loadingItem() {
    return g_LoadingPopupItem;
}

void showPopup(engine::Node* parent, engine::Node* popup, bool centre, PopupAnimation animation) {
    ENGINE_FAIL_IF(!parent, , "showPopup: no parent (is a scene running?)");
    ENGINE_FAIL_IF(!popup, , "showPopup: the popup is null (did its create() fail?)");

    PopupItem item;
    item.parent = parent;
    // Collected before the backdrop is attached, so the new popup's own nodes are not in the list
    // and stay usable.
    LumoUtil::findAllTouchEnable(parent, false, item.disabledTouchables);
    LumoUtil::setAllTouchEnable(item.disabledTouchables, false);

    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0});
    ENGINE_FAIL_IF(!backdrop, , "showPopup: the backdrop could not be made");
    if (centre)
        popup->setPosition(LumoUtil::getCenterOfContentSize(backdrop));

    // The holder takes over the popup's position and the popup moves to the holder's origin.
    // Scaling and sliding then act on the holder and leave the popup's own scale and position
    // alone.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(popup->getPosition());
    popup->setPosition(engine::Vec2(0, 0));
    holder->addChild(popup);
    backdrop->addChild(holder);
    parent->addChild(backdrop, kPopupZOrder);
    backdrop->addTagStr(LumoScene::kTouchableTag);

    // Needs the holder at its final position, because the slide-up case reads it as the target.
    // The whole entry takes 0.4 seconds: 0.1 for the backdrop, then 0.3 for the popup.
    engine::FiniteTimeAction* entry = entryAction(parent, holder, popup, animation);
    backdrop->runAction(
        engine::Sequence::create({engine::FadeTo::create(kBackdropFade, kBackdropOpacity), entry}));

    item.backdrop = backdrop;
    g_vecPopups.push_back(std::move(item));
}

void showPopup(engine::Node* parent, engine::Node* popup, bool centre) {
    showPopup(parent, popup, centre, PopupAnimationScale);
}

void showPopup(engine::Node* popup, bool centre) {
    showPopup(director()->getRunningScene(), popup, centre, PopupAnimationScale);
}

bool hidePopup() {
    engine::Scene* running = director()->getRunningScene();
    // Entries left by scenes that are no longer running are dropped without touching their nodes.
    // With scene A running and a stack of A, B, the B entry is discarded and A's popup is closed.
    // A popup can be closed here only if its parent is the running scene itself.
    while (!g_vecPopups.empty() && g_vecPopups.back().parent.get() != running)
        g_vecPopups.pop_back();
    if (g_vecPopups.empty())
        return false;
    // Taken off the stack first: removing the backdrop may run exit code that opens or
    // closes popups.
    PopupItem item = std::move(g_vecPopups.back());
    g_vecPopups.pop_back();
    item.backdrop->removeFromParent();
    // Restores just the nodes recorded for this popup, so the layer below becomes usable again
    // while nodes outside the list keep their state.
    LumoUtil::setAllTouchEnable(item.disabledTouchables, true);
    return true;
}

bool isShowingPopup() {
    return !g_vecPopups.empty();
}

void discardAllPopups() {
    // Only the records go: backdrops are not removed from their parents and no touch state is
    // restored.
    g_vecPopups.clear();
    g_LoadingPopupItem = LoadingItem{};
}

void showToast(engine::Scene*, const std::string& text, float) {
    HostClientProxy::sendMessageToHost("toast", text.c_str());
}

void showToast(const std::string& text, float seconds) {
    engine::Scene* scene = director()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        scene = transition->getInScene();
    showToast(scene, text, seconds);
}

void showLoading() {
    engine::Scene* running = director()->getRunningScene();
    ENGINE_FAIL_IF(!running, , "showLoading: no scene is running");
    // A repeated call for the same scene keeps the popup already shown, so callers may poll. A
    // record belonging to another scene is replaced.
    if (g_LoadingPopupItem.parent.get() == running)
        return;
    PopupLoading* popup = PopupLoading::create();
    ENGINE_FAIL_IF(!popup, , "showLoading: the loading popup could not be made");
    g_LoadingPopupItem.parent = running;
    g_LoadingPopupItem.popup = popup;
    popup->showPopup(running, kPopupZOrder);
}

void hideLoading() {
    engine::Scene* running = director()->getRunningScene();
    if (!running || g_LoadingPopupItem.parent.get() != running)
        return;
    // The local reference keeps the popup alive while it closes, and the record is emptied first
    // so that code run by the closing sees no loading popup.
    engine::RefPtr<PopupLoading> popup = std::move(g_LoadingPopupItem.popup);
    g_LoadingPopupItem = LoadingItem{};
    if (popup)
        popup->closePopup();
}

void replaceScene(engine::Scene* scene) {
    ENGINE_FAIL_IF(!scene, , "replaceScene: the new scene is null (did its create() fail?)");
    // Input on the outgoing scene is switched off so that a second tap or key press during a
    // transition cannot start another replacement. A running scene of another type, such as a
    // transition, is left as it is.
    if (auto* outgoing = dynamic_cast<LumoScene*>(director()->getRunningScene())) {
        outgoing->setTouchEnabled(false);
        outgoing->setKeypadEnabled(false);
    }
    director()->replaceScene(scene);
}

void replaceSceneByDefaultTransition(float seconds, engine::Scene* scene) {
    ENGINE_FAIL_IF(!scene, , "replaceSceneByDefaultTransition: the new scene is null");
    if (LumoTransitionCrossFade* transition = LumoTransitionCrossFade::create(seconds, scene)) {
        // The transition is itself a scene, so it takes the same route and the outgoing scene
        // loses its input here too.
        replaceScene(transition);
        return;
    }
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "the cross-fade could not be made; replacing without it");
    replaceScene(scene);
}

bool parseJson(const std::string& path, Json::Value& value) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const engine::FileLookup found = files.lookup(path);
    if (!found.found())
        return false;
    // A missing, unreadable or empty file returns false before parsing, with the caller's value
    // untouched.
    std::vector<uint8_t> bytes;
    if (!files.readFile(found.fullPath, bytes) || bytes.empty())
        return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    std::string errors;
    // The buffer has no terminating zero, so the parser is given its exact end.
    return reader->parse(begin, begin + bytes.size(), &value, &errors);
}

} // namespace LocalUtil
