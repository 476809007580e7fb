/*
 * Links the engine's permission code with the host in both directions. Once install() has run,
 * each engine request becomes one host call, and the host's answer enters later through the native
 * callback, which hands it to the engine. No request is remembered here: the request code goes out
 * with the question and comes back with the answer.
 */
#include "host/PermissionProxy.h"

#include "engine/permission/Permission.h"
#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_COMMON_PACKAGE "/PermissionProxy",
                                 "PermissionProxy"};

} // namespace

extern "C" bool requestPermissionJNI(int requestCode, const char* permission, const char* text,
                                     bool flag) {
    HostCall call(kBinding, "requestPermission", "(ILjava/lang/String;Ljava/lang/String;Z)Z");
    jstring jpermission = call.string(permission);
    jstring jtext = call.string(text);
    // The result tells whether the request was taken, not whether the permission was granted; that
    // arrives through the callback.
    return call.callBool(false, static_cast<jint>(requestCode), jpermission, jtext,
                         static_cast<jboolean>(flag));
}

void PermissionProxy::install() {
    // The lambda captures nothing, so it depends on no object's lifetime.
    engine::setPermissionSender(
        [](const engine::RequestPermissionInfo& info, const std::string& permission) {
            return requestPermissionJNI(info.requestCode, permission.c_str(), info.text.c_str(),
                                        info.flag);
        });
}

// nativeOnRequestPermissionResult(int code, boolean granted, boolean secondFlag)
extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_PermissionProxy_nativeOnRequestPermissionResult(JNIEnv*, jclass,
                                                                              jint requestCode,
                                                                              jboolean granted,
                                                                              jboolean secondFlag) {
    engine::deliverPermissionResult(requestCode, granted != JNI_FALSE, secondFlag != JNI_FALSE);
}
