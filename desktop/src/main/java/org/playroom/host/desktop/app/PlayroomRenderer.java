package org.playroom.host.desktop.app;

/**
 * The renderer class of the desktop app: the native entries of libplayroom's desktop runtime.
 * Every method is called on the render thread, the thread that created the surface.
 *
 * <p>Positions are design points of the running scene (origin bottom-left). Touch phases:
 * 0 began, 1 moved, 2 ended, 3 cancelled. {@link #nativePumpEvents} answers the bits
 * {@link #EVENT_QUIT}, {@link #EVENT_BACKGROUND}, {@link #EVENT_FOREGROUND},
 * {@link #EVENT_RESIZED}.
 */
public final class PlayroomRenderer {
    public static final int SURFACE_NONE = 0;
    public static final int SURFACE_WINDOW = 1;
    public static final int SURFACE_HEADLESS = 2;

    public static final int EVENT_QUIT = 1;
    public static final int EVENT_BACKGROUND = 2;
    public static final int EVENT_FOREGROUND = 4;
    public static final int EVENT_RESIZED = 8;

    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private PlayroomRenderer() {}

    /**
     * Makes the drawing surface: a window when {@code headless} is false and a display is
     * there, else an offscreen one with virtual time. Resource folders are separated by
     * newlines, the first is the root. A dpi of 0 takes the display's (160 headless).
     */
    public static native int nativeCreateSurface(boolean headless, int width, int height,
                                                 String title, String resources, float dpi,
                                                 String language);

    /** The drawable's size in pixels: {width, height}. */
    public static native int[] nativeSurfaceSize();

    /** Before the first nativeInit: the desktop test app instead of the app's own. */
    public static native void nativeUseTestScene(boolean testScene);

    /** Before the first nativeInit: the engine's writable folder (the settings' data folder). */
    public static native void nativeSetWritablePath(String directory);

    /** What the app runs on: "name version" lines (GL renderer, GL, FFmpeg, SDL...). */
    public static native String nativeVersions();

    /** The console shows native lines of at least `minimum`, or of a listed tag's own level. */
    public static native void nativeSetLogFilter(int minimum, String[] tags, int[] priorities);

    /** First call: makes the application and starts it; later calls restore drawing state. */
    public static native void nativeInit(int width, int height, String environment);

    public static native int nativePumpEvents();

    /** One frame; false once the app has ended (its last scene closed). */
    public static native boolean nativeFrame();

    public static native void nativeEnterBackground();

    public static native void nativeEnterForeground();

    public static native void nativeTouch(int phase, int id, float x, float y);

    public static native boolean nativeBackKey();

    /** The engine clock's seconds since 1970. */
    public static native double nativeClockNow();

    /** The next frame writes a PNG of what it drew to {@code path}. */
    public static native void nativeRequestShot(String path);

    /** -1: none requested since; 0: failed; 1: written. */
    public static native int nativeShotResult();

    public static native String nativeRunningSceneClass();

    /** {centre x, centre y, x, y, width, height} of the node's visible part, or null. */
    public static native float[] nativeFindNode(String name);

    public static native void nativeShowDialog(int sequence, String title, String message,
                                               String[] buttons);

    public static native void nativeHideDialog();

    public static native int nativeDialogSequence();

    /** {sequence, button} of a dialog answered by touch since the last call, or null. */
    public static native int[] nativeTakeDialogAnswer();

    /** The centre of button {@code index} of the dialog on show, or null. */
    public static native float[] nativeDialogButton(int index);

    public static native void nativeShowToast(String text, double seconds);

    /** Paths of the effects played so far (the recording audio backend; headless). */
    public static native String[] nativePlayedSounds();

    /** Writes a text property through the bridge (ZelGameProperty). */
    public static native void nativeSetProperty(String key, String value);

    public static native String nativeGetProperty(String key);

    public static native void nativeShutdown();
}
