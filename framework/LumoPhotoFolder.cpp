/*
 * Turns free text into single path components and creates folders and placeholder files from them
 * through POSIX calls. safeComponent cleans both the folder name and the file stem, walking the
 * text one UTF-8 sequence at a time. uniqueFilePath does not create its folder, so makeFolder has
 * to come first. No list of used names is kept in memory; the file system alone decides what is
 * taken.
 */
#include "framework/LumoPhotoFolder.h"

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "framework/StringUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoPhotoFolder {

namespace {

constexpr const char* kTag = "LumoPhotoFolder";
constexpr char kReplacement = '_';
constexpr const char* kUnnamedFolder = "Pictures";
constexpr size_t kMaxComponentBytes = 255; // NAME_MAX of the usual file systems
constexpr int kMaxSuffix = 999;

// Characters that separate paths or that common photo-album file systems (FAT, exFAT on SD
// cards, shared storage) refuse in names.
bool isReservedAscii(unsigned char c) {
    return c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

// The length of the well-formed UTF-8 sequence starting at `s[i]` (1 to 4), or 0 when the
// bytes there are not one (stray continuation bytes, overlong forms, surrogates, beyond
// U+10FFFF, cut short).
size_t utf8SequenceLength(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    // The smallest code point that needs this length; anything below it is an overlong form. The
    // bytes e0 80 af decode to 0x2f, a hidden "/", and are refused because 0x2f is below 0x800.
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    // Well-formed but still control characters, so they count as invalid here and each of their
    // two bytes becomes "_".
    const bool c1Control = code >= 0x80 && code <= 0x9f;
    if (code < minimum || code > 0x10ffff || surrogate || c1Control)
        return 0;
    return length;
}

// `text` as one safe path component, or "" when nothing of it is left.
std::string safeComponent(const std::string& text) {
    const std::string trimmed = strutil::trim(text);
    std::string out;
    for (size_t i = 0; i < trimmed.size();) {
        const size_t length = utf8SequenceLength(trimmed, i);
        const bool keep = length > 1 || (length == 1 && !isReservedAscii(trimmed[i]));
        // An invalid byte is consumed alone and gives one "_", so decoding resumes at the very
        // next byte.
        const size_t taken = length == 0 ? 1 : length;
        // The limit counts output bytes: with 253 written, a three-byte character would make 256,
        // so the name ends at 253.
        if (out.size() + (keep ? taken : 1) > kMaxComponentBytes)
            break; // cut at a character boundary
        if (keep)
            out.append(trimmed, i, taken);
        else
            out += kReplacement;
        i += taken;
    }
    // Names made of dots can mean the folder itself or its parent, so ".." becomes "__". An empty
    // result stays empty, which lets callers apply their own fallback.
    if (out.find_first_not_of('.') == std::string::npos) // "", ".", ".." and the like
        out.assign(out.size(), kReplacement);
    return out;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withoutTrailingSlashes(std::string path) {
    // A lone "/" is kept, so the root does not become an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string safeFolderName(const std::string& albumTitle) {
    const std::string name = safeComponent(albumTitle);
    return name.empty() ? kUnnamedFolder : name;
}

std::string makeFolder(const std::string& writablePath, const std::string& albumTitle) {
    if (writablePath.empty()) {
        engine::logPrint(engine::LogPriority::Error, kTag, "no writable directory for \"%s\"",
                         albumTitle.c_str());
        return "";
    }
    const std::string folder =
        withoutTrailingSlashes(writablePath) + "/" + safeFolderName(albumTitle);
    // EEXIST is the normal case after the first save, but a plain file of that name gives it too,
    // hence the directory check below. Only the last level is created; the writable directory must
    // already exist.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot create \"%s\": %s",
                         folder.c_str(), std::strerror(errno));
        return "";
    }
    if (!isDirectory(folder)) {
        engine::logPrint(engine::LogPriority::Error, kTag, "\"%s\" exists but is not a folder",
                         folder.c_str());
        return "";
    }
    return folder;
}

std::string uniqueFilePath(const std::string& folder, const std::string& localTimeText,
                           const char* extension) {
    std::string stem = safeComponent(localTimeText);
    if (stem.empty())
        stem = engine::localDateTimeTextNow();
    const std::string prefix = withoutTrailingSlashes(folder) + "/" + stem;
    const std::string suffix = extension ? extension : "";
    for (int number = 1; number <= kMaxSuffix; ++number) {
        const std::string path =
            number == 1 ? prefix + suffix : prefix + "-" + std::to_string(number) + suffix;
        // O_EXCL makes the test and the creation one step, so two threads or processes cannot both
        // win the same name.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another suffix; other errors, such as a missing folder, would
        // most likely repeat for each candidate.
        if (errno == EEXIST)
            continue;
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot reserve \"%s\": %s", path.c_str(),
                         std::strerror(errno));
        return path;
    }
    engine::logPrint(engine::LogPriority::Error, kTag, "every name for \"%s%s\" is taken",
                     prefix.c_str(), suffix.c_str());
    return "";
}

void releaseUnusedFile(const std::string& path) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test and stays. Zero
    // size is what tells a placeholder from a written picture.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        ::unlink(path.c_str());
}

} // namespace LumoPhotoFolder
