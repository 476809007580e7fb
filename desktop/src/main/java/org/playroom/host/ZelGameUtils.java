package org.playroom.host;

/**
 * Clock, network state and device queries.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameUtils {
    private ZelGameUtils() {}

    public static double timeFrom1970() {
        return Host.backend().utils().timeFrom1970();
    }

    public static String getLocalTimeWithDelta(int delta) {
        return Host.backend().utils().getLocalTimeWithDelta(delta);
    }

    public static String convertTimeFrom1970Time(double time) {
        return Host.backend().utils().convertTimeFrom1970Time(time);
    }

    public static int getNetworkState() {
        return Host.backend().utils().getNetworkState();
    }

    public static int getTimeZoneOffsetInSec() {
        return Host.backend().utils().getTimeZoneOffsetInSec();
    }

    public static String getTimeWithDelta(String time, int delta) {
        return Host.backend().utils().getTimeWithDelta(time, delta);
    }

    public static int getElapsedTimeInSec(String from, String to) {
        return Host.backend().utils().getElapsedTimeInSec(from, to);
    }

    public static void terminateApp() {
        Host.backend().utils().terminateApp();
    }

    public static String getAppVersion() {
        return Host.backend().utils().getAppVersion();
    }

    public static boolean sendCSEmail(String address, String subject, String body,
            boolean attachInfo) {
        return Host.backend().utils().sendCSEmail(address, subject, body, attachInfo);
    }

    public static String getDevice() {
        return Host.backend().utils().getDevice();
    }

    public static String getOSVersion() {
        return Host.backend().utils().getOSVersion();
    }

    public static String getUniqueDeviceId() {
        return Host.backend().utils().getUniqueDeviceId();
    }

    public static void openWebPage(String url) {
        Host.backend().utils().openWebPage(url);
    }

    public static boolean getIsTVMode() {
        return Host.backend().utils().getIsTVMode();
    }

    public static String getCountryCode() {
        return Host.backend().utils().getCountryCode();
    }
}
