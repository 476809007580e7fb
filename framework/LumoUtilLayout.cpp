// LumoUtil: reading layout files and starting their timelines.
#include "framework/LumoUtil.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoSystemClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

engine::LayoutLoaderRegistry& registryWithSystemClasses() {
    engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared();
    if (auto registerLoaders = LumoSystemClasses::installed().registerLayoutLoaders)
        registerLoaders(registry);
    return registry;
}

// The files LumoUtil::loadLayout is reading, outermost first. A layout file's commands run
// while it loads and may load files themselves (motion files): a file loaded again inside its
// own load would do so without end, as would a chain too deep to be meant.
std::vector<std::string> g_loading;

// Answers why `file` must not be loaded now, or "" when it may.
std::string refusalToLoad(const std::string& file) {
    std::string chain;
    for (const std::string& open : g_loading)
        chain += open + " -> ";
    chain += file;
    if (std::find(g_loading.begin(), g_loading.end(), file) != g_loading.end())
        return file + ": not loaded: it is loaded again while it loads (" + chain + ")";
    if (g_loading.size() >= LumoUtil::kMaxNestedLoads)
        return file + ": not loaded: loads inside loads nest deeper than " +
               std::to_string(LumoUtil::kMaxNestedLoads) + " (" + chain + ")";
    return {};
}

engine::Node* loadGuarded(const std::string& file, engine::LayoutOwner* owner,
                          const engine::Size* parentSize) {
    const std::string refusal = refusalToLoad(file);
    if (!refusal.empty()) {
        engine::logWrite(engine::LogPriority::Error, "layout", refusal);
        return nullptr;
    }
    engine::LayoutReader reader(registryWithSystemClasses());
    g_loading.push_back(file);
    engine::Node* root =
        parentSize ? reader.read(file, owner, *parentSize) : reader.read(file, owner);
    g_loading.pop_back();
    return root;
}

} // namespace

void LumoUtil::registerSystemLayoutLoaders() {
    registryWithSystemClasses();
}

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner,
                                   const engine::Size& parentSize) {
    return loadGuarded(file, owner, &parentSize);
}

engine::Node* LumoUtil::loadLayout(const std::string& file, engine::LayoutOwner* owner) {
    return loadGuarded(file, owner, nullptr);
}

// The flag has no effect. The result is false when the node has no timeline manager or the manager
// lacks the named timeline; otherwise it is whatever the manager reports for the start.
bool LumoUtil::runAnimationForSequenceName(engine::Node* node, const std::string& name, bool flag) {
    (void)flag;
    engine::TimelineManager* manager = engine::TimelineManager::of(node);
    if (!manager || !manager->hasTimeline(name))
        return false;
    return manager->runTimeline(name, 0);
}
