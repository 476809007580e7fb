// The build's resource folder as the tests of the resource pipeline see it: the folder
// itself, a walk over its files, and a scope in which the engine's file utilities look
// resources up there (no search paths; the search resolutions the test chooses).
#pragma once

#include "engine/platform/FileUtils.h"

#include <string>
#include <vector>

namespace resources_test {

// The build's resource folder (PLAYROOM_RESOURCE_OUTPUT_DIR), ending with "/".
std::string resourceFolder();

// The paths, relative to the resource folder and sorted, of every file under it whose name
// ends with `suffix` (".ccbi"), leaving out the content server's folder "content/".
std::vector<std::string> builtFiles(const std::string& suffix);

bool fileExists(const std::string& relative);

// The resource root is the resource folder while the object lives; the earlier root, search
// paths and resolutions come back when it ends.
class UseBuiltResources {
public:
    explicit UseBuiltResources(const std::vector<engine::SearchResolution>& resolutions = {});
    ~UseBuiltResources();
    UseBuiltResources(const UseBuiltResources&) = delete;
    UseBuiltResources& operator=(const UseBuiltResources&) = delete;

private:
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::vector<engine::SearchResolution> m_resolutions;
};

} // namespace resources_test
