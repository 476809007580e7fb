package org.playroom.host.common;

import org.playroom.host.Host;

/**
 * Device permission requests.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class PermissionProxy {
    private PermissionProxy() {}

    public static boolean requestPermission(int requestCode, String permission, String text,
            boolean flag) {
        return Host.backend().permission().requestPermission(requestCode, permission, text, flag);
    }

    public static native void nativeOnRequestPermissionResult(int requestCode, boolean granted,
            boolean secondFlag);
}
