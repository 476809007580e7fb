// LumoUtil: reading layout files and starting their timelines.
#include "framework/LumoUtil.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner,
                                   const engine::Size& parentSize) {
    engine::LayoutReader reader(engine::LayoutLoaderRegistry::shared());
    return reader.read(file, owner, parentSize);
}

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner) {
    engine::LayoutReader reader(engine::LayoutLoaderRegistry::shared());
    return reader.read(file, owner);
}

bool LumoUtil::runAnimationForSequenceName(engine::Node* node, const std::string& name, bool flag) {
    (void)flag;
    engine::TimelineManager* manager = engine::TimelineManager::of(node);
    if (!manager || !manager->hasTimeline(name))
        return false;
    return manager->runTimeline(name, 0);
}
