// FileUtils: where the engine finds packaged resources and where it may write.
//
// Resources live under one resource root. A relative file name is looked up, for each search
// path in order (the root alone when none is set), first in each search-resolution directory
// in order and then directly in the search path; the first existing file wins, and the scale
// of the directory it was found in is reported with it (1.0 when found directly). Absolute
// names are used as they are. Results are cached; the cache is purged whenever the root, the
// search paths or the search resolutions change, and after every write or removal.
//
// Path safety: a relative name may use "." and ".." only within itself ("a/../b" is "b"); a
// name whose ".." would climb above the directory it is looked up in is refused (logged, not
// found), so no resource name can reach outside the resource root. A name holding a NUL byte
// is refused as well (the file system would see a different name).
//
// The writable directory is where the app keeps its own files (saved pictures, thumbnails).
// Default: "playroom" under $XDG_DATA_HOME, else under ~/.local/share; created on first use.
//
// Process-wide singleton, never destroyed. Thread-safe: worker threads may look files up and
// write files.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One entry of the search-resolution list: a directory name tried under each search path,
// and the scale of the artwork it holds (2.0 for double-resolution artwork).
struct SearchResolution {
    std::string directory;
    float scale = 1.0f;

    bool operator==(const SearchResolution& o) const {
        return directory == o.directory && scale == o.scale;
    }
};

// The result of looking a name up: the full path of the file ("" when not found) and the
// scale of the search-resolution directory it was found in.
struct FileLookup {
    std::string fullPath;
    float scale = 1.0f;

    bool found() const { return !fullPath.empty(); }
};

class FileUtils {
public:
    static FileUtils& getInstance();

    // --- Resource root and search order -------------------------------------------------
    // An empty root returns to the default: $PLAYROOM_RESOURCES, else "resources" under the
    // current directory. The root is kept absolute and ends with "/".
    void setResourceRoot(const std::string& directory);
    std::string getResourceRoot() const;
    // Each entry is relative to the resource root or absolute; kept with a trailing "/".
    // Relative entries that climb above the root are refused (logged, dropped).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    void setSearchResolutions(const std::vector<SearchResolution>& resolutions);
    std::vector<SearchResolution> getSearchResolutions() const;

    // Looks `name` up without logging (see the order above).
    FileLookup lookup(const std::string& name) const;
    // The full path of the first existing file for `name`; "" (and a logged line) when none.
    std::string fullPathForFilename(const std::string& name) const;
    // The scale of the directory `name` is found in; 1.0 when found directly or not at all.
    float getScaleForFile(const std::string& name) const;
    void purgeCachedEntries();

    // --- Reading ------------------------------------------------------------------------
    // Relative names go through the search order; absolute paths are used as they are.
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // False (logged) when the file is missing or unreadable; `out` is then empty.
    bool readFile(const std::string& name, std::vector<uint8_t>& out) const;
    bool readText(const std::string& name, std::string& out) const;
    // Convenience forms: empty when the file is missing (logged) or empty.
    std::vector<uint8_t> readFile(const std::string& name) const;
    std::string readText(const std::string& name) const;
    // Size in bytes; -1 when the file does not exist.
    long long getFileSize(const std::string& name) const;

    // --- Writing (paths are used as given, normally under getWritablePath()) -------------
    // Creates the directory and its missing parents (mode 0755); true when it exists after.
    bool createDirectories(const std::string& path);
    // True when the file was removed; false (logged) when it did not exist or could not be.
    bool removeFile(const std::string& path);
    // Writes to a temporary file in the same directory, flushes it to disk and renames it
    // over `path`. On any failure (missing directory, full disk, `path` is a directory) it
    // returns false, logs, removes the temporary file and leaves an existing `path` intact.
    bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
    bool writeFileAtomically(const std::string& path, const std::string& text);

    // The writable directory, absolute, ending with "/"; created on first use. An empty
    // directory returns to the default.
    void setWritablePath(const std::string& directory);
    std::string getWritablePath() const;

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

private:
    FileUtils() = default;
    ~FileUtils() = default;

    std::string resourceRootLocked() const;
    FileLookup lookupLocked(const std::string& name, bool& refused) const;
    bool writeBytesAtomically(const std::string& path, const uint8_t* data, size_t size);

    mutable std::mutex m_mutex;
    mutable std::string m_resourceRoot; // filled from the default on first use when empty
    std::vector<std::string> m_searchPaths;
    std::vector<SearchResolution> m_searchResolutions;
    mutable std::unordered_map<std::string, FileLookup> m_cache; // found names only
    mutable std::string m_writablePath;
    mutable bool m_writablePathCreated = false;
};

} // namespace engine
