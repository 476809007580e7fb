/*
 * Holds one process-wide factory for the camera album scene and calls it on request. The factory
 * must be registered before createCameraAlbum() can return a scene; until then, and after a null
 * registration, the call logs and returns nullptr.
 */
#include "scenes/ActivityScenes.h"

#include "engine/base/Log.h"
#include "scenes/detail/SceneText.h"

namespace ActivityScenes {
namespace {
SceneFactory g_cameraAlbumFactory = nullptr;
}

void setCameraAlbumFactory(SceneFactory factory) {
    g_cameraAlbumFactory = factory;
}

SceneFactory getCameraAlbumFactory() {
    return g_cameraAlbumFactory;
}

engine::Scene* createCameraAlbum(const char* tag) {
    if (!g_cameraAlbumFactory) {
        scenes_detail::logScreenNotBuilt(tag, "The camera album", "");
        return nullptr;
    }
    engine::Scene* scene = g_cameraAlbumFactory();
    if (!scene)
        engine::logWrite(engine::LogPriority::Debug, tag, "the camera album could not be made");
    return scene;
}

} // namespace ActivityScenes
