package org.playroom.host;

/**
 * Persistent key-value store: every flag, counter and recorded checksum the app keeps.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameProperty {
    private ZelGameProperty() {}

    public static void setBool(String key, boolean value) {
        Host.backend().property().setBool(key, value);
    }

    public static void setString(String key, String value) {
        Host.backend().property().setString(key, value);
    }

    public static void setInt(String key, int value) {
        Host.backend().property().setInt(key, value);
    }

    public static void setDouble(String key, double value) {
        Host.backend().property().setDouble(key, value);
    }

    public static boolean getBool(String key, boolean defaultValue) {
        return Host.backend().property().getBool(key, defaultValue);
    }

    public static String getString(String key, String defaultValue) {
        return Host.backend().property().getString(key, defaultValue);
    }

    public static int getInt(String key, int defaultValue) {
        return Host.backend().property().getInt(key, defaultValue);
    }

    public static double getDouble(String key, double defaultValue) {
        return Host.backend().property().getDouble(key, defaultValue);
    }
}
