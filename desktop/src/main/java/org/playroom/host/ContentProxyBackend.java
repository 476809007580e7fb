package org.playroom.host;

/**
 * The content-package download service behind ZelGameContentProxy. Download progress and ends
 * are reported through ZelGameContentProxy.onZelGameContentProxyDownloadState on the render
 * thread (states 1 to 6, see ZelGameContentProxy).
 */
public interface ContentProxyBackend {
    /** Starts fetching {@code url}; true when the download was accepted. */
    boolean download(String url, String checksum, boolean flag);

    /**
     * The size the next download of {@code url} must have: a body that runs past it ends that
     * download with state 6, and nothing of it is kept. 0 or less: no limit.
     */
    void setExpectedSize(String url, long bytes);

    boolean cancelDownload(String url);

    boolean cancelAllDownloads();

    boolean deleteFile(String url);

    /** Bytes of the package on the device (the historical spelling is part of the binding). */
    int getDonwloadedSize(String url);

    String getFilePathFromUrl(String url);

    long getFreeSpace();

    int getContentSize(String url);

    void setHandlerCallbackFrequency(int frequency);

    boolean checkFreeSpace(long bytes);
}
