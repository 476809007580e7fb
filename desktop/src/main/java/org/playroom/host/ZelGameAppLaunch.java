package org.playroom.host;

/**
 * Finding, opening and installing other apps.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameAppLaunch {
    private ZelGameAppLaunch() {}

    public static boolean isInstalled(String packageName, String urlScheme) {
        return Host.backend().appLaunch().isInstalled(packageName, urlScheme);
    }

    public static boolean runApp(String packageName, String urlScheme) {
        return Host.backend().appLaunch().runApp(packageName, urlScheme);
    }

    public static boolean installApp(String market, String appId, String extra1, String extra2) {
        return Host.backend().appLaunch().installApp(market, appId, extra1, extra2);
    }

    public static String getProperPkgName(String packageName, String urlScheme) {
        return Host.backend().appLaunch().getProperPkgName(packageName, urlScheme);
    }
}
