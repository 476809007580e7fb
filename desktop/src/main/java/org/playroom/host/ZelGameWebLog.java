package org.playroom.host;

/**
 * Analytics events.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameWebLog {
    private ZelGameWebLog() {}

    public static void addLogArgs(String key, String value) {
        Host.backend().webLog().addLogArgs(key, value);
    }

    public static void sendLog(String event) {
        Host.backend().webLog().sendLog(event);
    }
}
