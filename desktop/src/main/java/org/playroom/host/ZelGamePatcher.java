package org.playroom.host;

/**
 * Configuration patcher.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGamePatcher {
    private ZelGamePatcher() {}

    public static void initPatcher(String cmsId, String marketId) {
        Host.backend().patcher().initPatcher(cmsId, marketId);
    }

    public static String getListConfig() {
        return Host.backend().patcher().getListConfig();
    }

    public static String getPatchFilePath(String url) {
        return Host.backend().patcher().getPatchFilePath(url);
    }

    public static String calcMD5(String path) {
        return Host.backend().patcher().calcMD5(path);
    }

    public static void showEvents() {
        Host.backend().patcher().showEvents();
    }

    public static boolean isPatchFileExist(String path) {
        return Host.backend().patcher().isPatchFileExist(path);
    }

    public static String getTextDataFromUrl(String url) {
        return Host.backend().patcher().getTextDataFromUrl(url);
    }

    public static void setStartWithoutVersionInfo(boolean enabled) {
        Host.backend().patcher().setStartWithoutVersionInfo(enabled);
    }

    public static native String onCheckToBeUpdatedFile(String config);

    public static native void onEventPopupClosed(boolean closed);

    public static native void onPatchComplete();

    public static native void onNotiDownloadStatus(int done, int total);

    public static native void onFirstTimeAppInstall();
}
