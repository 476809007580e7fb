/*
 * Holds the app's single AppShell and routes the host's surface callbacks to it. Whether the
 * holder is empty decides the path through appNativeInit: empty means launch, filled means only
 * GL-side state is rebuilt. Shutdown empties the same holder.
 */
#include "app/AppNativeInit.h"

#include "app/AppShell.h"
#include "engine/base/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include <memory>

namespace {

// Returned by reference, so that init and shutdown change the one owner rather than a copy.
std::unique_ptr<AppShell>& application() {
    static std::unique_ptr<AppShell> app;
    return app;
}

} // namespace

AppShell* appNativeInitApplication() {
    return application().get();
}

void appNativeInit(int width, int height, const char* environmentJson) {
    engine::Director* director = engine::Director::getInstance();
    std::unique_ptr<AppShell>& app = application();
    if (!app) {
        engine::logPrint(engine::LogPriority::Debug, "main", "nativeInit : first..");
        // Set before run(), because the launch hook reads the frame width to choose the artwork.
        director->getOpenGLView()->setFrameSize(static_cast<float>(width),
                                                static_cast<float>(height));
        app = std::make_unique<AppShell>();
        app->setEnvJson(environmentJson);
        if (!app->run())
            engine::logPrint(engine::LogPriority::Error, "main", "the application did not start");
        return;
    }
    engine::logPrint(engine::LogPriority::Debug, "main", "nativeInit : second..");
    // Comes before the reloads, so that they do not rely on state remembered from the previous
    // surface.
    engine::Renderer::getInstance().invalidateStateCache();
    engine::ShaderCache::getInstance().reloadDefaultShaders();
    engine::TextureCache::getInstance().reloadAllTextures();
    engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground");
    director->setProjection2D();
}

void appNativeShutdown() {
    application().reset();
}
