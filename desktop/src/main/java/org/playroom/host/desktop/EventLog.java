package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;

/**
 * Analytics events, appended to a local JSON-lines file; nothing leaves the machine.
 *
 * <p>API (all methods synchronized; any thread):
 * <pre>
 *   EventLog(Path file)                    EventLog(Path file, Supplier&lt;Instant&gt; clock)
 *   static Path defaultFile()              $XDG_DATA_HOME/playroom/events.jsonl
 *   void addLogArgs(String key, String value)   one pair for the next event
 *   boolean sendLog(String event)          appends the event with the pairs added since the
 *                                          last send, then forgets them
 *   boolean log(String event, Map&lt;String, String&gt; args)
 *   List&lt;Map&lt;String, Object&gt;&gt; read()     every event in the file, oldest first
 * </pre>
 * One line per event, UTF-8:
 * {@code {"time":"2027-01-01T09:00:00.123Z","event":"download_complete","args":{"item_name":"3"}}}
 * The pairs keep the order they were added in; a key given twice keeps its last value. A pair
 * with a null key or value is dropped, and a null event sends nothing (its pairs are dropped
 * too). A line is written with one append; when the file does not end with a line break (a
 * crash tore its last line), the append starts with one, so the torn line stays a line of its
 * own and the next event its own line. {@link #read} skips a line that is not JSON.
 */
public final class EventLog {
    private static final String TAG = "EventLog";

    private final Path m_file;
    private final Supplier<Instant> m_clock;
    private final Map<String, String> m_args = new LinkedHashMap<>();

    public EventLog(Path file) { this(file, Instant::now); }

    public EventLog(Path file, Supplier<Instant> clock) {
        m_file = file.toAbsolutePath();
        m_clock = clock;
    }

    public static Path defaultFile() {
        return PropertyStore.defaultFile().resolveSibling("events.jsonl");
    }

    public synchronized void addLogArgs(String key, String value) {
        if (key != null && value != null) {
            m_args.remove(key);
            m_args.put(key, value);
        }
    }

    public synchronized boolean sendLog(String event) {
        Map<String, String> args = new LinkedHashMap<>(m_args);
        m_args.clear();
        return log(event, args);
    }

    public synchronized boolean log(String event, Map<String, String> args) {
        if (event == null) {
            return false;
        }
        Map<String, Object> line = new LinkedHashMap<>();
        line.put("time", m_clock.get().toString());
        line.put("event", event);
        Map<String, Object> pairs = new LinkedHashMap<>();
        if (args != null) {
            args.forEach((key, value) -> {
                if (key != null && value != null) {
                    pairs.put(key, value);
                }
            });
        }
        line.put("args", pairs);
        String text = JsonCodec.write(line) + "\n";
        try {
            Files.createDirectories(m_file.getParent());
            if (endsTorn(m_file)) {
                text = "\n" + text;
            }
            try (FileChannel channel =
                     FileChannel.open(m_file, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                                      StandardOpenOption.APPEND)) {
                ByteBuffer buffer = ByteBuffer.wrap(text.getBytes(StandardCharsets.UTF_8));
                while (buffer.hasRemaining()) {
                    channel.write(buffer);
                }
            }
            return true;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot append to " + m_file + ": " + failure);
            return false;
        }
    }

    /** Whether the file has a last line without its line break (false when there is none). */
    private static boolean endsTorn(Path file) throws IOException {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            long size = channel.size();
            ByteBuffer last = ByteBuffer.allocate(1);
            return size > 0 && channel.read(last, size - 1) == 1 && last.get(0) != '\n';
        } catch (NoSuchFileException missing) {
            return false;
        }
    }

    public synchronized List<Map<String, Object>> read() {
        List<Map<String, Object>> events = new ArrayList<>();
        List<String> lines;
        try {
            lines = Files.readAllLines(m_file, StandardCharsets.UTF_8);
        } catch (NoSuchFileException missing) {
            return events;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot read " + m_file + ": " + failure);
            return events;
        }
        for (String text : lines) {
            try {
                Object value = JsonCodec.parse(text);
                if (value instanceof Map) {
                    @SuppressWarnings("unchecked")
                    Map<String, Object> event = (Map<String, Object>)value;
                    events.add(event);
                }
            } catch (IllegalArgumentException notJson) {
                // a damaged line is skipped
            }
        }
        return events;
    }
}
