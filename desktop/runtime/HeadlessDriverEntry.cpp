// libplayroom's entry for the launcher's VM agent (desktop/launcher/DriverWarmUp.cpp): a plain C
// function the agent finds with dlsym after loading the library itself, and calls on a thread
// of its own while the VM starts. The VM loads the same library again later, as every run does,
// and gets the one already there.
#include "desktop/runtime/DesktopRuntime.h"

#include <jni.h>

extern "C" JNIEXPORT void playroomPrepareHeadlessDriver() {
    desktop::DesktopRuntime::prepareHeadlessDriver();
}
