// The player's ways out: back to the album scene and the short notices over it.
//
// The album scene is made by the navigation scenes, which themselves open the player, so the
// player is told how to make one instead of knowing the album's type: whoever links both
// registers the factory once at start (setAlbumSceneFactory, and createAlbumPlayer as the
// album's player factory). Without a factory, returning
// is logged and the player stays. Toasts go to the host as the message "toast" (the host
// decides where and how long they show). Render thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace video {

// Makes a new album scene (autoreleased), or nullptr.
using SceneFactory = engine::Scene* (*)();

void setAlbumSceneFactory(SceneFactory factory);
SceneFactory getAlbumSceneFactory();

// Replaces the running scene with a new album scene through a cross-fade of `seconds`; the
// outgoing scene's touch and key input are switched off first. False (logged) when no album
// scene could be made.
bool returnToAlbum(float seconds);

// Replaces the running scene with `scene` the same way; false (logged) for a null scene.
bool leaveTo(engine::Scene* scene, float seconds);

// A new album-mode player over `ids` from `start` (autoreleased), or nullptr: what the album
// scene is given to open the player with.
engine::Scene* createAlbumPlayer(const std::vector<int>& ids, int start);

// A short notice; `seconds` is the length the caller asks for.
void showToast(const std::string& text, float seconds);

} // namespace video
