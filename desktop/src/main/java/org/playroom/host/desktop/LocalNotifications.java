package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Scheduled reminders, kept in a JSON file the user can read.
 *
 * <p>API (all methods synchronized; any thread):
 * <pre>
 *   LocalNotifications(Path file)          loads the file if there is one
 *   static Path defaultFile()              $XDG_DATA_HOME/playroom/notifications.json
 *   boolean add(Notification)              a reminder with the same key is replaced
 *   boolean remove(String key)             boolean removeAll()
 *   List&lt;Notification&gt; list()            by fire time, then key
 *   List&lt;Notification&gt; due(String now)   those whose fire time is not after now
 *   record Notification(String key, String fireTime, String message, int extraNumber,
 *                       String extraText)
 * </pre>
 * Fire times are local date-time texts (YYYYMMDDhhmmss), which compare in time order as texts.
 * Every change rewrites the file atomically (temporary file, forced to the disk, renamed) and
 * returns false when that fails (the change stays in memory). A null key is refused; null texts
 * are kept as "". A file that does not parse is renamed to "&lt;file&gt;.corrupt" and the list
 * starts empty. File format:
 * <pre>
 *   {
 *     "notifications": [
 *       {"key": "...", "fireTime": "20270101090000", "message": "...", "extraNumber": 1,
 *        "extraText": ""}, ...
 *     ]
 *   }
 * </pre>
 * (written indented, one member a line, in the order of {@link #list}).
 */
public final class LocalNotifications {
    public record Notification(String key, String fireTime, String message, int extraNumber,
                               String extraText) {
        public Notification {
            fireTime = fireTime != null ? fireTime : "";
            message = message != null ? message : "";
            extraText = extraText != null ? extraText : "";
        }
    }

    private static final String TAG = "LocalNotifications";
    private static final Comparator<Notification> ORDER =
        Comparator.comparing(Notification::fireTime).thenComparing(Notification::key);

    private final Path m_file;
    private final Map<String, Notification> m_items = new LinkedHashMap<>();

    public LocalNotifications(Path file) {
        m_file = file.toAbsolutePath();
        load();
    }

    public static Path defaultFile() {
        return PropertyStore.defaultFile().resolveSibling("notifications.json");
    }

    public synchronized boolean add(Notification notification) {
        if (notification == null || notification.key() == null) {
            ServiceLog.warn(TAG, "a reminder without a key is ignored");
            return false;
        }
        m_items.put(notification.key(), notification);
        return save();
    }

    public synchronized boolean remove(String key) {
        if (key == null || m_items.remove(key) == null) {
            return false;
        }
        return save();
    }

    public synchronized boolean removeAll() {
        m_items.clear();
        return save();
    }

    public synchronized List<Notification> list() {
        List<Notification> sorted = new ArrayList<>(m_items.values());
        sorted.sort(ORDER);
        return sorted;
    }

    public synchronized List<Notification> due(String now) {
        List<Notification> due = new ArrayList<>();
        for (Notification item : list()) {
            if (now != null && item.fireTime().compareTo(now) <= 0) {
                due.add(item);
            }
        }
        return due;
    }

    private boolean save() {
        List<Object> items = new ArrayList<>();
        for (Notification item : list()) {
            Map<String, Object> object = new LinkedHashMap<>();
            object.put("key", item.key());
            object.put("fireTime", item.fireTime());
            object.put("message", item.message());
            object.put("extraNumber", item.extraNumber());
            object.put("extraText", item.extraText());
            items.add(object);
        }
        Map<String, Object> document = new LinkedHashMap<>();
        document.put("notifications", items);
        try {
            AtomicFiles.replace(
                m_file, (JsonCodec.writePretty(document) + "\n").getBytes(StandardCharsets.UTF_8));
            return true;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot write " + m_file + ": " + failure);
            return false;
        }
    }

    private void load() {
        String text;
        try {
            text = new String(Files.readAllBytes(m_file), StandardCharsets.UTF_8);
        } catch (NoSuchFileException missing) {
            return;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot read " + m_file + ": " + failure);
            return;
        }
        try {
            Object document = JsonCodec.parse(text);
            Object items =
                document instanceof Map ? ((Map<?, ?>)document).get("notifications") : null;
            if (!(items instanceof List)) {
                throw new IllegalArgumentException("no notifications list");
            }
            for (Object item : (List<?>)items) {
                if (!(item instanceof Map) || !(((Map<?, ?>)item).get("key") instanceof String)) {
                    throw new IllegalArgumentException("a reminder without a key");
                }
                Object number = ((Map<?, ?>)item).get("extraNumber");
                Notification notification = new Notification(
                    JsonCodec.memberText(item, "key"), JsonCodec.memberText(item, "fireTime"),
                    JsonCodec.memberText(item, "message"),
                    number instanceof Number ? ((Number)number).intValue() : 0,
                    JsonCodec.memberText(item, "extraText"));
                m_items.put(notification.key(), notification);
            }
        } catch (IllegalArgumentException damaged) {
            m_items.clear();
            Path aside = m_file.resolveSibling(m_file.getFileName() + ".corrupt");
            ServiceLog.warn(TAG, m_file + " is damaged (" + damaged.getMessage() + "); kept as " +
                                     aside);
            try {
                Files.move(m_file, aside, java.nio.file.StandardCopyOption.REPLACE_EXISTING);
            } catch (IOException failure) {
                ServiceLog.warn(TAG, "cannot move it aside: " + failure);
            }
        }
    }
}
