// The scenes AppShell knows by name: the first scene of a launch and the one scene told of a
// completed configuration patch. Render thread only.
#pragma once

namespace engine {
class Scene;
}

// A new intro cover scene (autoreleased), or nullptr.
engine::Scene* createFirstScene();
// Tells `running` of the completed patch when it is the home scene; any other scene is not
// told.
void tellSceneOfPatchComplete(engine::Scene* running);
