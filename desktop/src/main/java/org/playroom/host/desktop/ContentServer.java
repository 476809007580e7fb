package org.playroom.host.desktop;

import com.sun.net.httpserver.Headers;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.time.Instant;
import java.time.ZoneOffset;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The embedded content server: serves one folder over HTTP on the loopback interface, so the app
 * can fetch its configuration document, patched files and packages on a machine with nothing
 * else set up.
 *
 * <p>API:
 * <pre>
 *   static ContentServer start(Path folder) throws IOException        127.0.0.1, ephemeral port
 *   static ContentServer start(Path folder, int port) throws IOException   127.0.0.1:port
 *   InetSocketAddress address()   int port()   String baseUrl()  ("http://127.0.0.1:&lt;port&gt;/")
 *   String urlFor(String relativePath)      address of a file, each segment percent-encoded
 *   List&lt;Request&gt; requests()             every request seen, in order (for tests)
 *   void pauseAfter(long bytes)             each response body stalls after that many bytes
 *                                           until resume() or stop(); -1 (default): no pause
 *   void resume()
 *   void setRate(long bytesPerSecond)       each response body is sent at most that fast (a
 *                                           slow line, so downloads can be watched); 0 or
 *                                           less (default): as fast as the socket takes it
 *   void stop()   close()                   closes the port and breaks running transfers now
 * </pre>
 * Behaviour: GET and HEAD only (others: 405). A request path is percent-decoded segment by
 * segment; a segment that is empty, ".", "..", or holds "/", "\" or NUL after decoding, and any
 * path whose real location (after symbolic links) is outside the folder, is refused with 403.
 * Missing files and folders give 404. Responses carry Accept-Ranges, a strong ETag made of the
 * size and modification time, Last-Modified and Content-Length. A single byte range
 * ("bytes=a-b", "bytes=a-", "bytes=-n") is answered 206 with Content-Range; a range that starts
 * at or after the end is answered 416 with "Content-Range: bytes *&#47;size"; several ranges, a
 * malformed Range header, or an If-Range that matches neither the ETag nor the Last-Modified
 * date give the whole file with 200. Thread-safe; transfers run on a pool of daemon threads.
 */
public final class ContentServer implements AutoCloseable {
    /**
     * One request as the server saw it: path is the raw path with "?query" when one was
     * sent; range and ifRange are null when absent.
     */
    public record Request(String method, String path, String range, String ifRange, int status) {}

    private static final int CHUNK = 256 * 1024;
    private static final DateTimeFormatter HTTP_DATE = DateTimeFormatter.RFC_1123_DATE_TIME;

    private final Path m_root;
    private final HttpServer m_server;
    private final ExecutorService m_pool;
    private final List<Request> m_requests = new CopyOnWriteArrayList<>();
    private final Object m_gate = new Object();
    private long m_pauseAfter = -1;
    private volatile long m_rate;
    private volatile boolean m_stopped;

    private ContentServer(Path root, int port) throws IOException {
        m_root = root.toRealPath();
        if (!Files.isDirectory(m_root)) {
            throw new IOException(root + " is not a folder");
        }
        m_server =
            HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 64);
        AtomicInteger count = new AtomicInteger();
        m_pool = Executors.newCachedThreadPool(task -> {
            Thread thread = new Thread(task, "content-server-" + count.incrementAndGet());
            thread.setDaemon(true);
            return thread;
        });
        m_server.setExecutor(m_pool);
        m_server.createContext("/", this::handle);
        m_server.start();
    }

    public static ContentServer start(Path folder) throws IOException {
        return new ContentServer(folder, 0);
    }

    public static ContentServer start(Path folder, int port) throws IOException {
        return new ContentServer(folder, port);
    }

    /** The address the server listens on (always a loopback address). */
    public InetSocketAddress address() { return m_server.getAddress(); }

    public int port() { return m_server.getAddress().getPort(); }

    public String baseUrl() { return "http://127.0.0.1:" + port() + "/"; }

    public String urlFor(String relativePath) {
        StringBuilder url = new StringBuilder(baseUrl());
        String[] segments = relativePath.split("/", -1);
        for (int i = 0; i < segments.length; ++i) {
            if (i > 0) {
                url.append('/');
            }
            for (byte b : segments[i].getBytes(StandardCharsets.UTF_8)) {
                int c = b & 0xff;
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == '~') {
                    url.append((char)c);
                } else {
                    url.append(String.format("%%%02X", c));
                }
            }
        }
        return url.toString();
    }

    public List<Request> requests() { return new ArrayList<>(m_requests); }

    public void pauseAfter(long bytes) {
        synchronized (m_gate) {
            m_pauseAfter = bytes;
            m_gate.notifyAll();
        }
    }

    public void resume() { pauseAfter(-1); }

    public void setRate(long bytesPerSecond) { m_rate = Math.max(0, bytesPerSecond); }

    public void stop() {
        if (m_stopped) {
            return;
        }
        m_stopped = true;
        synchronized (m_gate) {
            m_gate.notifyAll();
        }
        m_server.stop(0);
        m_pool.shutdownNow();
        try {
            m_pool.awaitTermination(5, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    @Override
    public void close() {
        stop();
    }

    private void handle(HttpExchange exchange) throws IOException {
        String method = exchange.getRequestMethod();
        Headers in = exchange.getRequestHeaders();
        String range = in.getFirst("Range");
        String ifRange = in.getFirst("If-Range");
        String rawPath = exchange.getRequestURI().getRawPath();
        int status = 500;
        try {
            status = respond(exchange, method, rawPath, range, ifRange);
        } finally {
            String query = exchange.getRequestURI().getRawQuery();
            m_requests.add(new Request(method, query != null ? rawPath + "?" + query : rawPath,
                                       range, ifRange, status));
            exchange.close();
        }
    }

    private int respond(HttpExchange exchange, String method, String rawPath, String range,
                        String ifRange) throws IOException {
        Headers out = exchange.getResponseHeaders();
        boolean head = method.equals("HEAD");
        if (!head && !method.equals("GET")) {
            out.set("Allow", "GET, HEAD");
            return sendEmpty(exchange, 405);
        }
        Path file = resolve(rawPath);
        if (file == null) {
            return sendEmpty(exchange, 403);
        }
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(file, BasicFileAttributes.class);
        } catch (IOException missing) {
            return sendEmpty(exchange, 404);
        }
        if (!attributes.isRegularFile()) {
            return sendEmpty(exchange, 404);
        }
        long size = attributes.size();
        long modified = attributes.lastModifiedTime().toMillis();
        String etag = "\"" + Long.toHexString(size) + "-" + Long.toHexString(modified) + "\"";
        String lastModified = HTTP_DATE.format(
            ZonedDateTime.ofInstant(Instant.ofEpochMilli(modified), ZoneOffset.UTC));
        out.set("Accept-Ranges", "bytes");
        out.set("ETag", etag);
        out.set("Last-Modified", lastModified);
        out.set("Content-Type", contentType(file));

        long start = 0;
        long end = size; // exclusive
        int status = 200;
        if (range != null && (ifRange == null || ifRangeMatches(ifRange, etag, modified))) {
            long[] wanted = parseRange(range, size);
            if (wanted == UNSATISFIABLE) {
                out.set("Content-Range", "bytes */" + size);
                return sendEmpty(exchange, 416);
            }
            if (wanted != null) {
                start = wanted[0];
                end = wanted[1];
                status = 206;
                out.set("Content-Range", "bytes " + start + "-" + (end - 1) + "/" + size);
            }
        }
        long length = end - start;
        if (head) {
            out.set("Content-Length", Long.toString(length));
            exchange.sendResponseHeaders(status, -1);
            return status;
        }
        if (length == 0) {
            exchange.sendResponseHeaders(status, -1);
            return status;
        }
        exchange.sendResponseHeaders(status, length);
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ);
             OutputStream body = exchange.getResponseBody()) {
            byte[] chunk = new byte[CHUNK];
            ByteBuffer buffer = ByteBuffer.wrap(chunk);
            long position = start;
            long sent = 0;
            long began = System.nanoTime();
            while (position < end) {
                waitWhilePaused(sent, body);
                long rate = m_rate;
                if (rate > 0) {
                    keepToRate(sent, rate, began, body);
                }
                if (m_stopped) {
                    throw new IOException("server stopped");
                }
                buffer.clear();
                // At a limited rate the body goes in pieces of a twentieth of a second.
                buffer.limit((int)Math.min(
                    rate > 0 ? Math.max(1, Math.min(CHUNK, rate / 20)) : CHUNK, end - position));
                long limit = pauseLimit();
                if (limit >= 0 && limit > sent && limit - sent < buffer.limit()) {
                    buffer.limit((int)(limit - sent));
                }
                int read = channel.read(buffer, position);
                if (read <= 0) {
                    throw new IOException(file + " shrank while being sent");
                }
                body.write(chunk, 0, read);
                position += read;
                sent += read;
            }
        }
        return status;
    }

    private long pauseLimit() {
        synchronized (m_gate) {
            return m_pauseAfter;
        }
    }

    private void waitWhilePaused(long sent, OutputStream body) throws IOException {
        synchronized (m_gate) {
            if (!m_stopped && m_pauseAfter >= 0 && sent >= m_pauseAfter) {
                body.flush();
            }
            while (!m_stopped && m_pauseAfter >= 0 && sent >= m_pauseAfter) {
                try {
                    m_gate.wait(100);
                } catch (InterruptedException interrupted) {
                    Thread.currentThread().interrupt();
                    throw new IOException("interrupted");
                }
            }
        }
    }

    // Sleeps until `sent` bytes are no more than the rate allows since `began`; what was
    // written so far is flushed first, so the client sees the body arrive at that pace.
    private void keepToRate(long sent, long rate, long began, OutputStream body)
        throws IOException {
        long due = began + (long)(sent * 1e9 / rate);
        long wait = due - System.nanoTime();
        if (wait <= 0) {
            return;
        }
        body.flush();
        while (wait > 0 && !m_stopped) {
            try {
                TimeUnit.NANOSECONDS.sleep(Math.min(wait, TimeUnit.MILLISECONDS.toNanos(100)));
            } catch (InterruptedException interrupted) {
                Thread.currentThread().interrupt();
                throw new IOException("interrupted");
            }
            wait = due - System.nanoTime();
        }
    }

    private static int sendEmpty(HttpExchange exchange, int status) throws IOException {
        exchange.sendResponseHeaders(status, -1);
        return status;
    }

    /** The file a raw request path names inside the folder, or null when it is refused. */
    private Path resolve(String rawPath) {
        if (rawPath == null || !rawPath.startsWith("/")) {
            return null;
        }
        Path path = m_root;
        String[] segments = rawPath.substring(1).split("/", -1);
        for (String raw : segments) {
            String segment = percentDecode(raw);
            if (segment == null || segment.isEmpty() || segment.equals(".") ||
                segment.equals("..") || segment.indexOf('/') >= 0 || segment.indexOf('\\') >= 0 ||
                segment.indexOf('\0') >= 0) {
                return null;
            }
            path = path.resolve(segment);
        }
        if (!path.normalize().startsWith(m_root)) {
            return null;
        }
        if (Files.exists(path, LinkOption.NOFOLLOW_LINKS)) {
            try {
                if (!path.toRealPath().startsWith(m_root)) {
                    return null;
                }
            } catch (IOException unreadable) {
                return null;
            }
        }
        return path;
    }

    /** Strict percent-decoding of one segment as UTF-8; null for a malformed escape. */
    static String percentDecode(String raw) {
        byte[] bytes = new byte[raw.length() * 3];
        int n = 0;
        for (int i = 0; i < raw.length(); ++i) {
            char c = raw.charAt(i);
            if (c == '%') {
                if (i + 2 >= raw.length()) {
                    return null;
                }
                int high = Character.digit(raw.charAt(i + 1), 16);
                int low = Character.digit(raw.charAt(i + 2), 16);
                if (high < 0 || low < 0) {
                    return null;
                }
                bytes[n++] = (byte)(high * 16 + low);
                i += 2;
            } else {
                for (byte b : String.valueOf(c).getBytes(StandardCharsets.UTF_8)) {
                    bytes[n++] = b;
                }
            }
        }
        return new String(bytes, 0, n, StandardCharsets.UTF_8);
    }

    private static final long[] UNSATISFIABLE = new long[0];

    /** [start, end) of a single satisfiable range, UNSATISFIABLE, or null to send it all. */
    static long[] parseRange(String header, long size) {
        String value = header.trim();
        if (!value.regionMatches(true, 0, "bytes=", 0, 6)) {
            return null;
        }
        String spec = value.substring(6).trim();
        if (spec.contains(",")) {
            return null;
        }
        int dash = spec.indexOf('-');
        if (dash < 0) {
            return null;
        }
        String first = spec.substring(0, dash).trim();
        String last = spec.substring(dash + 1).trim();
        try {
            if (first.isEmpty()) {
                if (last.isEmpty() || !digits(last)) {
                    return null;
                }
                long suffix = Long.parseLong(last);
                if (suffix == 0 || size == 0) {
                    return UNSATISFIABLE;
                }
                return new long[] {Math.max(0, size - suffix), size};
            }
            if (!digits(first) || (!last.isEmpty() && !digits(last))) {
                return null;
            }
            long start = Long.parseLong(first);
            if (!last.isEmpty() && Long.parseLong(last) < start) {
                return null;
            }
            if (start >= size) {
                return UNSATISFIABLE;
            }
            long end = last.isEmpty() ? size : Math.min(size, Long.parseLong(last) + 1);
            return new long[] {start, end};
        } catch (NumberFormatException tooLong) {
            return null;
        }
    }

    private static boolean digits(String text) {
        for (int i = 0; i < text.length(); ++i) {
            if (!Character.isDigit(text.charAt(i)) || text.charAt(i) > '9') {
                return false;
            }
        }
        return !text.isEmpty();
    }

    private static boolean ifRangeMatches(String ifRange, String etag, long modifiedMillis) {
        String value = ifRange.trim();
        if (value.startsWith("\"")) {
            return value.equals(etag);
        }
        if (value.startsWith("W/")) {
            return false; // a weak validator never matches for ranges
        }
        try {
            Instant date = ZonedDateTime.parse(value, HTTP_DATE).toInstant();
            return date.getEpochSecond() == Math.floorDiv(modifiedMillis, 1000);
        } catch (DateTimeParseException notADate) {
            return false;
        }
    }

    private static String contentType(Path file) {
        String name = file.getFileName().toString().toLowerCase(Locale.ROOT);
        if (name.endsWith(".json")) {
            return "application/json";
        }
        if (name.endsWith(".txt")) {
            return "text/plain; charset=utf-8";
        }
        if (name.endsWith(".png")) {
            return "image/png";
        }
        if (name.endsWith(".jpg") || name.endsWith(".jpeg")) {
            return "image/jpeg";
        }
        if (name.endsWith(".zip")) {
            return "application/zip";
        }
        if (name.endsWith(".mp4")) {
            return "video/mp4";
        }
        return "application/octet-stream";
    }
}
