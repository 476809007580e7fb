package org.playroom.host.common;

import org.playroom.host.Host;

/**
 * The video player.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class MoviePlayerProxy {
    private MoviePlayerProxy() {}

    public static void startMoviePlayer() {
        Host.backend().moviePlayer().startMoviePlayer();
    }

    public static void endMoviePlayer() {
        Host.backend().moviePlayer().endMoviePlayer();
    }

    public static void setViewMode(int mode) {
        Host.backend().moviePlayer().setViewMode(mode);
    }

    public static void loadMovie(String path) {
        Host.backend().moviePlayer().loadMovie(path);
    }

    public static void loadMovieNPK(String packagePath, String videoEntry, String stillEntry) {
        Host.backend().moviePlayer().loadMovieNPK(packagePath, videoEntry, stillEntry);
    }

    public static void play() {
        Host.backend().moviePlayer().play();
    }

    public static void pause() {
        Host.backend().moviePlayer().pause();
    }

    public static void seek(int position) {
        Host.backend().moviePlayer().seek(position);
    }

    public static native void nativeNotifyOnPrepareComplete(boolean prepared, int position,
            int duration);

    public static native void nativeNotifyOnPlayingInfo(boolean playing, int position,
            int duration);

    public static native void nativeNotifyOnMoviePlayerComplete();

    public static native void nativeNotifyOnMoviePlayerError();

    public static native void nativeNotifyOnScreenShotReceived(byte[] jpeg);
}
