/*
 * Turns the build's output directory into one slash-terminated root, on which the file walk, the
 * existence check and the scope that redirects the engine's shared file utilities all rest.
 */
#include "tests/resources/BuiltResources.h"

#include <algorithm>
#include <filesystem>

namespace resources_test {

namespace {

engine::FileUtils& files() {
    return engine::FileUtils::getInstance();
}

} // namespace

std::string resourceFolder() {
    std::string folder = PLAYROOM_RESOURCE_OUTPUT_DIR;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::vector<std::string> builtFiles(const std::string& suffix) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    const fs::path root(resourceFolder());
    std::error_code error;
    // A missing folder or a failed step sets the error and ends the walk without throwing, leaving
    // the list empty or partial.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        // Forward slashes on every platform, which the prefix test below relies on.
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (relative.rfind("content/", 0) == 0)
            continue;
        // The length test comes first: for "a.c" and ".ccbi", 3 - 5 would wrap around and compare
        // would throw.
        if (relative.size() >= suffix.size() &&
            relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(relative);
    }
    // Directory iteration order is unspecified.
    std::sort(found.begin(), found.end());
    return found;
}

bool fileExists(const std::string& relative) {
    std::error_code error;
    return std::filesystem::is_regular_file(resourceFolder() + relative, error);
}

// The initializers save the settings before the body overwrites them. Nested scopes must end in
// reverse order.
UseBuiltResources::UseBuiltResources(const std::vector<engine::SearchResolution>& resolutions)
    : m_root(files().getResourceRoot()), m_searchPaths(files().getSearchPaths()),
      m_resolutions(files().getSearchResolutions()) {
    files().setSearchPaths({});
    files().setSearchResolutions(resolutions);
    files().setResourceRoot(resourceFolder());
}

UseBuiltResources::~UseBuiltResources() {
    files().setResourceRoot(m_root);
    files().setSearchPaths(m_searchPaths);
    files().setSearchResolutions(m_resolutions);
}

} // namespace resources_test
