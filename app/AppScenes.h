// The scenes AppShell knows by name: the first scene of a launch, the scenes told of a
// completed configuration patch, and the album and player that open each other. Render thread only.
#pragma once

namespace engine {
class Scene;
}

// Tells the album and the video player how to make each other (they live in libraries that
// cannot know each other's types). Called once at launch, before the first scene.
void connectAlbumAndPlayer();
// Tells the home scene how to make the colouring game's picture menu. Called once at launch.
void connectHomeAndColouring();
// Tells the home and album scenes how to make the camera album. Called once at launch.
void connectHomeAndCamera();
// Tells the home scene how to make the grown-ups' corner. Called once at launch.
void connectHomeAndParents();
// A new intro cover scene (autoreleased), or nullptr.
engine::Scene* createFirstScene();
// Tells `running` of the completed patch when it is the home or the album scene; any other
// scene is not told.
void tellSceneOfPatchComplete(engine::Scene* running);
