/*
 * Carries camera commands from C++ to static Java methods and brings the host's reports back. A
 * command goes from a CameraProxy method to its STATICCALL function, which builds a HostCall from
 * the shared binding, a method name and a JNI signature, then calls it. Reports enter through the
 * exported Java_ functions, which look up the current handler on the single CameraProxy and call
 * it directly. That handler pointer is the only state the two directions share. Method names,
 * signatures and exported function names must match the Java class, as the C++ compiler cannot
 * check them.
 */
#include "host/CameraProxy.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;
using hostdetail::HostStringArg;

namespace {

// The class path is joined from adjacent string literals and uses slashes, the form JNI class
// lookup expects; the second text is the log tag.
const HostFacadeBinding kBinding{PLAYROOM_HOST_COMMON_PACKAGE "/CameraProxy", "CameraProxy"};

// Serves the commands whose Java method takes nothing and returns nothing, which is what "()V"
// states.
void noArguments(const char* name) {
    HostCall call(kBinding, name, "()V");
    call.callVoid();
}

} // namespace

extern "C" {

void STATICCALL_CameraProxy_initCamera(float x, float y, float width, float height, bool facing) {
    // Four floats and a boolean, returning void. The order and number of arguments passed below
    // must follow this signature, because a variadic call does not check them.
    HostCall call(kBinding, "initCamera", "(FFFFZ)V");
    // Floats travel through the variadic call as doubles, which JNI expects for F arguments.
    call.callVoid(static_cast<jdouble>(x), static_cast<jdouble>(y), static_cast<jdouble>(width),
                  static_cast<jdouble>(height), static_cast<jboolean>(facing));
}

void STATICCALL_CameraProxy_startCamera() {
    noArguments("startCamera");
}
void STATICCALL_CameraProxy_endCamera() {
    noArguments("endCamera");
}
void STATICCALL_CameraProxy_switchFace() {
    noArguments("switchFace");
}

void STATICCALL_CameraProxy_capture(const char* path) {
    HostCall call(kBinding, "capture", "(Ljava/lang/String;)V");
    jstring jpath = call.string(path ? path : "");
    call.callVoid(jpath);
}

// Both pointers go to call.string() as given; the replacement of null by "" is done in capture()
// alone.
void STATICCALL_CameraProxy_registerToPhotoAlbum(const char* path, const char* albumName) {
    HostCall call(kBinding, "registerToPhotoAlbum", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jpath = call.string(path);
    jstring jalbum = call.string(albumName);
    call.callVoid(jpath, jalbum);
}

} // extern "C"

CameraProxy* CameraProxy::sharedInstance() {
    // Never destroyed: handlers unregister from it in their destructors, also during exit.
    static CameraProxy* const s_instance = new CameraProxy();
    return s_instance;
}

CameraProxyHandler::~CameraProxyHandler() {
    CameraProxy* camera = CameraProxy::sharedInstance();
    // Clears the pointer only while it is still this handler's. If scene B registers before scene
    // A is destroyed, A's destructor finds B here and leaves it in place; without the test B would
    // stop getting reports.
    if (camera->getHandler() == this)
        camera->setHandler(nullptr);
}

void CameraProxy::initCamera(const CameraProxyInitParam& param) {
    STATICCALL_CameraProxy_initCamera(param.x, param.y, param.width, param.height, param.facing);
}
void CameraProxy::startCamera() {
    STATICCALL_CameraProxy_startCamera();
}
void CameraProxy::endCamera() {
    STATICCALL_CameraProxy_endCamera();
}
void CameraProxy::switchFace() {
    STATICCALL_CameraProxy_switchFace();
}
void CameraProxy::capture(const char* path) {
    STATICCALL_CameraProxy_capture(path);
}
void CameraProxy::registerToPhotoAlbum(const char* path, const char* albumName) {
    STATICCALL_CameraProxy_registerToPhotoAlbum(path, albumName);
}

// Host callbacks: static native methods of org.playroom.host.common.CameraProxy.

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_CameraProxy_nativeNotifyOnCameraProxyState(JNIEnv*, jclass,
                                                                         jint state) {
    // The handler is looked up for each report, so a change takes effect from the next one. The
    // state is passed on without a range check.
    if (CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler())
        handler->onCameraProxyState(state);
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_CameraProxy_nativeNotifyOnCameraProxyCaptureComplete(
    JNIEnv* env, jclass, jstring text, jboolean success, jstring photoPath) {
    CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler();
    if (!handler)
        return;
    // Made only once a handler is known, so a dropped report converts no text. Both objects live
    // until the function returns, which keeps the c_str() pointers usable during the handler's
    // call; a handler that needs a text later must copy it.
    const HostStringArg first(env, text);
    const HostStringArg path(env, photoPath);
    handler->onCameraProxyCaptureComplete(first.c_str(), success != JNI_FALSE, path.c_str());
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_CameraProxy_nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(
    JNIEnv* env, jclass, jstring path, jint result) {
    CameraProxyHandler* handler = CameraProxy::sharedInstance()->getHandler();
    if (!handler)
        return;
    const HostStringArg text(env, path);
    // The result reaches the handler as the host's plain number, so it may lie outside
    // CameraProxyAlbumResult.
    handler->onCameraProxyRegisterPhotoAlbumComplete(text.c_str(), result);
}
