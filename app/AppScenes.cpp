/*
 * Joins scenes by storing factory functions in their classes, so that one can open another without
 * knowing its type. AppShell's launch calls the connect functions before it makes the first scene,
 * and its default patch listener is tellSceneOfPatchComplete.
 */
#include "app/AppScenes.h"

#include "camera/CameraAlbumScene.h"
#include "colouring/GameBase.h"
#include "parents/ParentsCornerScene.h"
#include "scenes/ActivityScenes.h"
#include "scenes/AlbumScene.h"
#include "scenes/IntroCoverScene.h"
#include "scenes/MainScene.h"
#include "video/PlayerExits.h"

void connectAlbumAndPlayer() {
    AlbumScene::setMoviePlayerFactory(&video::createAlbumPlayer);
    video::setAlbumSceneFactory([]() -> engine::Scene* { return AlbumScene::create(); });
}

void connectHomeAndColouring() {
    MainScene::setPictureMenuFactory([]() { return GameBase::createGame(1); });
}

void connectHomeAndCamera() {
    ActivityScenes::setCameraAlbumFactory(
        []() -> engine::Scene* { return CameraAlbumScene::create(); });
}

void connectHomeAndParents() {
    MainScene::setParentsCornerFactory(
        []() -> engine::Scene* { return ParentsCornerScene::create(); });
}

engine::Scene* createFirstScene() {
    return IntroCoverScene::create();
}

void tellSceneOfPatchComplete(engine::Scene* running) {
    // With no running scene both casts give null and nothing is told.
    if (auto* home = dynamic_cast<MainScene*>(running))
        home->onZelPatcherPatchComplete();
    else if (auto* album = dynamic_cast<AlbumScene*>(running))
        album->onZelPatcherPatchComplete();
}
