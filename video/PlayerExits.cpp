// The player's ways out: the album scene through a cross-fade, notices through the host.
#include "video/PlayerExits.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "framework/LumoScene.h"
#include "framework/LumoTransitionCrossFade.h"
#include "host/HostClientProxy.h"
#include "video/MoviePlayerScene.h"

namespace video {
namespace {

// Swaps the player for another scene and passes notices to the host. returnToAlbum needs a factory
// registered through setAlbumSceneFactory, makes the album with it and hands it to leaveTo, which
// wraps the scene in a cross-fade and gives it to the director. A false result means that nothing
// was replaced and the player stays on stage.
constexpr const char* kTag = "MoviePlayerScene";
SceneFactory g_albumSceneFactory = nullptr;

void replaceScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    // No touch or back key may reach the outgoing scene during the transition.
    if (auto* outgoing = dynamic_cast<LumoScene*>(director->getRunningScene())) {
        outgoing->setTouchEnabled(false);
        outgoing->setKeypadEnabled(false);
    }
    director->replaceScene(scene);
}

} // namespace

void setAlbumSceneFactory(SceneFactory factory) {
    g_albumSceneFactory = factory;
}

SceneFactory getAlbumSceneFactory() {
    return g_albumSceneFactory;
}

bool returnToAlbum(float seconds) {
    if (!g_albumSceneFactory) {
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "no album scene factory registered: staying in the player");
        return false;
    }
    // The factory is asked again on each return; no album scene is kept here.
    engine::Scene* album = g_albumSceneFactory();
    ENGINE_FAIL_IF(!album, false, "returnToAlbum: the album scene could not be made");
    engine::logWrite(engine::LogPriority::Debug, kTag, "back to the album");
    return leaveTo(album, seconds);
}

bool leaveTo(engine::Scene* scene, float seconds) {
    ENGINE_FAIL_IF(!scene, false, "leaveTo: no scene to leave the player for");
    // Without a transition object the scene is still replaced below, only without the fade.
    if (LumoTransitionCrossFade* transition = LumoTransitionCrossFade::create(seconds, scene)) {
        replaceScene(transition);
        return true;
    }
    replaceScene(scene);
    return true;
}

engine::Scene* createAlbumPlayer(const std::vector<int>& ids, int start) {
    return MoviePlayerScene::create(true, ids, start);
}

// Sends the text as it is, so callers localise it first, as the player does for its first and last
// song notices.
void showToast(const std::string& text, float seconds) {
    engine::logPrint(engine::LogPriority::Debug, kTag, "toast %s (%.1f s)", text.c_str(),
                     static_cast<double>(seconds));
    HostClientProxy::sendMessageToHost("toast", text.c_str());
}

} // namespace video
