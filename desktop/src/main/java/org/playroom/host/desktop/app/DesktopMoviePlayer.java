package org.playroom.host.desktop.app;

import org.playroom.host.common.MoviePlayerBackend;

/**
 * The desktop's video player behind MoviePlayerProxy: every call drives the native FFmpeg
 * player of the desktop runtime, on the render thread (the native side calls the host there).
 * Reports (prepared, playing info about four times a second, complete, error, the package's
 * still picture as the screenshot) are made by the native player inside the frame and reach
 * the registered handler there. A file that cannot be opened reports an error at the next frame.
 */
final class DesktopMoviePlayer implements MoviePlayerBackend {
    @Override
    public void startMoviePlayer() {
        nativeStart();
    }

    @Override
    public void endMoviePlayer() {
        nativeEnd();
    }

    @Override
    public void setViewMode(int mode) {
        nativeSetViewMode(mode);
    }

    @Override
    public void loadMovie(String path) {
        nativeStart(); // a load without a start still has a player to report through
        nativeLoadMovie(path != null ? path : "");
    }

    @Override
    public void loadMovieNPK(String packagePath, String videoEntry, String stillEntry) {
        nativeStart();
        nativeLoadMovieNPK(packagePath != null ? packagePath : "",
                           videoEntry != null ? videoEntry : "",
                           stillEntry != null ? stillEntry : "");
    }

    @Override
    public void play() {
        nativePlay();
    }

    @Override
    public void pause() {
        nativePause();
    }

    @Override
    public void seek(int position) {
        nativeSeek(position);
    }

    private static native void nativeStart();

    private static native void nativeEnd();

    private static native void nativeSetViewMode(int mode);

    private static native boolean nativeLoadMovie(String path);

    private static native boolean nativeLoadMovieNPK(String packagePath, String videoEntry,
                                                     String stillEntry);

    private static native void nativePlay();

    private static native void nativePause();

    private static native void nativeSeek(int position);
}
