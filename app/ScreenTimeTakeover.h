// What the app does when the day's screen time is used up (parents/ScreenTimeKeeper.h): the
// app decides, as it is the one library that knows the player, the colouring scene and the
// rest screen; the keeper knows no scene and no scene knows the keeper's decision.
//
//  - A video plays on to its end (MoviePlayerScene::endAfterCurrentVideo), then the rest
//    screen.
//  - Any other screen ends at once for the rest screen; a painting in progress is kept first
//    (GameDrawScene::keepPaintingForLater). Open popups go with their scene.
//  - A painting being saved or a photo being captured and saved finishes first (each ends
//    within its time limit; an open permission question does not wait), then the screen ends.
//  - A scene change already on its way (a transition, a scene waiting for the next frame) is
//    let through first; the rest screen itself is left alone, and so is the grown-ups' corner
//    (only a grown-up gets past its lock): the rest screen follows the way out of it.
// Render thread only.
#pragma once

namespace engine {
class Scene;
}

// Called every frame after the keeper's tick.
void takeOverWhenTimeIsUp();

// The first scene of a launch: the rest screen when the time is already up, else the intro.
engine::Scene* createFirstSceneForToday();
