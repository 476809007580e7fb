/*
 * Keeps a table from class name to shared node loader, and one process-wide instance of it, made
 * on first use and filled with the engine's loaders.
 */
#include "engine/layout/LayoutLoaderRegistry.h"

#include "engine/base/Log.h"
#include "engine/layout/EngineLayoutLoaders.h"

#include <algorithm>

namespace engine {

namespace {

std::unique_ptr<LayoutLoaderRegistry>& sharedSlot() {
    static std::unique_ptr<LayoutLoaderRegistry> g_registry;
    return g_registry;
}

} // namespace

LayoutLoaderRegistry& LayoutLoaderRegistry::shared() {
    std::unique_ptr<LayoutLoaderRegistry>& slot = sharedSlot();
    if (!slot) {
        // The slot is filled before the engine's loaders are registered, so a call to shared()
        // made during registration gets this same registry instead of starting another.
        slot = std::make_unique<LayoutLoaderRegistry>();
        registerEngineLoaders(*slot);
    }
    return *slot;
}

void LayoutLoaderRegistry::purgeShared() {
    // References obtained from an earlier shared() dangle after this; resetting an empty slot does
    // nothing.
    sharedSlot().reset();
}

bool LayoutLoaderRegistry::registerLoader(const std::string& className,
                                          std::shared_ptr<const LayoutNodeLoader> loader) {
    ENGINE_FAIL_IF(className.empty(), false, "layout loaders: a loader needs a class name");
    ENGINE_FAIL_IF(!loader, false, "layout loaders: the loader for '%s' is null",
                   className.c_str());
    m_loaders[className] = std::move(loader);
    return true;
}

bool LayoutLoaderRegistry::unregisterLoader(const std::string& className) {
    return m_loaders.erase(className) > 0;
}

std::shared_ptr<const LayoutNodeLoader>
LayoutLoaderRegistry::find(std::string_view className) const {
    const auto found = m_loaders.find(std::string(className));
    return found == m_loaders.end() ? nullptr : found->second;
}

// The pointer lasts only while the registry or another owner keeps the loader; replacing or
// unregistering the class can end it.
const LayoutNodeLoader* LayoutLoaderRegistry::findRaw(std::string_view className) const {
    const auto found = m_loaders.find(std::string(className));
    return found == m_loaders.end() ? nullptr : found->second.get();
}

std::vector<std::string> LayoutLoaderRegistry::classNames() const {
    std::vector<std::string> names;
    names.reserve(m_loaders.size());
    for (const auto& entry : m_loaders)
        names.push_back(entry.first);
    // The hash map has no useful order, so the names are sorted.
    std::sort(names.begin(), names.end());
    return names;
}

void LayoutLoaderRegistry::purge() {
    m_loaders.clear();
}

} // namespace engine
