package org.playroom.host.desktop.app;

import org.playroom.host.desktop.CameraDevice;

/**
 * The desktop's camera behind CameraProxy: every call drives the native DesktopCamera of the
 * runtime on the render thread (desktop/runtime/DesktopCamera.h): the synthetic camera, a
 * picture file or a video device, the preview drawn under the scene, photos written as JPEG
 * files on a worker. Its reports (state 5, the capture's result) are made by the native side
 * at the start of a frame and reach CameraProxy's handler there.
 */
final class DesktopCamera implements CameraDevice {
    /** How captures end: a photo, a failure, or no answer after state 5 (--camera-capture). */
    enum Outcome {
        PHOTO("photo"),
        FAIL("fail"),
        NEVER("never");

        final String word;

        Outcome(String word) { this.word = word; }

        static Outcome parse(String text) {
            for (Outcome outcome : values()) {
                if (outcome.word.equals(text)) {
                    return outcome;
                }
            }
            throw new IllegalArgumentException("a capture ends in photo, fail or never: " + text);
        }
    }

    /** Sets the camera up before its first call (the app's options, in a window or not). */
    static void configure(AppOptions options, boolean window) {
        nativeConfigure(options.camera(), window, options.photoWidth(), options.photoHeight(),
                        options.captureOutcome().ordinal());
    }

    static void setCaptureOutcome(Outcome outcome) { nativeSetCaptureOutcome(outcome.ordinal()); }

    @Override
    public void initCamera(float x, float y, float width, float height, boolean facing) {
        nativeInitCamera(x, y, width, height, facing);
    }

    @Override
    public void startCamera() {
        nativeStartCamera();
    }

    @Override
    public void endCamera() {
        nativeEndCamera();
    }

    @Override
    public void switchFace() {
        nativeSwitchFace();
    }

    @Override
    public void capture(String path) {
        nativeCapture(path != null ? path : "");
    }

    private static native void nativeConfigure(String camera, boolean window, int photoWidth,
                                               int photoHeight, int outcome);

    private static native void nativeSetCaptureOutcome(int outcome);

    private static native void nativeInitCamera(float x, float y, float width, float height,
                                                boolean facing);

    private static native void nativeStartCamera();

    private static native void nativeEndCamera();

    private static native void nativeSwitchFace();

    private static native void nativeCapture(String path);
}
