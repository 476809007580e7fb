#include "app/ScreenTimeTakeover.h"

#include "app/AppScenes.h"
#include "camera/CameraCaptureScene.h"
#include "colouring/GameDrawScene.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionScene.h"
#include "parents/ParentsCornerScene.h"
#include "parents/RestScene.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/LocalUtil.h"
#include "video/MoviePlayerScene.h"

namespace {

constexpr const char* kTag = "AppShell";

engine::Scene* makeRestScene() {
    return RestScene::create();
}

} // namespace

void takeOverWhenTimeIsUp() {
    if (!ScreenTimeKeeper::sharedInstance()->isTimeUp())
        return;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    if (!running || director->getNextScene() || dynamic_cast<engine::TransitionScene*>(running) ||
        dynamic_cast<RestScene*>(running) || dynamic_cast<ParentsCornerScene*>(running))
        return;
    // A picture or a photo on its way to the photo album is let finish (each has its time
    // limit), so the rest screen never drops a save the child has asked for. A permission
    // question left open is no save yet: it cannot hold the rest screen off.
    if (const auto* painting = dynamic_cast<GameDrawScene*>(running);
        painting && painting->isSaveInFlight())
        return;
    if (const auto* capture = dynamic_cast<CameraCaptureScene*>(running);
        capture && capture->isBusy() &&
        capture->getStage() != CameraCaptureScene::Stage::AskingStorage)
        return;
    if (auto* player = dynamic_cast<MoviePlayerScene*>(running)) {
        if (!player->isEndingAfterCurrentVideo()) {
            engine::logWrite(engine::LogPriority::Debug, kTag,
                             "the day's time is up: the rest screen after this video");
            player->endAfterCurrentVideo(&makeRestScene);
        }
        return;
    }
    RestScene* rest = RestScene::create();
    ENGINE_FAIL_IF(!rest, , "the day's time is up but the rest screen could not be made");
    engine::logWrite(engine::LogPriority::Debug, kTag, "the day's time is up: the rest screen");
    if (auto* painting = dynamic_cast<GameDrawScene*>(running))
        painting->keepPaintingForLater();
    LocalUtil::discardAllPopups();
    LocalUtil::replaceScene(rest);
}

engine::Scene* createFirstSceneForToday() {
    if (ScreenTimeKeeper::sharedInstance()->isTimeUp())
        return RestScene::create();
    return createFirstScene();
}
