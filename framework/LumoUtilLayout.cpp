// LumoUtil: reading layout files and starting their timelines.
#include "framework/LumoUtil.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoSystemClasses.h"

namespace {

engine::LayoutLoaderRegistry& registryWithSystemClasses() {
    engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared();
    if (auto registerLoaders = LumoSystemClasses::installed().registerLayoutLoaders)
        registerLoaders(registry);
    return registry;
}

} // namespace

void LumoUtil::registerSystemLayoutLoaders() {
    registryWithSystemClasses();
}

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner,
                                   const engine::Size& parentSize) {
    engine::LayoutReader reader(registryWithSystemClasses());
    return reader.read(file, owner, parentSize);
}

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner) {
    engine::LayoutReader reader(registryWithSystemClasses());
    return reader.read(file, owner);
}

bool LumoUtil::runAnimationForSequenceName(engine::Node* node, const std::string& name, bool flag) {
    (void)flag;
    engine::TimelineManager* manager = engine::TimelineManager::of(node);
    if (!manager || !manager->hasTimeline(name))
        return false;
    return manager->runTimeline(name, 0);
}
