/*
 * Carries what the colouring game's scenes share: a background, the scene factory, the visit log
 * and the clean-up on exit. startTime and logSent tie the log to the stage hooks:
 * onEnterTransitionDidFinish() stamps the time and reopens the log, and the first sendLog() after
 * it closes it again. A subclass has to set logName before that call, because the event is picked
 * by it.
 */
#include "colouring/GameBase.h"

#include "colouring/GameDrawScene.h"
#include "colouring/GameEndingScene.h"
#include "engine/base/RefVector.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "scenes/GameMenuScene.h"
#include "scenes/LocalUtil.h"

#include <cstdio>

engine::Scene* GameBase::createGame(int kind) {
    switch (kind) {
    case 1:
        return GameMenuScene::create();
    case 2:
        return GameDrawScene::create();
    case 3:
        return GameEndingScene::create();
    default:
        return nullptr;
    }
}

std::unique_ptr<Json::Value> GameBase::parseJson(const std::string& path) {
    auto value = std::make_unique<Json::Value>();
    if (!LocalUtil::parseJson(path, *value))
        return nullptr;
    return value;
}

bool GameBase::getSoundEnable() {
    return ZelGameProperty::getBool("sound_enable", true);
}

bool GameBase::init() {
    if (!LumoScene::init())
        return false;
    winSize = engine::Director::getInstance()->getWinSize();
    mainLayoutFile = kMainBackgroundFile;
    setMainLayoutFile(mainLayoutFile, 2);
    return true;
}

engine::Node* GameBase::loadLayoutFile(const std::string& file) {
    engine::Node* root = LumoScene::loadLayoutFile(file);
    if (!root)
        return nullptr;
    // Reached only with a loaded root; a layout without tagged nodes leaves the list empty and is
    // returned as it came.
    engine::RefVector<engine::Node> pops;
    LumoUtil::findAllChildsByTag(root, kPopTag, pops);
    for (engine::Node* node : pops)
        _lumocmd_ontouchdown(LumoCommand::createFromCommandText("@pop()", node));
    return root;
}

void GameBase::sendLog(const std::string& action) {
    if (logSent)
        return;
    // Set before logName is looked at, so a call with a name that matches no branch also uses up
    // the visit's record.
    logSent = true;
    char playTime[32];
    // Seconds since the entry finished, with one decimal: 75.26 becomes "75.3".
    std::snprintf(playTime, sizeof playTime, "%.1f", ZelGameUtils::timeFrom1970() - startTime);
    if (logName == "game_menu" || logName == "game_ending")
        ZelGameWebLog::log(logName.c_str(), "last_act", action.c_str(), nullptr);
    else if (logName == "game_draw")
        ZelGameWebLog::log("game_draw", "play_time", playTime, "last_act", action.c_str(), nullptr);
}

void GameBase::onEnter() {
    LumoScene::onEnter();
}

void GameBase::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    startTime = ZelGameUtils::timeFrom1970();
    logSent = false;
}

void GameBase::onExit() {
    LumoScene::onExit();
    LumoSoundManager::stopBackgroundMusic();
    // The children go before the texture sweep: a texture still held by a sprite counts as used
    // and would stay in the cache.
    removeAllChildren();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

// sendLog() is virtual, so a subclass override runs first and can set logName, as GameDrawScene's
// does.
void GameBase::onBackClicked() {
    sendLog("backbtn");
}

engine::MenuHandler GameBase::resolveMenuSelector(engine::Node* target, engine::Node* node,
                                                  const std::string& name) {
    return LumoScene::resolveMenuSelector(target, node, name);
}
