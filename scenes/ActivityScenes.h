// The activity screens that live in libraries above the navigation scenes: today the camera
// album. Those libraries build on this one (popups, scene changes, the home scene), so the home
// and album scenes cannot name their types; they open them through a factory that whoever links
// both registers once at launch (app/AppScenes.cpp). Without a factory, opening is logged and
// the caller stays. Render thread only.
#pragma once

namespace engine {
class Scene;
}

namespace ActivityScenes {

// Makes a new scene (autoreleased), or nullptr.
using SceneFactory = engine::Scene* (*)();

void setCameraAlbumFactory(SceneFactory factory);
SceneFactory getCameraAlbumFactory();
// A new camera album scene, or nullptr (logged under `tag`: no factory, or it failed).
engine::Scene* createCameraAlbum(const char* tag);

} // namespace ActivityScenes
