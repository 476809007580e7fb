/*
 * Shows a cover flow of pictures under a top layout and opens a game for the picture tapped. The
 * picked index is stored in a property before the game scene is created, and the next init() reads
 * it back to open the flow at the same place. Leaving by the home button or the back key takes one
 * shared path to the main scene. The scene listens to the cover flow only between onEnter and
 * onExit, and onExit also unloads its sounds and empties the texture caches.
 */
#include "scenes/GameMenuScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoSoundManager.h"
#include "framework/StringUtil.h"
#include "host/ZelGameProperty.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include <algorithm>
#include <map>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "GameMenuScene";
constexpr const char* kButtonSound = "sound/game/button.wav";
constexpr const char* kMenuButtonSound = "sound/main/main_menu_button.wav";
constexpr const char* kScrollSound = "sound/game/scroll.mp3";
constexpr float kDrawFade = 0.2f;
constexpr float kHomeFade = 0.3f;

// Marks a frame with the shared string tag and its picture number, so it can be found by either; a
// null frame is ignored.
void tagFrame(Node* frame, int picture) {
    if (!frame)
        return;
    frame->addTagStr(GameMenuScene::kFrameTag);
    frame->setTag(picture);
}

} // namespace

GameMenuScene* GameMenuScene::create() {
    auto* scene = new GameMenuScene();
    return engine::finishCreate(scene, scene->init());
}

bool GameMenuScene::init() {
    if (!GameBase::init())
        return false;
    const float width = winSize.width;
    const float height = winSize.height;
    const float scale = width / 1024.0f;

    topLayout = loadLayoutFile(strutil::format(kTopFile, 1));
    // Stays 0 when the top layout fails to load, which centres the cover flow on the full height
    // instead of the space below the layout.
    float topHeight = 0;
    if (topLayout) {
        topLayout->ignoreAnchorPointForPosition(false);
        topLayout->setAnchorPoint(Vec2(0.5f, 1.0f));
        topLayout->setPosition(Vec2(width / 2, height));
        topLayout->setScale(scale);
        addChild(topLayout.get());
        topHeight = topLayout->getContentSize().height;
    } else {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s",
                         strutil::format(kTopFile, 1).c_str());
    }

    coverFlow = CoverFlow::create(static_cast<int>(width), 560, 291, 583, 524);
    // The scene still opens without a cover flow, so onEnter and onExit check the pointer before
    // using it.
    if (!coverFlow)
        return true;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        // The count before adding is the index a new entry will get. An unchanged count afterwards
        // means nothing was added, and the picture is skipped.
        const int index = coverFlow->getMenuNum();
        coverFlow->addMenuFromImagePath(strutil::format(kNormalFrame, picture),
                                        strutil::format(kSelectedFrame, picture));
        if (coverFlow->getMenuNum() == index) {
            engine::logPrint(engine::LogPriority::Debug, kTag, "no frames of picture %d", picture);
            continue;
        }
        tagFrame(coverFlow->getNormalMenu(index), picture);
        tagFrame(coverFlow->getSelectedMenu(index), picture);
    }
    const int stored = ZelGameProperty::getInt(kPictureKey, 0);
    // A stored index outside the range is pulled to the nearest end, so -1 opens the first
    // picture.
    coverFlow->setCurMenuIndex(std::clamp(stored, 0, kPictureCount - 1), false);
    coverFlow->setFlingLeftSound(kScrollSound);
    coverFlow->setFlingRightSound(kScrollSound);

    LumoOnlyInScreenDrawNode* onScreen = LumoOnlyInScreenDrawNode::create();
    onScreen->ignoreAnchorPointForPosition(false);
    onScreen->setContentSize(coverFlow->getContentSize());
    onScreen->addChild(coverFlow.get());
    coverHolder = Node::create();
    coverHolder->setContentSize(coverFlow->getContentSize());
    coverHolder->ignoreAnchorPointForPosition(false);
    coverHolder->setAnchorPoint(Vec2(0, 0.5f));
    // With the anchor at half height, this y is the holder's middle. In a 1024 x 768 window with a
    // 100 high top layout, scale is 1 and y is 384 - 50 + 80 = 414.
    coverHolder->setPosition(Vec2(0, height / 2 - topHeight / 2 + (scale > 1 ? 45.0f : 80.0f)));
    coverHolder->addChild(onScreen);
    addChild(coverHolder.get());
    return true;
}

void GameMenuScene::sendLog(const std::string& action) {
    // Set before the base call, which is handed only the action.
    logName = "game_menu";
    GameBase::sendLog(action);
}

void GameMenuScene::onCoverFlowClick(int index) {
    sendLog(strutil::format("game_select_page_%d", index + 1));
    LumoSoundManager::playEffect(kMenuButtonSound);
    // Stops further picks while the cross-fade runs, so one tap cannot be followed by a second
    // scene change.
    coverFlow->setTouchEnable(false);
    ZelGameProperty::setInt(kPictureKey, index);
    LocalUtil::replaceSceneByDefaultTransition(kDrawFade, GameBase::createGame(2));
}

void GameMenuScene::onClickHomeBtn(engine::Ref* sender) {
    // A null sender marks the back key, since onBackClicked passes nullptr; the two ways out
    // differ only in the logged action.
    sendLog(sender ? "btnhome" : "btnhome_backkey");
    LumoSoundManager::playEffect(kButtonSound);
    LocalUtil::replaceSceneByDefaultTransition(kHomeFade, MainScene::create());
}

void GameMenuScene::onBackClicked() {
    onClickHomeBtn(nullptr);
}

void GameMenuScene::onClickEvent(Node*, LumoCommand*, engine::Touch*) {}

engine::MenuHandler GameMenuScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    if (name == "onClickHomeBtn")
        return [this](engine::Ref* sender) { onClickHomeBtn(sender); };
    // An empty handler leaves any other selector name unbound.
    return engine::MenuHandler();
}

void GameMenuScene::onEnter() {
    GameBase::onEnter();
    if (coverFlow)
        coverFlow->setOnCoverClickListener(this);
}

void GameMenuScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    LumoSoundManager::preloadEffect(kButtonSound);
    LumoSoundManager::preloadEffect(kMenuButtonSound);
}

void GameMenuScene::onExit() {
    GameBase::onExit();
    LumoSoundManager::unloadEffect(kButtonSound);
    LumoSoundManager::unloadEffect(kMenuButtonSound);
    // Undoes the registration made in onEnter, so the cover flow keeps no pointer to a scene that
    // has left the stage.
    if (coverFlow)
        coverFlow->setOnCoverClickListener(nullptr);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}
