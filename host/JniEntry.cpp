// The library's load entry: the VM calls JNI_OnLoad when the host loads libplayroom.
#include "host/HostBridge.h"
#include "host/PermissionProxy.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    setHostJavaVM(vm);
    PermissionProxy::install();
    return kHostJniVersion;
}
