package org.playroom.host;

/**
 * The configuration patcher behind ZelGamePatcher. A run started by initPatcher reports through
 * ZelGamePatcher's native callbacks: onCheckToBeUpdatedFile, onNotiDownloadStatus,
 * onPatchComplete, later onEventPopupClosed.
 */
public interface PatcherBackend {
    void initPatcher(String cmsId, String marketId);

    String getListConfig();

    String getPatchFilePath(String url);

    /** The MD5 digest of the file's bytes, in hexadecimal. */
    String calcMD5(String path);

    void showEvents();

    boolean isPatchFileExist(String path);

    String getTextDataFromUrl(String url);

    void setStartWithoutVersionInfo(boolean enabled);
}
