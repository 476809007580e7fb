// PermissionProxy: carries the engine's permission requests (engine/permission) to the host
// and the host's answers back. install() makes it the engine's permission sender; JNI_OnLoad
// calls it. Host class org.playroom.host.common.PermissionProxy: requestPermission(int code,
// String permission, String text, boolean flag) -> boolean (true when the host took the
// request), and the callback nativeOnRequestPermissionResult(int code, boolean granted,
// boolean secondFlag). Render thread.
#pragma once

class PermissionProxy {
public:
    static void install();
};

// The host call, exported under its plain name; false when the bridge failed or the host
// refused the request.
extern "C" bool requestPermissionJNI(int requestCode, const char* permission, const char* text,
                                     bool flag);
