// The launcher's VM agent (libplayroom_driver_warmup.so, given to the JVM by a headless run's
// launcher as -agentpath:<agent>=<libplayroom.so>): it readies the GL driver while the VM starts.
//
// A headless run's first surface is a pbuffer of Mesa's surfaceless EGL display. Making the
// display ready loads the driver (the software rasteriser and LLVM, some 30 ms of mapping,
// relocating and setting up), and the context's first draw builds the driver's code for what it
// draws and runs the rasteriser's threads for the first time (some 15 ms more). The VM's own
// start and the app's first Java steps need none of it, so the agent, loaded before the VM
// makes its heap, has it done on a thread of its own: it loads libplayroom.so (the library the
// app loads later anyway: the VM then gets the one already loaded) and calls its entry
// playroomPrepareHeadlessDriver, which makes the engine's display and root context and draws
// with them what the first frame draws. The engine's first surface then finds all of it ready,
// or waits until it is.
//
// A VM that ends while the warm-up still runs (a bad command line, --help) waits for it in
// Agent_OnUnload: the driver must not be half loaded while the process's exit runs the
// libraries' destructors. The agent's own failures are silent: the app meets them again.
#include <jni.h>

#include <dlfcn.h>

#include <string>
#include <thread>

namespace {

std::thread g_warmUp;

void warmUpDriver(const std::string& library) {
    // Lazy binding and local symbols, as the VM loads a native library: its later load of the
    // same file then finds this one.
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return;
    using Entry = void (*)();
    if (auto prepare = reinterpret_cast<Entry>(dlsym(handle, "playroomPrepareHeadlessDriver")))
        prepare();
    // Never closed: the app's own load of the library keeps it for the run.
}

} // namespace

extern "C" JNIEXPORT jint JNICALL Agent_OnLoad(JavaVM*, char* options, void*) {
    if (options && *options)
        g_warmUp = std::thread(warmUpDriver, std::string(options));
    return JNI_OK;
}

extern "C" JNIEXPORT void JNICALL Agent_OnUnload(JavaVM*) {
    if (g_warmUp.joinable())
        g_warmUp.join();
}
