package org.playroom.host;

/**
 * Local notifications (reminders).
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameLocalPush {
    private ZelGameLocalPush() {}

    public static void addLocalPush(String key, String fireTime, String message, int extraNumber,
            String extraText) {
        Host.backend().localPush().addLocalPush(key, fireTime, message, extraNumber, extraText);
    }

    public static void removeLocalPush(String key) {
        Host.backend().localPush().removeLocalPush(key);
    }

    public static void removeAllLocalPushes() {
        Host.backend().localPush().removeAllLocalPushes();
    }
}
