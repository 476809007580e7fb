package org.playroom.host.desktop;

import org.playroom.host.AppLaunchBackend;
import org.playroom.host.ContentProxyBackend;
import org.playroom.host.LocalPushBackend;
import org.playroom.host.MsgBoxBackend;
import org.playroom.host.PatcherBackend;
import org.playroom.host.PropertyBackend;
import org.playroom.host.WebLogBackend;

/**
 * The small facades of DesktopBackend: each forwards the host class's calls to one desktop
 * service. They run on the render thread (the native side calls them there); the services'
 * reports come back through the render-thread queue.
 */
final class DesktopBackendAdapters {
    private DesktopBackendAdapters() {}

    /** Sizes cross the bridge as int: a package of 2 GiB or more reads as Integer.MAX_VALUE. */
    static int clampToInt(long value) {
        return (int)Math.max(Integer.MIN_VALUE, Math.min(Integer.MAX_VALUE, value));
    }

    static final class Property implements PropertyBackend {
        private final PropertyStore m_store;

        Property(PropertyStore store) { m_store = store; }

        @Override
        public void setBool(String key, boolean value) {
            m_store.setBool(key, value);
        }

        @Override
        public void setString(String key, String value) {
            m_store.setString(key, value);
        }

        @Override
        public void setInt(String key, int value) {
            m_store.setInt(key, value);
        }

        @Override
        public void setDouble(String key, double value) {
            m_store.setDouble(key, value);
        }

        @Override
        public boolean getBool(String key, boolean defaultValue) {
            return m_store.getBool(key, defaultValue);
        }

        @Override
        public String getString(String key, String defaultValue) {
            return m_store.getString(key, defaultValue);
        }

        @Override
        public int getInt(String key, int defaultValue) {
            return m_store.getInt(key, defaultValue);
        }

        @Override
        public double getDouble(String key, double defaultValue) {
            return m_store.getDouble(key, defaultValue);
        }
    }

    static final class ContentProxy implements ContentProxyBackend {
        private final DownloadService m_downloads;

        ContentProxy(DownloadService downloads) { m_downloads = downloads; }

        @Override
        public boolean download(String url, String checksum, boolean flag) {
            return m_downloads.download(url, checksum, flag);
        }

        @Override
        public void setExpectedSize(String url, long bytes) {
            m_downloads.setExpectedSize(url, bytes);
        }

        @Override
        public boolean cancelDownload(String url) {
            return m_downloads.cancel(url);
        }

        @Override
        public boolean cancelAllDownloads() {
            return m_downloads.cancelAll();
        }

        @Override
        public boolean deleteFile(String url) {
            return m_downloads.delete(url);
        }

        @Override
        public int getDonwloadedSize(String url) {
            return clampToInt(m_downloads.downloadedSize(url));
        }

        @Override
        public String getFilePathFromUrl(String url) {
            return m_downloads.localPath(url);
        }

        @Override
        public long getFreeSpace() {
            return m_downloads.freeSpace();
        }

        @Override
        public int getContentSize(String url) {
            return clampToInt(m_downloads.contentSize(url));
        }

        /** Progress reports a second (1-10); zero or less keeps the current rate. */
        @Override
        public void setHandlerCallbackFrequency(int frequency) {
            if (frequency > 0) {
                m_downloads.setProgressPerSecond(frequency);
            }
        }

        /**
         * The native side passes an unsigned 64-bit count: one that reads as negative here is
         * more than any disk holds.
         */
        @Override
        public boolean checkFreeSpace(long bytes) {
            return bytes >= 0 && m_downloads.checkFreeSpace(bytes);
        }
    }

    static final class Patch implements PatcherBackend {
        private final Patcher m_patcher;
        private final Md5 m_md5;

        Patch(Patcher patcher, Md5 md5) {
            m_patcher = patcher;
            m_md5 = md5;
        }

        @Override
        public void initPatcher(String cmsId, String marketId) {
            m_patcher.initPatcher(cmsId, marketId);
        }

        @Override
        public String getListConfig() {
            return m_patcher.getListConfig();
        }

        @Override
        public String getPatchFilePath(String url) {
            return m_patcher.getPatchFilePath(url);
        }

        @Override
        public String calcMD5(String path) {
            return m_md5.calcMD5(path);
        }

        @Override
        public void showEvents() {
            m_patcher.showEvents();
        }

        @Override
        public boolean isPatchFileExist(String path) {
            return m_patcher.isPatchFileExist(path);
        }

        @Override
        public String getTextDataFromUrl(String url) {
            return m_patcher.getTextDataFromUrl(url);
        }

        @Override
        public void setStartWithoutVersionInfo(boolean enabled) {
            m_patcher.setStartWithoutVersionInfo(enabled);
        }
    }

    static final class MsgBox implements MsgBoxBackend {
        private final DialogQueue m_dialogs;

        MsgBox(DialogQueue dialogs) { m_dialogs = dialogs; }

        @Override
        public void reset() {
            m_dialogs.reset();
        }

        @Override
        public void addBtn(String text) {
            m_dialogs.addButton(text);
        }

        @Override
        public void showMsgBox(String title, String message, int sequence, int dialogId) {
            m_dialogs.showMessageBox(title, message, sequence, dialogId);
        }

        @Override
        public void showMsgInputBox(String title, String message, int sequence, int dialogId) {
            m_dialogs.showInputBox(title, message, sequence, dialogId);
        }
    }

    static final class LocalPush implements LocalPushBackend {
        private final LocalNotifications m_notifications;

        LocalPush(LocalNotifications notifications) { m_notifications = notifications; }

        @Override
        public void addLocalPush(String key, String fireTime, String message, int extraNumber,
                                 String extraText) {
            m_notifications.add(new LocalNotifications.Notification(key, fireTime, message,
                                                                    extraNumber, extraText));
        }

        @Override
        public void removeLocalPush(String key) {
            m_notifications.remove(key);
        }

        @Override
        public void removeAllLocalPushes() {
            m_notifications.removeAll();
        }
    }

    static final class WebLog implements WebLogBackend {
        private final EventLog m_events;

        WebLog(EventLog events) { m_events = events; }

        @Override
        public void addLogArgs(String key, String value) {
            m_events.addLogArgs(key, value);
        }

        @Override
        public void sendLog(String event) {
            m_events.sendLog(event);
        }
    }

    static final class AppLaunch implements AppLaunchBackend {
        private final AppLauncher m_apps;

        AppLaunch(AppLauncher apps) { m_apps = apps; }

        @Override
        public boolean isInstalled(String packageName, String urlScheme) {
            return m_apps.isInstalled(packageName, urlScheme);
        }

        @Override
        public boolean runApp(String packageName, String urlScheme) {
            return m_apps.runApp(packageName, urlScheme);
        }

        @Override
        public boolean installApp(String market, String appId, String extra1, String extra2) {
            return m_apps.installApp(market, appId, extra1, extra2);
        }

        @Override
        public String getProperPkgName(String packageName, String urlScheme) {
            return m_apps.getProperPkgName(packageName, urlScheme);
        }
    }
}
