#include "app/AppScenes.h"

#include "scenes/IntroCoverScene.h"
#include "scenes/MainScene.h"

engine::Scene* createFirstScene() {
    return IntroCoverScene::create();
}

void tellSceneOfPatchComplete(engine::Scene* running) {
    if (auto* home = dynamic_cast<MainScene*>(running))
        home->onZelPatcherPatchComplete();
}
