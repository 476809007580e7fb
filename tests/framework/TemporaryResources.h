// A fresh resource root for one test: FileUtils looks every resource up in a temporary
// directory (no search paths, no search resolutions) until the object ends, then the earlier
// root, search paths and resolutions come back.
#pragma once

#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/TempDirectory.h"

#include <string>
#include <vector>

namespace framework_test {

class TemporaryResources {
public:
    TemporaryResources()
        : m_root(files().getResourceRoot()), m_searchPaths(files().getSearchPaths()),
          m_resolutions(files().getSearchResolutions()) {
        files().setSearchPaths({});
        files().setSearchResolutions({});
        files().setResourceRoot(m_directory.path());
    }
    ~TemporaryResources() {
        files().setResourceRoot(m_root);
        files().setSearchPaths(m_searchPaths);
        files().setSearchResolutions(m_resolutions);
    }
    TemporaryResources(const TemporaryResources&) = delete;
    TemporaryResources& operator=(const TemporaryResources&) = delete;

    // Writes a resource (path relative to the root); later lookups see it.
    void write(const std::string& relative, const std::string& content) {
        m_directory.write(relative, content);
        files().purgeCachedEntries();
    }
    // The absolute path of a resource under the root.
    std::string fullPath(const std::string& relative) const { return m_directory / relative; }

private:
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    platform_test::TempDirectory m_directory;
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::vector<engine::SearchResolution> m_resolutions;
};

} // namespace framework_test
