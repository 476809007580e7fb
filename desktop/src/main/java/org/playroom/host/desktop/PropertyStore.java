package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.zip.CRC32;

/**
 * The persistent key-value store behind the game's properties: typed values in one file.
 *
 * <p>API (all methods synchronized; any thread):
 * <pre>
 *   PropertyStore(Path file)                  loads the file (see recovery below)
 *   static Path defaultFile()                 $XDG_DATA_HOME/playroom/properties.txt
 *                                             (~/.local/share/playroom/... without it)
 *   boolean setInt(String, int)  setLong(String, long)  setFloat(String, float)
 *   boolean setDouble(String, double)  setBool(String, boolean)  setString(String, String)
 *   int getInt(String, int)  long getLong(String, long)  float getFloat(String, float)
 *   double getDouble(String, double)  boolean getBool(String, boolean)
 *   String getString(String, String)
 *   boolean contains(String)  boolean remove(String)  List&lt;String&gt; keys()
 *   boolean flush()                           writes what is not on the disk yet
 *   void setWriteBehind(boolean)              true: sets are written at the next flush()
 *   List&lt;Path&gt; setAsideFiles()             damaged files this instance moved aside
 * </pre>
 * A set returns true once the new state is on the disk: the whole store is written to
 * "&lt;file&gt;.tmp", forced to the disk, the current file is kept as "&lt;file&gt;.bak" (a hard
 * link, or a copy where links are refused) and the temporary file is renamed over the file. A
 * process killed at any point therefore finds either the old or the new state. When a write
 * fails (disk full) the value is kept in memory, the set returns false and {@link #flush}
 * retries. With write-behind on, a set only keeps the value and returns true, and the next
 * {@link #flush} writes every change made since in one replacement, as atomic as a single set:
 * a caller that makes thousands of writes at once (a catalogue of thousands of packages records
 * four facts each) pays for one write of the store instead of one per key, and a crash before
 * the flush loses those changes but never tears the file. A key holds one value of one type; a get with another type, or of a key never set,
 * returns the caller's default. A null key is ignored (sets return false, gets the default); a
 * null text removes the key.
 *
 * <p>File format (UTF-8, lines ending in "\n"):
 * <pre>
 *   playroom-properties 1
 *   &lt;type&gt;\t&lt;key&gt;\t&lt;value&gt;        one line per key, keys in ascending order
 *   checksum &lt;crc32&gt;                      8 lower-case hex digits
 * </pre>
 * type is one of i (int), l (long), f (float), d (double), b (bool: true/false), s (text). Keys
 * and texts escape backslash, tab, line feed and carriage return as \\ \t \n \r; floats and
 * doubles are written in Java's shortest round-trip form, so they read back bit for bit. The
 * checksum is the CRC-32 of every byte before the checksum line.
 *
 * <p>Recovery on load: a leftover temporary file is a write that never returned and is deleted.
 * A file that fails the strict parse or the checksum (torn, truncated, edited by hand) is renamed
 * to "&lt;file&gt;.corrupt-&lt;time&gt;" and the backup is loaded instead (and written back as the
 * main file); when the backup is damaged too it is set aside likewise and the store starts empty.
 * Loading never throws for a damaged file.
 */
public final class PropertyStore {
    private static final String TAG = "PropertyStore";
    private static final String HEADER = "playroom-properties 1";
    private static final String CHECKSUM = "checksum ";

    private enum Type {
        INT('i'),
        LONG('l'),
        FLOAT('f'),
        DOUBLE('d'),
        BOOL('b'),
        STRING('s');

        final char code;

        Type(char code) { this.code = code; }

        static Type of(char code) {
            for (Type type : values()) {
                if (type.code == code) {
                    return type;
                }
            }
            return null;
        }
    }

    private static final class Value {
        final Type type;
        final String text;

        Value(Type type, String text) {
            this.type = type;
            this.text = text;
        }
    }

    private final Path m_file;
    private final Path m_backup;
    private final TreeMap<String, Value> m_values = new TreeMap<>();
    private final List<Path> m_setAside = new ArrayList<>();
    private boolean m_dirty;
    private boolean m_writeBehind;
    private long m_lastFailureNanos;
    private boolean m_failedBefore;
    private AtomicFiles.BeforeRename m_beforeRename;

    public PropertyStore(Path file) {
        m_file = file.toAbsolutePath();
        m_backup = m_file.resolveSibling(m_file.getFileName() + ".bak");
        load();
    }

    public static Path defaultFile() {
        String dataHome = System.getenv("XDG_DATA_HOME");
        Path base = dataHome != null && !dataHome.isEmpty()
                        ? Paths.get(dataHome)
                        : Paths.get(System.getProperty("user.home"), ".local", "share");
        return base.resolve("playroom").resolve("properties.txt");
    }

    public synchronized boolean setInt(String key, int value) {
        return put(key, Type.INT, Integer.toString(value));
    }

    public synchronized boolean setLong(String key, long value) {
        return put(key, Type.LONG, Long.toString(value));
    }

    public synchronized boolean setFloat(String key, float value) {
        return put(key, Type.FLOAT, Float.toString(value));
    }

    public synchronized boolean setDouble(String key, double value) {
        return put(key, Type.DOUBLE, Double.toString(value));
    }

    public synchronized boolean setBool(String key, boolean value) {
        return put(key, Type.BOOL, Boolean.toString(value));
    }

    public synchronized boolean setString(String key, String value) {
        if (value == null) {
            return remove(key);
        }
        return put(key, Type.STRING, value);
    }

    public synchronized int getInt(String key, int defaultValue) {
        String text = get(key, Type.INT);
        return text != null ? Integer.parseInt(text) : defaultValue;
    }

    public synchronized long getLong(String key, long defaultValue) {
        String text = get(key, Type.LONG);
        return text != null ? Long.parseLong(text) : defaultValue;
    }

    public synchronized float getFloat(String key, float defaultValue) {
        String text = get(key, Type.FLOAT);
        return text != null ? Float.parseFloat(text) : defaultValue;
    }

    public synchronized double getDouble(String key, double defaultValue) {
        String text = get(key, Type.DOUBLE);
        return text != null ? Double.parseDouble(text) : defaultValue;
    }

    public synchronized boolean getBool(String key, boolean defaultValue) {
        String text = get(key, Type.BOOL);
        return text != null ? Boolean.parseBoolean(text) : defaultValue;
    }

    public synchronized String getString(String key, String defaultValue) {
        String text = get(key, Type.STRING);
        return text != null ? text : defaultValue;
    }

    public synchronized boolean contains(String key) {
        return key != null && m_values.containsKey(key);
    }

    public synchronized boolean remove(String key) {
        if (key == null) {
            return false;
        }
        if (m_values.remove(key) != null) {
            m_dirty = true;
        }
        return persist();
    }

    public synchronized List<String> keys() { return new ArrayList<>(m_values.keySet()); }

    /** Writes the store if it changed since its last write; true when the disk holds the state. */
    public synchronized boolean flush() { return !m_dirty || write(); }

    /**
     * Flushes unless a write failed less than {@code retryNanos} ago: for a caller that flushes
     * every frame, so that a full disk is tried again now and then, not sixty times a second.
     */
    public synchronized boolean flushUnlessFailedWithin(long retryNanos) {
        if (m_dirty && m_failedBefore && System.nanoTime() - m_lastFailureNanos < retryNanos) {
            return false;
        }
        return flush();
    }

    /** While on, sets keep their values and the next flush() writes them; off flushes. */
    public synchronized void setWriteBehind(boolean on) {
        m_writeBehind = on;
        if (!on) {
            flush();
        }
    }

    public synchronized List<Path> setAsideFiles() {
        return Collections.unmodifiableList(new ArrayList<>(m_setAside));
    }

    /** The file the store lives in. */
    public Path file() { return m_file; }

    /** Test hook: runs after the temporary file is on the disk, before the rename. */
    synchronized void setBeforeRenameHook(AtomicFiles.BeforeRename hook) { m_beforeRename = hook; }

    private String get(String key, Type type) {
        if (key == null) {
            return null;
        }
        Value value = m_values.get(key);
        return value != null && value.type == type ? value.text : null;
    }

    private boolean put(String key, Type type, String text) {
        if (key == null) {
            ServiceLog.warn(TAG, "set with a null key ignored");
            return false;
        }
        Value old = m_values.get(key);
        if (old == null || old.type != type || !old.text.equals(text)) {
            m_values.put(key, new Value(type, text));
            m_dirty = true;
        }
        return persist();
    }

    /** Writes now, or leaves it to the next flush while writing behind. */
    private boolean persist() { return !m_dirty || m_writeBehind || write(); }

    private boolean write() {
        m_dirty = true;
        byte[] content = serialize(m_values);
        try {
            if (Files.exists(m_file)) {
                keepBackup();
            }
            AtomicFiles.replace(m_file, content, m_beforeRename);
            m_dirty = false;
            m_failedBefore = false;
            return true;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot write " + m_file + ": " + failure);
            m_failedBefore = true;
            m_lastFailureNanos = System.nanoTime();
            return false;
        }
    }

    private void keepBackup() throws IOException {
        Path link = m_backup.resolveSibling(m_backup.getFileName() + ".new");
        Files.deleteIfExists(link);
        try {
            Files.createLink(link, m_file);
        } catch (IOException | UnsupportedOperationException noLinks) {
            Files.copy(m_file, link, StandardCopyOption.REPLACE_EXISTING);
        }
        Files.move(link, m_backup, StandardCopyOption.REPLACE_EXISTING,
                   StandardCopyOption.ATOMIC_MOVE);
    }

    private void load() {
        Path temporary = m_file.resolveSibling(m_file.getFileName() + AtomicFiles.TEMP_SUFFIX);
        try {
            if (Files.deleteIfExists(temporary)) {
                ServiceLog.warn(TAG, "dropped an unfinished write " + temporary);
            }
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot delete " + temporary + ": " + failure);
        }
        Map<String, Value> values = readOrSetAside(m_file);
        if (values != null) {
            m_values.putAll(values);
            return;
        }
        Map<String, Value> backup = readOrSetAside(m_backup);
        if (backup != null) {
            ServiceLog.warn(TAG, "starting from the backup " + m_backup);
            m_values.putAll(backup);
            write();
        }
    }

    /** The values in {@code file}; null when it is missing or damaged (then it is set aside). */
    private Map<String, Value> readOrSetAside(Path file) {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException missing) {
            return null;
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot read " + file + ": " + failure);
            return null;
        }
        try {
            return parse(bytes);
        } catch (IllegalArgumentException damaged) {
            ServiceLog.warn(TAG, file + " is damaged (" + damaged.getMessage() + ")");
            setAside(file);
            return null;
        }
    }

    private void setAside(Path file) {
        String stamp = LocalDateTime.now().format(DateTimeFormatter.ofPattern("yyyyMMddHHmmss"));
        Path target = file.resolveSibling(file.getFileName() + ".corrupt-" + stamp);
        for (int n = 1; Files.exists(target); ++n) {
            target = file.resolveSibling(file.getFileName() + ".corrupt-" + stamp + "-" + n);
        }
        try {
            Files.move(file, target);
            m_setAside.add(target);
            ServiceLog.warn(TAG, "kept the damaged file as " + target);
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot move " + file + " aside: " + failure);
        }
    }

    private static byte[] serialize(Map<String, Value> values) {
        StringBuilder out = new StringBuilder();
        out.append(HEADER).append('\n');
        for (Map.Entry<String, Value> entry : values.entrySet()) {
            out.append(entry.getValue().type.code).append('\t');
            escape(out, entry.getKey());
            out.append('\t');
            escape(out, entry.getValue().text);
            out.append('\n');
        }
        byte[] body = out.toString().getBytes(StandardCharsets.UTF_8);
        CRC32 crc = new CRC32();
        crc.update(body);
        byte[] tail = (CHECKSUM + String.format("%08x", crc.getValue()) + "\n")
                          .getBytes(StandardCharsets.UTF_8);
        byte[] all = new byte[body.length + tail.length];
        System.arraycopy(body, 0, all, 0, body.length);
        System.arraycopy(tail, 0, all, body.length, tail.length);
        return all;
    }

    private static Map<String, Value> parse(byte[] bytes) {
        int end = bytes.length;
        if (end == 0 || bytes[end - 1] != '\n') {
            throw new IllegalArgumentException("no final line end");
        }
        int lastLine = end - 1;
        while (lastLine > 0 && bytes[lastLine - 1] != '\n') {
            --lastLine;
        }
        String checksumLine =
            new String(bytes, lastLine, end - 1 - lastLine, StandardCharsets.UTF_8);
        if (!checksumLine.startsWith(CHECKSUM)) {
            throw new IllegalArgumentException("no checksum line");
        }
        CRC32 crc = new CRC32();
        crc.update(bytes, 0, lastLine);
        if (!checksumLine.equals(CHECKSUM + String.format("%08x", crc.getValue()))) {
            throw new IllegalArgumentException("checksum mismatch");
        }
        String body = new String(bytes, 0, lastLine, StandardCharsets.UTF_8);
        String[] lines = body.split("\n", -1);
        if (lines.length < 2 || !lines[0].equals(HEADER)) {
            throw new IllegalArgumentException("bad header");
        }
        Map<String, Value> values = new TreeMap<>();
        for (int i = 1; i < lines.length - 1; ++i) {
            String[] fields = lines[i].split("\t", -1);
            Type type =
                fields.length == 3 && fields[0].length() == 1 ? Type.of(fields[0].charAt(0)) : null;
            if (type == null) {
                throw new IllegalArgumentException("bad line " + (i + 1));
            }
            String key = unescape(fields[1]);
            String text = unescape(fields[2]);
            checkValue(type, text, i + 1);
            values.put(key, new Value(type, text));
        }
        return values;
    }

    private static void checkValue(Type type, String text, int line) {
        try {
            switch (type) {
            case INT:
                Integer.parseInt(text);
                break;
            case LONG:
                Long.parseLong(text);
                break;
            case FLOAT:
                Float.parseFloat(text);
                break;
            case DOUBLE:
                Double.parseDouble(text);
                break;
            case BOOL:
                if (!text.equals("true") && !text.equals("false")) {
                    throw new NumberFormatException(text);
                }
                break;
            case STRING:
                break;
            }
        } catch (NumberFormatException bad) {
            throw new IllegalArgumentException("bad value on line " + line);
        }
    }

    private static void escape(StringBuilder out, String text) {
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
            case '\\':
                out.append("\\\\");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.append(c);
            }
        }
    }

    private static String unescape(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (++i >= text.length()) {
                throw new IllegalArgumentException("dangling escape");
            }
            switch (text.charAt(i)) {
            case '\\':
                out.append('\\');
                break;
            case 't':
                out.append('\t');
                break;
            case 'n':
                out.append('\n');
                break;
            case 'r':
                out.append('\r');
                break;
            default:
                throw new IllegalArgumentException("bad escape");
            }
        }
        return out.toString();
    }
}
