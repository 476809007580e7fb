package org.playroom.host.common;

/**
 * Device permission requests behind PermissionProxy. The answer goes back through
 * PermissionProxy.nativeOnRequestPermissionResult(code, granted, secondFlag) on the render
 * thread.
 */
public interface PermissionBackend {
    /** True when the request was taken (an answer will follow). */
    boolean requestPermission(int requestCode, String permission, String text, boolean flag);
}
