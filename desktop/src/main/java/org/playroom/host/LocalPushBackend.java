package org.playroom.host;

/** Local notifications (reminders) behind ZelGameLocalPush. */
public interface LocalPushBackend {
    /** fireTime is a local date-time text YYYYMMDDhhmmss. */
    void addLocalPush(String key, String fireTime, String message, int extraNumber,
            String extraText);

    void removeLocalPush(String key);

    void removeAllLocalPushes();
}
