package org.playroom.host.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.security.MessageDigest;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.UnaryOperator;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The content proxy's engine: fetches packages over HTTP(S) into one download folder.
 *
 * <p>API (thread-safe; listener calls always arrive through the render-thread queue):
 * <pre>
 *   DownloadService(Path folder, PostToRenderThread post, Listener listener)
 *   boolean download(String address, String checksum, boolean flag)
 *   void setExpectedSize(String address, long bytes)   the size the next download must have
 *   boolean cancel(String address)           boolean cancelAll()
 *   boolean delete(String address)
 *   long downloadedSize(String address)      size of the complete file, 0 when there is none
 *   long contentSize(String address)         total size as the server announced it, else the
 *                                            complete file's size, else 0
 *   String localPath(String address)         "" for an address that is not http(s)
 *   long freeSpace()                         usable bytes on the folder's file system
 *   boolean checkFreeSpace(long bytes)
 *   void setProgressPerSecond(int)           1..10 (default and maximum 10)
 *   void setStallTimeout(Duration)           no byte for this long is a network failure (30 s)
 *   Optional&lt;String&gt; recordedDigest(Path)  MD5 recorded for a file of this folder
 *   boolean isRunning(String address)        void close()
 *   void setAddressResolver(UnaryOperator&lt;String&gt;)   where an address is fetched from
 *   void setOffline(boolean)                 true: the device has no network (see below)
 *   interface Listener { void onDownloadState(String address, long a, long b, int state); }
 * </pre>
 *
 * <p>Files: the local path of an address is the folder plus the first 32 hex digits of the
 * SHA-256 of the address text, plus the extension of the address's last path segment when it
 * is 1-8 letters or digits ("http://h/p/song%2e1.zip" → "&lt;folder&gt;/3f…9a.zip"). The address
 * never names a directory, so "../" or "%2e%2e" cannot reach outside the folder. Bytes go to
 * "&lt;name&gt;.part" and are forced to the disk and renamed over "&lt;name&gt;" only when the
 * whole body has arrived; "&lt;name&gt;.md5" then records the MD5 computed while the bytes
 * arrived with the file's size and modification time (see {@link Md5}). Leftover ".part" and
 * ".tmp" files, and records without a file, are deleted when the service starts.
 *
 * <p>One download per address at a time: {@code download} of an address that is running
 * returns true and starts nothing. It returns false (no callback follows) for a null or empty
 * address, an address that is not http or https, or after {@link #close}. The flag is not used.
 * When the complete file is already there and the given checksum (any letter case) equals its
 * MD5, nothing is fetched and state 3 is reported; otherwise the file is fetched again and
 * replaces the old one only once complete.
 *
 * <p>Resume: a ".part" left by a failed or cancelled attempt in this process is continued with
 * "Range: bytes=&lt;size&gt;-" and "If-Range: &lt;validator&gt;" (the ETag, else the
 * Last-Modified date, of the response that began it; without either, the attempt starts over).
 * A 206 whose Content-Range does not start at that byte, a 200 (the file changed), or a 416
 * empties the ".part" and the body is taken from the start; bytes are never appended to a part
 * of another version.
 *
 * <p>States (a, b) posted to the listener:
 * <pre>
 *   1 in progress        a bytes on the device so far (resumed part included), b total bytes
 *                        (0 while unknown); at most ten a second, never after the end state
 *   2 finished           the body arrived complete and was renamed into place; a = b = size
 *   3 already there      the complete file is present with the given checksum; a = b = size
 *   4 ended, no package  cancelled (cancel, cancelAll, close), or the server has no such file
 *                        (404, 410)
 *   5 network failure    no connection, connection lost or reset, the body ended early, a
 *                        timeout or a stall, or 502/503/504 from the server
 *   6 other failure      any other HTTP status, a body longer than announced or than the
 *                        expected size, a local file error (folder not writable, disk full)
 * </pre>
 * Expected size: {@link #setExpectedSize} before {@code download} gives the next download of
 * the address a limit (the catalogue's size of the package). A body announced larger, or one
 * that runs past it, ends with 6 as soon as that is known, and its ".part" is deleted: nothing
 * of a package bigger than it should be stays on the device.
 * For states 4-6, a is the bytes kept in the ".part" and b the total when known. The end state
 * is posted after the address is free again, so a listener may start it again at once.
 *
 * <p>Offline (the device's network switched off): a download is still accepted, answers 3 when
 * the package is already there with the given checksum, and otherwise ends at once with 5
 * without a request.
 */
public final class DownloadService implements AutoCloseable {
    public static final int IN_PROGRESS = 1;
    public static final int FINISHED = 2;
    public static final int ALREADY_PRESENT = 3;
    public static final int NO_PACKAGE = 4;
    public static final int NETWORK_FAILURE = 5;
    public static final int FAILURE = 6;

    /** Receives download states on the render thread. */
    public interface Listener {
        void onDownloadState(String address, long a, long b, int state);
    }

    private static final String TAG = "DownloadService";
    private static final String PART = ".part";
    private static final int BUFFER = 1 << 20;
    // Room for 8 MiB between the network and the digest: MD5 is the slower side, and on a busy
    // machine the two are held up at different moments; with 4 the digest waited for data more.
    private static final int PIPE_BUFFERS = 8;

    private final Path m_folder;
    private final PostToRenderThread m_post;
    private final Listener m_listener;
    private final HttpClients.Lazy m_client; // made at the first request, on a worker
    private final ExecutorService m_workers;
    private final ScheduledExecutorService m_watchdog;
    private final Map<String, Task> m_running = new HashMap<>();
    private final Map<String, String> m_validators = new HashMap<>();
    private final Map<String, Long> m_totals = new HashMap<>();
    private final Map<String, Long> m_expectedSizes = new HashMap<>();
    private volatile long m_progressIntervalNanos = TimeUnit.MILLISECONDS.toNanos(100);
    private volatile long m_stallNanos = TimeUnit.SECONDS.toNanos(30);
    private volatile UnaryOperator<String> m_resolver = UnaryOperator.identity();
    private volatile boolean m_offline;
    private boolean m_closed;

    public DownloadService(Path folder, PostToRenderThread post, Listener listener) {
        m_folder = folder.toAbsolutePath().normalize();
        m_post = post;
        m_listener = listener;
        try {
            Files.createDirectories(m_folder);
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot create " + m_folder + ": " + failure);
        }
        sweep();
        AtomicInteger count = new AtomicInteger();
        m_workers = Executors.newCachedThreadPool(task -> {
            Thread thread = new Thread(task, "download-" + count.incrementAndGet());
            thread.setDaemon(true);
            return thread;
        });
        m_watchdog = Executors.newSingleThreadScheduledExecutor(task -> {
            Thread thread = new Thread(task, "download-watchdog");
            thread.setDaemon(true);
            return thread;
        });
        m_watchdog.scheduleWithFixedDelay(this::checkStalls, 250, 250, TimeUnit.MILLISECONDS);
        m_client = HttpClients.lazy(m_workers, Duration.ofSeconds(15));
    }

    public boolean download(String address, String checksum, boolean flag) {
        Path target = pathOf(address);
        if (target == null) {
            ServiceLog.warn(TAG, "refused the address " + address);
            return false;
        }
        Task task;
        synchronized (this) {
            if (m_closed) {
                return false;
            }
            if (m_running.containsKey(address)) {
                return true;
            }
            Long expected = m_expectedSizes.remove(address);
            task = new Task(address, checksum, target, expected != null ? expected : 0);
            m_running.put(address, task);
        }
        m_workers.execute(task);
        return true;
    }

    /** The size the next download of the address must have; 0 or less: none. */
    public synchronized void setExpectedSize(String address, long bytes) {
        if (address == null) {
            return;
        }
        if (bytes > 0) {
            m_expectedSizes.put(address, bytes);
        } else {
            m_expectedSizes.remove(address);
        }
    }

    public boolean cancel(String address) {
        Task task;
        synchronized (this) {
            task = address != null ? m_running.get(address) : null;
        }
        if (task == null) {
            return false;
        }
        task.abort(NO_PACKAGE);
        return true;
    }

    public boolean cancelAll() {
        List<Task> tasks;
        synchronized (this) {
            tasks = new ArrayList<>(m_running.values());
        }
        for (Task task : tasks) {
            task.abort(NO_PACKAGE);
        }
        return true;
    }

    /**
     * Cancels a running download of the address and deletes its file, record and part.
     * True when a complete file was deleted.
     */
    public boolean delete(String address) {
        Path target = pathOf(address);
        if (target == null) {
            return false;
        }
        cancel(address);
        boolean deleted = false;
        try {
            deleted = Files.deleteIfExists(target);
            Files.deleteIfExists(Md5.recordOf(target));
            Files.deleteIfExists(partOf(target));
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot delete " + target + ": " + failure);
        }
        synchronized (this) {
            m_validators.remove(address);
            m_totals.remove(address);
        }
        return deleted;
    }

    public long downloadedSize(String address) {
        Path target = pathOf(address);
        try {
            return target != null && Files.isRegularFile(target) ? Files.size(target) : 0;
        } catch (IOException failure) {
            return 0;
        }
    }

    public long contentSize(String address) {
        synchronized (this) {
            Long total = m_totals.get(address);
            if (total != null && total > 0) {
                return total;
            }
        }
        return downloadedSize(address);
    }

    public String localPath(String address) {
        Path target = pathOf(address);
        return target != null ? target.toString() : "";
    }

    public long freeSpace() {
        try {
            return Files.getFileStore(m_folder).getUsableSpace();
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot measure free space of " + m_folder + ": " + failure);
            return 0;
        }
    }

    public boolean checkFreeSpace(long bytes) { return freeSpace() >= bytes; }

    public void setProgressPerSecond(int perSecond) {
        int clamped = Math.max(1, Math.min(10, perSecond));
        m_progressIntervalNanos = TimeUnit.SECONDS.toNanos(1) / clamped;
    }

    public void setStallTimeout(Duration timeout) {
        m_stallNanos = Math.max(TimeUnit.MILLISECONDS.toNanos(100), timeout.toNanos());
    }

    public synchronized boolean isRunning(String address) { return m_running.containsKey(address); }

    /**
     * Sets where an address is fetched from: the resolver maps the address the app names (which
     * keeps naming the local file) to the address of the HTTP request, e.g. a stable content
     * host to the content server of this run. Identity by default; null restores it.
     */
    public void setAddressResolver(UnaryOperator<String> resolver) {
        m_resolver = resolver != null ? resolver : UnaryOperator.identity();
    }

    public Optional<String> recordedDigest(Path file) {
        Path absolute = file.toAbsolutePath().normalize();
        if (!m_folder.equals(absolute.getParent())) {
            return Optional.empty();
        }
        return Md5.readRecord(absolute);
    }

    public void setOffline(boolean offline) { m_offline = offline; }

    /** The download folder. */
    public Path folder() { return m_folder; }

    @Override
    public void close() {
        synchronized (this) {
            m_closed = true;
        }
        cancelAll();
        m_watchdog.shutdownNow();
        m_workers.shutdown();
        try {
            m_workers.awaitTermination(10, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    /** The local file of an address, or null for an address this service does not fetch. */
    Path pathOf(String address) { return AddressNames.fileFor(m_folder, address); }

    private static Path partOf(Path target) {
        return target.resolveSibling(target.getFileName() + PART);
    }

    private void sweep() {
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(m_folder)) {
            for (Path entry : entries) {
                String name = entry.getFileName().toString();
                boolean orphanRecord = name.endsWith(Md5.RECORD_SUFFIX) &&
                                       !Files.exists(entry.resolveSibling(name.substring(
                                           0, name.length() - Md5.RECORD_SUFFIX.length())));
                if (name.endsWith(PART) || name.endsWith(AtomicFiles.TEMP_SUFFIX) || orphanRecord) {
                    Files.deleteIfExists(entry);
                }
            }
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot sweep " + m_folder + ": " + failure);
        }
    }

    private void checkStalls() {
        List<Task> tasks;
        synchronized (this) {
            tasks = new ArrayList<>(m_running.values());
        }
        long now = System.nanoTime();
        for (Task task : tasks) {
            if (now - task.m_lastActivity > m_stallNanos) {
                ServiceLog.warn(TAG, "no data for " + task.m_address + ", giving up");
                task.abort(NETWORK_FAILURE);
            }
        }
    }

    private void post(String address, long a, long b, int state) {
        if (m_listener != null) {
            m_post.post(() -> m_listener.onDownloadState(address, a, b, state));
        }
    }

    /** Thrown inside a task to end it with a state. */
    private static class End extends Exception {
        private static final long serialVersionUID = 1L;
        final int state;

        End(int state, String why) {
            super(why, null, false, false);
            this.state = state;
        }
    }

    /** A body larger than the package may be: a failure that keeps nothing of it. */
    private static final class Oversized extends End {
        private static final long serialVersionUID = 1L;

        Oversized(String why) { super(FAILURE, why); }
    }

    private final class Task implements Runnable {
        final String m_address;
        final String m_checksum;
        final Path m_target;
        final Path m_part;
        final long m_limit; // the expected size; 0: none
        volatile long m_lastActivity = System.nanoTime();
        private volatile int m_abortState;
        private volatile InputStream m_body;
        private Thread m_thread; // guarded by this
        private long m_reached;
        private long m_total;
        private long m_lastProgress;

        Task(String address, String checksum, Path target, long limit) {
            m_address = address;
            m_limit = limit;
            m_checksum = checksum != null ? checksum : "";
            m_target = target;
            m_part = partOf(target);
        }

        void abort(int state) {
            synchronized (this) {
                if (m_abortState == 0) {
                    m_abortState = state;
                }
            }
            InputStream body = m_body;
            if (body != null) {
                try {
                    body.close();
                } catch (IOException ignored) {
                    // the stream is being abandoned
                }
            }
            synchronized (this) {
                // Under the lock, so an interrupt never outlives the task on a pooled thread.
                if (m_thread != null) {
                    m_thread.interrupt();
                }
            }
        }

        @Override
        public void run() {
            Thread.interrupted();
            synchronized (this) {
                m_thread = Thread.currentThread();
            }
            int state;
            try {
                state = fetch();
            } catch (End end) {
                state = m_abortState != 0 ? m_abortState : end.state;
                ServiceLog.warn(TAG,
                                m_address + " ended with state " + state + ": " + end.getMessage());
                if (end instanceof Oversized) {
                    discardPart();
                }
            } finally {
                synchronized (this) {
                    m_thread = null;
                }
                Thread.interrupted();
            }
            synchronized (DownloadService.this) {
                m_running.remove(m_address);
                if (m_total > 0) {
                    m_totals.put(m_address, m_total);
                }
            }
            post(m_address, m_reached, m_total, state);
        }

        private void discardPart() {
            try {
                Files.deleteIfExists(m_part);
            } catch (IOException failure) {
                ServiceLog.warn(TAG, "cannot delete " + m_part + ": " + failure);
            }
            m_reached = 0;
            synchronized (DownloadService.this) {
                m_validators.remove(m_address);
            }
        }

        /** Ends the download when the package would be larger than it may be. */
        private void checkLimit(long bytes, String what) throws Oversized {
            if (m_limit > 0 && bytes > m_limit) {
                throw new Oversized(what + " " + bytes + " bytes, more than the expected " +
                                    m_limit);
            }
        }

        private void checkAborted() throws End {
            if (m_abortState != 0) {
                throw new End(m_abortState, "stopped");
            }
        }

        private int fetch() throws End {
            checkAborted();
            if (alreadyPresent()) {
                return ALREADY_PRESENT;
            }
            if (m_offline) {
                throw new End(NETWORK_FAILURE, "no network");
            }
            String validator;
            synchronized (DownloadService.this) {
                validator = m_validators.get(m_address);
            }
            long offset = 0;
            MessageDigest md5 = Md5.newDigest();
            try {
                if (Files.exists(m_part) && validator != null) {
                    offset = Files.size(m_part);
                    hashPrefix(md5, offset);
                } else {
                    Files.deleteIfExists(m_part);
                }
            } catch (IOException failure) {
                throw new End(FAILURE, "cannot read " + m_part + ": " + failure);
            }
            HttpResponse<InputStream> response = request(offset, validator);
            int status = response.statusCode();
            if (status == 416 && offset > 0) {
                closeQuietly(response.body());
                offset = 0;
                md5.reset();
                response = request(0, null);
                status = response.statusCode();
            }
            long length = response.headers().firstValueAsLong("Content-Length").orElse(-1);
            if (status == 206) {
                long[] range =
                    contentRange(response.headers().firstValue("Content-Range").orElse(""));
                boolean continues = offset > 0 && range != null && range[0] == offset;
                if (!continues && offset == 0) {
                    closeQuietly(response.body());
                    throw new End(FAILURE, "a partial answer to a whole-file request");
                }
                if (!continues) {
                    closeQuietly(response.body());
                    offset = 0;
                    md5.reset();
                    response = request(0, null);
                    status = response.statusCode();
                    length = response.headers().firstValueAsLong("Content-Length").orElse(-1);
                    if (status == 206) {
                        closeQuietly(response.body());
                        throw new End(FAILURE, "a partial answer to a whole-file request");
                    }
                } else {
                    m_total = range[1];
                }
            }
            if (status == 200) {
                offset = 0; // a full answer to a resume starts the part over
                md5.reset();
                m_total = Math.max(length, 0);
            } else if (status != 206) {
                closeQuietly(response.body());
                throw new End(stateOfStatus(status), "HTTP " + status);
            }
            if (length >= 0) {
                try {
                    checkLimit(offset + length, "announced");
                } catch (Oversized oversized) {
                    closeQuietly(response.body());
                    throw oversized;
                }
            }
            remember(response);
            receive(response.body(), offset, length, md5);
            return FINISHED;
        }

        private boolean alreadyPresent() throws End {
            if (m_checksum.isEmpty() || !Files.isRegularFile(m_target)) {
                return false;
            }
            String digest = Md5.readRecord(m_target).orElse(null);
            try {
                if (digest == null) {
                    digest = Md5.digestFile(m_target);
                    Md5.writeRecord(m_target, digest);
                }
                if (!digest.equalsIgnoreCase(m_checksum.trim())) {
                    return false;
                }
                m_reached = m_total = Files.size(m_target);
                return true;
            } catch (IOException failure) {
                return false;
            }
        }

        private void hashPrefix(MessageDigest md5, long length) throws IOException {
            try (FileChannel channel = FileChannel.open(m_part, StandardOpenOption.READ)) {
                ByteBuffer buffer = ByteBuffer.allocate(BUFFER);
                long remaining = length;
                while (remaining > 0) {
                    buffer.clear();
                    buffer.limit((int)Math.min(BUFFER, remaining));
                    int read = channel.read(buffer);
                    if (read < 0) {
                        throw new IOException("part shrank");
                    }
                    md5.update(buffer.array(), 0, read);
                    remaining -= read;
                }
            }
        }

        private HttpResponse<InputStream> request(long offset, String validator) throws End {
            HttpRequest.Builder builder;
            try {
                builder = HttpRequest.newBuilder(URI.create(m_resolver.apply(m_address))).GET();
            } catch (IllegalArgumentException malformed) {
                throw new End(FAILURE, "malformed address");
            }
            builder.timeout(Duration.ofSeconds(30));
            if (offset > 0 && validator != null) {
                builder.header("Range", "bytes=" + offset + "-");
                builder.header("If-Range", validator);
            }
            checkAborted();
            try {
                // Made at the first request (see HttpClients): that is not time without data.
                HttpClient client = m_client.get();
                m_lastActivity = System.nanoTime();
                HttpResponse<InputStream> response =
                    client.send(builder.build(), HttpResponse.BodyHandlers.ofInputStream());
                m_body = response.body();
                if (m_abortState != 0) {
                    closeQuietly(response.body());
                }
                checkAborted();
                return response;
            } catch (IOException network) {
                throw new End(NETWORK_FAILURE, network.toString());
            } catch (InterruptedException interrupted) {
                throw new End(m_abortState != 0 ? m_abortState : NETWORK_FAILURE, "interrupted");
            } catch (IllegalArgumentException refused) {
                throw new End(FAILURE, refused.toString());
            }
        }

        private void remember(HttpResponse<?> response) {
            String validator =
                response.headers()
                    .firstValue("ETag")
                    .filter(tag -> !tag.startsWith("W/"))
                    .orElse(response.headers().firstValue("Last-Modified").orElse(null));
            synchronized (DownloadService.this) {
                if (validator != null) {
                    m_validators.put(m_address, validator);
                } else {
                    m_validators.remove(m_address);
                }
            }
        }

        private void receive(InputStream body, long offset, long length, MessageDigest md5)
            throws End {
            long expectedEnd = length >= 0 ? offset + length : -1;
            m_reached = offset;
            try (InputStream in = body;
                 FileChannel out =
                     FileChannel.open(m_part, StandardOpenOption.CREATE, StandardOpenOption.WRITE);
                 DigestPipe digests = new DigestPipe(md5, out, m_workers, PIPE_BUFFERS, BUFFER)) {
                out.truncate(offset);
                out.position(offset);
                postProgress(true);
                while (true) {
                    checkAborted();
                    byte[] chunk = digests.take();
                    int read = in.read(chunk, 0, chunk.length);
                    checkAborted();
                    if (read < 0) {
                        break;
                    }
                    m_lastActivity = System.nanoTime();
                    if (expectedEnd >= 0 && m_reached + read > expectedEnd) {
                        throw new Oversized("more data than announced");
                    }
                    checkLimit(m_reached + read, "a body of at least");
                    digests.submit(chunk, read); // written and hashed on threads of its own
                    m_reached += read;
                    postProgress(false);
                }
                if (expectedEnd >= 0 && m_reached != expectedEnd) {
                    throw new End(NETWORK_FAILURE,
                                  "body ended at " + m_reached + " of " + expectedEnd);
                }
                digests.finish(); // written, forced to the disk and hashed
            } catch (InterruptedException interrupted) {
                checkAborted();
                throw new End(NETWORK_FAILURE, "interrupted");
            } catch (End end) {
                throw end;
            } catch (IOException failure) {
                checkAborted();
                boolean local = failure instanceof java.nio.file.FileSystemException ||
                                failure instanceof java.nio.channels.ClosedChannelException ||
                                failure instanceof DigestPipe.WriteFailed;
                throw new End(local ? FAILURE : NETWORK_FAILURE, failure.toString());
            } finally {
                m_body = null;
            }
            if (m_total <= 0) {
                m_total = m_reached;
            }
            checkAborted();
            try {
                // The bytes are on the disk before the rename, so a file in place is never torn.
                // The record's own replacement then forces the folder, the rename with it.
                Files.move(m_part, m_target, StandardCopyOption.ATOMIC_MOVE,
                           StandardCopyOption.REPLACE_EXISTING);
                Md5.writeRecord(m_target, Md5.hex(md5.digest()));
            } catch (IOException failure) {
                throw new End(FAILURE, "cannot put " + m_target + " in place: " + failure);
            }
        }

        private void postProgress(boolean first) {
            long now = System.nanoTime();
            if (!first && now - m_lastProgress < m_progressIntervalNanos) {
                return;
            }
            m_lastProgress = now;
            post(m_address, m_reached, m_total, IN_PROGRESS);
        }
    }

    private static int stateOfStatus(int status) {
        if (status == 404 || status == 410) {
            return NO_PACKAGE;
        }
        if (status == 502 || status == 503 || status == 504) {
            return NETWORK_FAILURE;
        }
        return FAILURE;
    }

    /** [first byte, total] of a "bytes a-b/total" header; null when it is not one. */
    private static long[] contentRange(String header) {
        Matcher m = Pattern.compile("bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)").matcher(header.trim());
        if (!m.matches()) {
            return null;
        }
        long total = m.group(3).equals("*") ? 0 : Long.parseLong(m.group(3));
        return new long[] {Long.parseLong(m.group(1)), total};
    }

    private static void closeQuietly(InputStream stream) {
        try {
            stream.close();
        } catch (IOException ignored) {
            // nothing more is read from it
        }
    }
}
