package org.playroom.host.common;

import org.playroom.host.Host;

/**
 * The camera and the photo album.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class CameraProxy {
    private CameraProxy() {}

    public static void initCamera(float x, float y, float width, float height, boolean facing) {
        Host.backend().camera().initCamera(x, y, width, height, facing);
    }

    public static void startCamera() {
        Host.backend().camera().startCamera();
    }

    public static void endCamera() {
        Host.backend().camera().endCamera();
    }

    public static void switchFace() {
        Host.backend().camera().switchFace();
    }

    public static void capture(String path) {
        Host.backend().camera().capture(path);
    }

    public static void registerToPhotoAlbum(String path, String albumName) {
        Host.backend().camera().registerToPhotoAlbum(path, albumName);
    }

    public static native void nativeNotifyOnCameraProxyState(int state);

    public static native void nativeNotifyOnCameraProxyCaptureComplete(String text, boolean success,
            String photoPath);

    public static native void nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(String path,
            int result);
}
