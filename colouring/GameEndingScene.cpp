/*
 * Shows the saved picture, then runs a timed ending that leads back to the menu. init only sets up
 * the layout and the picture; the timers start in onEnterTransitionDidFinish, one for the motion
 * and one for the sound. The way back is chained to the motion: addEffect schedules goDrawMenu
 * from the motion's length. onExit empties the sprite frame and texture caches and unloads the
 * sound.
 */
#include "colouring/GameEndingScene.h"

#include "colouring/GameDrawSettingManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineManager.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "scenes/LocalUtil.h"

namespace {

constexpr const char* kTag = "GameEndingScene";
constexpr float kSceneChangeSeconds = 0.3f;

} // namespace

GameEndingScene* GameEndingScene::create() {
    auto* scene = new GameEndingScene();
    return engine::finishCreate(scene, scene->init());
}

bool GameEndingScene::init() {
    if (!GameBase::init())
        return false;
    mainLayoutFile = kBackgroundFile;
    setMainLayoutFile(mainLayoutFile, 2);
    // The sprite comes from the layout, so it can be looked up only after setMainLayoutFile. A
    // missing sprite, an empty path or a picture that does not load is only logged, and the scene
    // still opens.
    auto* picture =
        dynamic_cast<engine::Sprite*>(LumoUtil::findFirstChildByTag(this, kSavedImageTag, false));
    const std::string savePath = GameDrawSettingManager::shareInstance()->getSavePath();
    engine::Texture2D* saved =
        savePath.empty() ? nullptr : engine::TextureCache::getInstance().addImage(savePath);
    if (picture && saved)
        picture->setTexture(saved);
    else
        engine::logPrint(engine::LogPriority::Debug, kTag, "the saved picture \"%s\" is not shown",
                         savePath.c_str());
    return true;
}

void GameEndingScene::sendLog(const std::string& action) {
    // Set on each call, before the base class gets the action.
    logName = "game_ending";
    GameBase::sendLog(action);
}

// Evaluated afresh for preload, play and unload, so the three name the same file only while the
// language stays the same.
std::string GameEndingScene::endEffect() {
    return strutil::equalsIgnoreCase(LumoUtil::getCurrentLanguageCode(), "ko") ? kEndEffectKorean
                                                                               : kEndEffect;
}

void GameEndingScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    // Preloaded here, kSoundDelay ahead of the moment addEffectSound plays it.
    LumoSoundManager::preloadEffect(endEffect());
    runAction(engine::Sequence::create({engine::DelayTime::create(kMotionDelay),
                                        engine::CallFunc::create([this] { addEffect(); })}));
    runAction(engine::Sequence::create({engine::DelayTime::create(kSoundDelay),
                                        engine::CallFunc::create([this] { addEffectSound(); })}));
}

void GameEndingScene::onExit() {
    GameBase::onExit();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    LumoSoundManager::unloadEffect(endEffect());
}

void GameEndingScene::addEffect() {
    engine::Node* motion = loadLayoutFile(kMotionFile);
    engine::TimelineManager* timelines = motion ? engine::TimelineManager::of(motion) : nullptr;
    const int autoPlay = timelines ? timelines->getAutoPlayTimeline() : -1;
    // Without a motion or an auto-play timeline the length is 0, so the menu follows after
    // kMenuDelayAfterMotion alone. A 3 s timeline gives 3 + 1 = 4 s from here, which is 4.5 s
    // after the entry finished.
    const float motionLength = autoPlay >= 0 ? timelines->getTimelineDuration(autoPlay) : 0.0f;
    if (motion) {
        // The anchor has to count for the position, so that the middle of the motion's bottom edge
        // lands on the bottom centre of the window.
        motion->ignoreAnchorPointForPosition(false);
        motion->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        motion->setPosition(engine::Vec2(winSize.width * 0.5f, 0.0f));
        addChild(motion);
    } else {
        engine::logPrint(engine::LogPriority::Error, kTag, "no motion \"%s\"", kMotionFile);
    }
    // Without its motion the ending still goes back to the menu.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(motionLength + kMenuDelayAfterMotion),
                                  engine::CallFunc::create([this] { goDrawMenu(); })}));
}

void GameEndingScene::addEffectSound() {
    LumoSoundManager::playEffect(endEffect());
}

void GameEndingScene::goDrawMenu() {
    // Logged while this scene is still the running one, before the replacement is asked for.
    sendLog("draw_completed");
    LocalUtil::replaceSceneByDefaultTransition(kSceneChangeSeconds, GameBase::createGame(1));
}
