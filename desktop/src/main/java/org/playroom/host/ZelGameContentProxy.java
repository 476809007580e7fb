package org.playroom.host;

/**
 * Content-package downloads. States reported through onZelGameContentProxyDownloadState: 1 in
 * progress (a = bytes received, b = total), 2 finished, 3 finished (already there), 4 ended without
 * a package, 5 network failure, 6 other failure.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameContentProxy {
    private ZelGameContentProxy() {}

    public static boolean download(String url, String checksum, boolean flag) {
        return Host.backend().contentProxy().download(url, checksum, flag);
    }

    public static void setExpectedSize(String url, long bytes) {
        Host.backend().contentProxy().setExpectedSize(url, bytes);
    }

    public static boolean cancelDownload(String url) {
        return Host.backend().contentProxy().cancelDownload(url);
    }

    public static boolean cancelAllDownloads() {
        return Host.backend().contentProxy().cancelAllDownloads();
    }

    public static boolean deleteFile(String url) {
        return Host.backend().contentProxy().deleteFile(url);
    }

    public static int getDonwloadedSize(String url) {
        return Host.backend().contentProxy().getDonwloadedSize(url);
    }

    public static String getFilePathFromUrl(String url) {
        return Host.backend().contentProxy().getFilePathFromUrl(url);
    }

    public static long getFreeSpace() {
        return Host.backend().contentProxy().getFreeSpace();
    }

    public static int getContentSize(String url) {
        return Host.backend().contentProxy().getContentSize(url);
    }

    public static void setHandlerCallbackFrequency(int frequency) {
        Host.backend().contentProxy().setHandlerCallbackFrequency(frequency);
    }

    public static boolean checkFreeSpace(long bytes) {
        return Host.backend().contentProxy().checkFreeSpace(bytes);
    }

    public static native void onZelGameContentProxyDownloadState(String url, long a, long b,
            int state);
}
