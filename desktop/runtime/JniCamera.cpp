// The JNI entries of org.playroom.host.desktop.app.DesktopCamera, the host's camera behind
// CameraProxy: each forwards to the runtime's DesktopCamera. All are called on the render
// thread.
#include "desktop/runtime/DesktopRuntime.h"
#include "host/detail/HostText.h"

#include <jni.h>

#include <string>

using desktop::DesktopRuntime;

namespace {

std::string text(JNIEnv* env, jstring string) {
    return string ? hostdetail::readHostString(env, string) : std::string();
}

desktop::DesktopCamera& camera() {
    return DesktopRuntime::instance().camera();
}

} // namespace

extern "C" {

// Before the first camera call: which camera, in a window or not, the photo size (0 x 0: the
// camera's own), and how captures end (a CaptureOutcome).
JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeConfigure(
    JNIEnv* env, jclass, jstring source, jboolean window, jint photoWidth, jint photoHeight,
    jint outcome) {
    desktop::CameraSettings settings;
    settings.camera = text(env, source);
    settings.window = window;
    settings.photoWidth = photoWidth > 0 && photoHeight > 0 ? photoWidth : 0;
    settings.photoHeight = photoWidth > 0 && photoHeight > 0 ? photoHeight : 0;
    if (outcome >= 0 && outcome <= 2)
        settings.capture = static_cast<desktop::CaptureOutcome>(outcome);
    DesktopRuntime::instance().configureCamera(settings);
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeSetCaptureOutcome(
    JNIEnv*, jclass, jint outcome) {
    if (outcome >= 0 && outcome <= 2)
        camera().setCaptureOutcome(static_cast<desktop::CaptureOutcome>(outcome));
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeInitCamera(
    JNIEnv*, jclass, jfloat x, jfloat y, jfloat width, jfloat height, jboolean facing) {
    camera().initCamera(x, y, width, height, facing);
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeStartCamera(JNIEnv*,
                                                                                          jclass) {
    camera().startCamera();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeEndCamera(JNIEnv*,
                                                                                        jclass) {
    camera().endCamera();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopCamera_nativeSwitchFace(JNIEnv*,
                                                                                         jclass) {
    camera().switchFace();
}

JNIEXPORT void JNICALL
Java_org_playroom_host_desktop_app_DesktopCamera_nativeCapture(JNIEnv* env, jclass, jstring path) {
    camera().capture(text(env, path));
}

} // extern "C"
