#include "desktop/runtime/MediaLoader.h"

#include "desktop/native/MediaLibrary.h"
#include "engine/base/Log.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace desktop {

namespace {
constexpr const char* kTag = "MediaLoader";
constexpr const char* kFileName = "libplayroom_media.so";

std::once_flag g_loadOnce;
std::atomic<bool> g_loaded{false};
MediaLibrary* g_library = nullptr;

// The media library's path: the folder of the object this code is in (libplayroom.so).
std::string libraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&mediaLibrary), &info) && info.dli_fname) {
        const std::string self = info.dli_fname;
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos)
            return self.substr(0, slash + 1) + kFileName;
    }
    return kFileName; // the loader's search path
}

void load() {
    const std::string path = libraryPath();
    // Kept open for the rest of the process: its objects live as long as the runtime's.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot load %s: %s", path.c_str(),
                         dlerror());
        return;
    }
    auto entry = reinterpret_cast<MediaLibraryEntry>(dlsym(handle, kMediaLibraryEntry));
    if (!entry) {
        engine::logPrint(engine::LogPriority::Error, kTag, "%s has no %s", path.c_str(),
                         kMediaLibraryEntry);
        return;
    }
    g_library = entry();
}
} // namespace

MediaLibrary* mediaLibrary() {
    std::call_once(g_loadOnce, [] {
        load();
        g_loaded = true;
    });
    return g_library;
}

bool isMediaLibraryLoaded() {
    return g_loaded.load();
}

} // namespace desktop
