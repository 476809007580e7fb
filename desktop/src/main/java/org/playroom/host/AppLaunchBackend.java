package org.playroom.host;

/** Finding, opening and installing other apps, behind ZelGameAppLaunch. */
public interface AppLaunchBackend {
    boolean isInstalled(String packageName, String urlScheme);

    boolean runApp(String packageName, String urlScheme);

    /** Opens the store page of {@code appId} in {@code market}. */
    boolean installApp(String market, String appId, String extra1, String extra2);

    String getProperPkgName(String packageName, String urlScheme);
}
