/*
 * Finds files by name through a resource root, ordered search paths and resolution directories,
 * and reads or replaces files on disk. Reading first looks the name up and then opens the full
 * path found; writing uses the path as given and does not search. The root, search order, lookup
 * cache and writable path share one mutex, which callers of the methods ending in Locked must
 * already hold. Hits are cached, so changing the search setup, or writing or removing a file here,
 * clears the cache. Files changed by other means can leave stale hits until it is purged.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/base/detail/WriteAll.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* kTag = "engine";

// An empty path stays empty, because adding a slash would turn "the root itself" into "/", the top
// of the file system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    // getcwd reports ERANGE when the buffer is too small, so the buffer doubles and the call is
    // repeated; another error, such as a deleted working directory, ends in "/".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// A relative path is tied to the working directory at the time of the call, so a later chdir does
// not move it. Components such as ".." are kept as they are.
std::string makeAbsolute(const std::string& path) {
    if (FileUtils::isAbsolutePath(path))
        return path;
    return withTrailingSlash(currentDirectory()) + path;
}

// Resolves "." and ".." inside a relative name and drops empty components. False when a
// ".." would climb above the name's starting directory.
bool normalizeRelative(const std::string& name, std::string& out) {
    if (name.find('\0') != std::string::npos) // the system calls would see another name
        return false;
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is inclusive so that an empty last component, as in "a/", also passes through the
    // loop and is dropped. "a/./b/../c.png" collects a and b, removes b at "..", and gives
    // "a/c.png"; "a/../../b" meets its second ".." with nothing left to remove and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out.clear();
    for (const std::string& part : parts) {
        if (!out.empty())
            out += '/';
        out += part;
    }
    return true;
}

// True for whatever exists and is not a directory, so a device or a pipe passes as well. stat
// follows symbolic links, so a link counts as what it points to.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An unset and an empty variable are treated alike: both select "resources/" below the working
// directory.
std::string defaultResourceRoot() {
    const char* fromEnvironment = std::getenv("PLAYROOM_RESOURCES");
    if (fromEnvironment && *fromEnvironment)
        return withTrailingSlash(makeAbsolute(fromEnvironment));
    return withTrailingSlash(currentDirectory()) + "resources/";
}

// HOME comes first, then the user's entry in the password database, and "/tmp" if neither gives a
// directory.
std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    struct passwd entry;
    struct passwd* result = nullptr;
    // getpwuid_r places the strings of the entry in this buffer, so pw_dir is valid only while the
    // buffer lives; the return copies it into a string in time.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir)
        return result->pw_dir;
    return "/tmp";
}

std::string defaultWritablePath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG variables and are ignored.
    if (dataHome && FileUtils::isAbsolutePath(dataHome))
        return withTrailingSlash(dataHome) + "playroom/";
    return withTrailingSlash(homeDirectory()) + ".local/share/playroom/";
}

using detail::writeAll;

// Walks the path one slash at a time and creates each missing prefix: "/a/b" tries "/a" and then
// "/a/b". Directories made before a failure are left in place.
bool makeDirectories(const std::string& path) {
    ENGINE_FAIL_IF(path.empty(), false, "createDirectories with an empty path");
    size_t position = 0;
    while (position != std::string::npos) {
        // Searching from position + 1 skips a leading slash, so the first prefix of an absolute
        // path is "/a" and not an empty text.
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty() || isDirectory(prefix))
            continue;
        // EEXIST is tolerated because another thread or process may create the directory between
        // the test and mkdir. It also occurs when a plain file has that name, which the final
        // check catches.
        ENGINE_FAIL_IF(::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST, false,
                       "cannot create directory \"%s\": %s", prefix.c_str(), std::strerror(errno));
    }
    ENGINE_FAIL_IF(!isDirectory(path), false, "\"%s\" exists but is not a directory", path.c_str());
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* const s_instance = new FileUtils(); // never destroyed, like the process
    return *s_instance;
}

// --- Resource root and search order ---------------------------------------------------------

std::string FileUtils::resourceRootLocked() const {
    // Empty means "not chosen yet", as a stored root ends in a slash. The default is worked out on
    // first use and then kept, so later changes to the environment or working directory have no
    // effect until setResourceRoot is called with an empty text.
    if (m_resourceRoot.empty())
        m_resourceRoot = defaultResourceRoot();
    return m_resourceRoot;
}

void FileUtils::setResourceRoot(const std::string& directory) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resourceRoot = directory.empty() ? std::string() : withTrailingSlash(makeAbsolute(directory));
    // Cached entries hold full paths below the old root, so they must go in the same locked step.
    m_cache.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return resourceRootLocked();
}

// Replaces the whole list, leaving out refused entries while keeping the order of the rest.
// Relative paths are stored without the root and joined to it at lookup, so they follow a later
// change of root; absolute paths are only given a trailing slash.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> accepted;
    for (const std::string& path : paths) {
        if (isAbsolutePath(path)) {
            accepted.push_back(withTrailingSlash(path));
            continue;
        }
        std::string normalized;
        if (!normalizeRelative(path, normalized)) {
            logPrint(LogPriority::Error, kTag,
                     "search path \"%s\" refused: it climbs above the resource root", path.c_str());
            continue;
        }
        accepted.push_back(withTrailingSlash(normalized)); // "" stands for the root itself
    }
    // The new list is built before the lock is taken, so lookups wait only for the swap and the
    // clearing of the cache.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths = std::move(accepted);
    m_cache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::vector<std::string> paths = getSearchPaths();
    if (front)
        paths.insert(paths.begin(), path);
    else
        paths.push_back(path);
    // Going through setSearchPaths gives the new path the same checks and clears the cache. Stored
    // entries pass through unchanged, being normalised already.
    setSearchPaths(paths);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::setSearchResolutions(const std::vector<SearchResolution>& resolutions) {
    std::vector<SearchResolution> accepted;
    for (const SearchResolution& resolution : resolutions) {
        std::string normalized;
        // An absolute directory is refused because the lookup appends it to a search path.
        if (isAbsolutePath(resolution.directory) ||
            !normalizeRelative(resolution.directory, normalized)) {
            logPrint(LogPriority::Error, kTag,
                     "search resolution \"%s\" refused: it must be a directory below each "
                     "search path",
                     resolution.directory.c_str());
            continue;
        }
        accepted.push_back({withTrailingSlash(normalized), resolution.scale});
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchResolutions = std::move(accepted);
    m_cache.clear();
}

std::vector<SearchResolution> FileUtils::getSearchResolutions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchResolutions;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cache.clear();
}

// Resolves a name with the mutex held. The refused flag separates a name that climbs too high from
// one that is merely not found, so that the caller can log them differently. Absolute names bypass
// the search order and the cache and get scale 1.
FileLookup FileUtils::lookupLocked(const std::string& name, bool& refused) const {
    refused = false;
    if (name.empty())
        return {};
    if (isAbsolutePath(name))
        return isRegularFile(name) ? FileLookup{name, 1.0f} : FileLookup{};

    std::string normalized;
    if (!normalizeRelative(name, normalized)) {
        refused = true;
        return {};
    }
    if (normalized.empty()) // "." or "a/..": a directory, not a file
        return {};
    // The normalised name is the key, so "a/./b.png" and "a/b.png" share one entry.
    const auto cached = m_cache.find(normalized);
    if (cached != m_cache.end())
        return cached->second;

    const std::string root = resourceRootLocked();
    // With no search paths set, one empty path makes the loop search the root itself.
    static const std::vector<std::string> s_rootOnly{""};
    const std::vector<std::string>& paths = m_searchPaths.empty() ? s_rootOnly : m_searchPaths;
    // Search paths outrank resolutions. With root "/r/", paths "hd/" and "" and resolution "2x/",
    // "a.png" is tried as "/r/hd/2x/a.png", "/r/hd/a.png", "/r/2x/a.png" and "/r/a.png", and the
    // first that exists wins.
    for (const std::string& path : paths) {
        const std::string base = isAbsolutePath(path) ? path : root + path;
        FileLookup result;
        for (const SearchResolution& resolution : m_searchResolutions) {
            const std::string candidate = base + resolution.directory + normalized;
            if (isRegularFile(candidate)) {
                result = {candidate, resolution.scale};
                break;
            }
        }
        if (!result.found() && isRegularFile(base + normalized))
            result = {base + normalized, 1.0f};
        if (result.found()) {
            // Only hits are stored, so a file that appears after a failed lookup is found on the
            // next try.
            m_cache[normalized] = result;
            return result;
        }
    }
    return {};
}

FileLookup FileUtils::lookup(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool refused = false;
    return lookupLocked(name, refused);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    bool refused = false;
    FileLookup result;
    {
        // The lock covers only the lookup, so other threads are not held up while a message is
        // logged.
        std::lock_guard<std::mutex> lock(m_mutex);
        result = lookupLocked(name, refused);
    }
    if (refused)
        logPrint(LogPriority::Error, kTag,
                 "file name \"%s\" refused: \"..\" would climb above the resource directory",
                 name.c_str());
    else if (!result.found())
        logPrint(LogPriority::Debug, kTag, "file \"%s\" not found in the search paths",
                 name.c_str());
    return result.fullPath;
}

// The scale is that of the resolution directory where the file was found, or 1 when it was found
// directly in a search path.
float FileUtils::getScaleForFile(const std::string& name) const {
    return lookup(name).scale;
}

// --- Reading --------------------------------------------------------------------------------

bool FileUtils::isFileExist(const std::string& name) const {
    return lookup(name).found();
}

// Relative names are tried below each search path, or below the root when none are set. Resolution
// directories and the cache play no part here.
bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return isDirectory(path);
    std::string normalized;
    if (!normalizeRelative(path, normalized))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string root = resourceRootLocked();
    if (m_searchPaths.empty())
        return isDirectory(root + normalized);
    for (const std::string& searchPath : m_searchPaths) {
        const std::string base = isAbsolutePath(searchPath) ? searchPath : root + searchPath;
        if (isDirectory(base + normalized))
            return true;
    }
    return false;
}

// Returns true for an empty file as well, with no bytes. On failure the output is empty, so a
// caller never sees part of a file or its own earlier content.
bool FileUtils::readFile(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ENGINE_FAIL_IF(fd < 0, false, "cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
    struct stat info;
    // The size is only a hint that saves reallocations; the loop reads until the end is reported,
    // whatever fstat said.
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        out.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            // A signal arrived before any data was read, so the read is simply repeated.
            if (errno == EINTR)
                continue;
            // Saved at once, because close may overwrite errno before the message is built.
            const int error = errno;
            ::close(fd);
            out.clear();
            ENGINE_FAIL_IF(true, false, "cannot read \"%s\": %s", path.c_str(),
                           std::strerror(error));
        }
        out.insert(out.end(), buffer, buffer + count);
    }
    ::close(fd);
    return true;
}

bool FileUtils::readText(const std::string& name, std::string& out) const {
    std::vector<uint8_t> bytes;
    const bool ok = readFile(name, bytes);
    out.assign(bytes.begin(), bytes.end());
    return ok;
}

// An empty result can mean an empty file or a failed read; the overload that returns bool tells
// them apart.
std::vector<uint8_t> FileUtils::readFile(const std::string& name) const {
    std::vector<uint8_t> bytes;
    readFile(name, bytes);
    return bytes;
}

std::string FileUtils::readText(const std::string& name) const {
    std::string text;
    readText(name, text);
    return text;
}

// Gives -1 when the name is not found or stat fails, which keeps 0 for a file that is really
// empty.
long long FileUtils::getFileSize(const std::string& name) const {
    const FileLookup found = lookup(name);
    struct stat info;
    if (!found.found() || stat(found.fullPath.c_str(), &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size);
}

// --- Writing --------------------------------------------------------------------------------

bool FileUtils::createDirectories(const std::string& path) {
    return makeDirectories(path);
}

bool FileUtils::removeFile(const std::string& path) {
    const bool removed = ::unlink(path.c_str()) == 0;
    // Taken before the cache is purged, since later calls may change errno.
    const int error = errno;
    purgeCachedEntries();
    if (!removed)
        logPrint(LogPriority::Debug, kTag, "cannot remove \"%s\": %s", path.c_str(),
                 std::strerror(error));
    return removed;
}

// Writes a temporary file, flushes it and renames it over the target, so a reader opening the path
// gets either the old or the new content, never a mixture. Each step runs only if the ones before
// it succeeded.
bool FileUtils::writeBytesAtomically(const std::string& path, const uint8_t* data, size_t size) {
    ENGINE_FAIL_IF(path.empty() || path.back() == '/', false,
                   "cannot write \"%s\": not a file path", path.c_str());
    // The directory is "." for "x", "/" for "/x" and "/a" for "/a/x"; the slash at index 0 is a
    // special case because cutting there would leave an empty text.
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    // The temporary file sits next to the target so that the rename stays on one file system.
    std::string temporary = withTrailingSlash(directory) + "." + base + ".tmp-XXXXXX";
    // mkostemp replaces the X characters in place, so afterwards the string holds the real name
    // needed for the rename or the clean-up.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    ENGINE_FAIL_IF(fd < 0, false, "cannot write \"%s\": no temporary file in \"%s\": %s",
                   path.c_str(), directory.c_str(), std::strerror(errno));

    struct stat existing;
    // mkostemp creates a file that only its owner can read and write, so the mode must be set
    // explicitly: that of the existing file, or 0644 for a new one.
    const mode_t mode = (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
                            ? (existing.st_mode & 07777)
                            : 0644;
    bool ok = writeAll(fd, data, size);
    int error = errno;
    if (ok) {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
        error = errno;
    }
    // Closing can report a late write error, which also cancels the rename. An earlier error is
    // kept, as it is the real cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        ENGINE_FAIL_IF(true, false, "cannot write \"%s\": %s (the old file is kept)", path.c_str(),
                       std::strerror(error));
    }
    // Makes the rename itself durable.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to open the directory is ignored: the new file is already in place, and only the
    // flush of its directory entry is skipped.
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    // A new file may now come earlier in the search order than a cached hit, so old results cannot
    // be kept.
    purgeCachedEntries();
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeBytesAtomically(path, bytes.data(), bytes.size());
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& text) {
    return writeBytesAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void FileUtils::setWritablePath(const std::string& directory) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = directory.empty() ? std::string() : withTrailingSlash(makeAbsolute(directory));
    // Resetting the flag makes the next getWritablePath create the new directory; nothing is
    // created here.
    m_writablePathCreated = false;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_writablePath.empty())
        m_writablePath = defaultWritablePath();
    // Created under the lock, so that no caller sees the path before the directory exists.
    if (!m_writablePathCreated) {
        // After a failure the flag stays false, so the next call tries again. The path is returned
        // either way, and a caller learns of the problem from the log or a failed write.
        m_writablePathCreated = makeDirectories(m_writablePath);
        if (!m_writablePathCreated)
            logPrint(LogPriority::Error, kTag, "the writable directory \"%s\" cannot be created",
                     m_writablePath.c_str());
    }
    return m_writablePath;
}

} // namespace engine
