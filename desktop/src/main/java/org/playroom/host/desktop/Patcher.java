package org.playroom.host.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import java.util.function.UnaryOperator;

/**
 * The patcher: fetches the configuration document and the files it refers to, and keeps the
 * last good copies for a start without network.
 *
 * <p>API (thread-safe; handler calls always arrive through the render-thread queue):
 * <pre>
 *   Patcher(Path folder, String configAddress, PostToRenderThread post, Handler handler)
 *   boolean initPatcher(String cmsId, String marketId)   starts a run; false while one runs
 *   String getListConfig()                    the current document, "" when there is none
 *   String getPatchFilePath(String address)   local file fetched from the address, or ""
 *   boolean isPatchFileExist(String address)
 *   String getTextDataFromUrl(String address) the patched file's text (UTF-8), or ""
 *   void setStartWithoutVersionInfo(boolean)  true: runs use the kept document, no network
 *   void showEvents()                         shows the current document's "events"
 *   void setEventPopups(EventPopups)          who shows them (none: closed at once)
 *   boolean isRunning()   void close()
 *   void setAddressResolver(UnaryOperator&lt;String&gt;)   where a file's address is fetched from
 *   void setOffline(boolean)                  true: the device has no network; runs are offline
 *   void setAnswerDeadline(Duration)          how long one answer (headers and the whole body)
 *                                             may take; 20 s by default
 *   interface Handler { String onCheckToBeUpdatedFile(String document); void onPatchComplete();
 *       void onDownloadStatus(int done, int total); void onEventPopupClosed(boolean shown);
 *       void onFirstTimeAppInstall(); }
 * </pre>
 *
 * <p>A run: (1) GET the configuration address, with "cmsid" and "marketid" added as query
 * parameters when they are given; a 200 answer whose body is a JSON object (comments allowed)
 * becomes the candidate. Anything else (no network, an error status, a body that is not a JSON
 * object, an answer not complete within the answer deadline, such as a server that stalls in
 * the middle of the document) makes the run offline: the candidate is the last good document kept in
 * "&lt;folder&gt;/config.json". On the first run of this instance with no kept document
 * at all, onFirstTimeAppInstall is posted first. (2) onCheckToBeUpdatedFile(candidate) is posted;
 * its answer is a JSON array of file descriptors, each an object with at least "url" (http or
 * https) and optionally "md5" or "checksum" (hex). (3) Online, each named file that is not
 * already kept with that checksum is fetched (at most 32 MiB) and written atomically to
 * "&lt;folder&gt;/files/&lt;32 hex digits of the address's SHA-256&gt;[.ext]"; a file whose bytes
 * do not match its checksum, or that fails to arrive (within the answer deadline too), keeps its
 * previous copy.
 * onDownloadStatus(done, total) is posted after each file (and once with 0, n before the first).
 * Offline, nothing is fetched: the kept files are used. (4) An online candidate is then kept as
 * the last good document and becomes the current one; offline the kept document is current.
 * (5) onPatchComplete is posted; it is posted even when no document exists, and then
 * getListConfig answers "".
 *
 * <p>Events: showEvents hands the "events" array of the current document (absent: empty) to the
 * EventPopups; once they are closed (at once when there are none or no EventPopups is set),
 * onEventPopupClosed(shown) is posted, shown telling whether any popup was shown.
 */
public final class Patcher implements AutoCloseable {
    /** Receives the patcher's callbacks on the render thread. */
    public interface Handler {
        String onCheckToBeUpdatedFile(String document);

        void onPatchComplete();

        void onDownloadStatus(int done, int total);

        void onEventPopupClosed(boolean shown);

        void onFirstTimeAppInstall();
    }

    /** Shows event popups (e.g. through the dialog queue); calls {@code closed} when done. */
    public interface EventPopups {
        void show(List<Object> events, Runnable closed);
    }

    private static final String TAG = "Patcher";
    private static final long MAX_DOCUMENT = 8L << 20;
    private static final long MAX_FILE = 32L << 20;

    private final Path m_folder;
    private final Path m_files;
    private final Path m_kept;
    private final String m_configAddress;
    private final PostToRenderThread m_post;
    private final Handler m_handler;
    private final HttpClients.Lazy m_client; // made at the first request, on the run's thread
    private final ExecutorService m_worker;
    private final ExecutorService m_network;
    private volatile String m_document;
    private volatile boolean m_withoutVersionInfo;
    private volatile EventPopups m_eventPopups;
    private volatile UnaryOperator<String> m_resolver = UnaryOperator.identity();
    private volatile boolean m_offline;
    private volatile long m_answerDeadlineNanos = TimeUnit.SECONDS.toNanos(20);
    private final ScheduledExecutorService m_deadlines;
    private boolean m_running; // guarded by this
    private boolean m_firstRunDone;

    public Patcher(Path folder, String configAddress, PostToRenderThread post, Handler handler) {
        m_folder = folder.toAbsolutePath().normalize();
        m_files = m_folder.resolve("files");
        m_kept = m_folder.resolve("config.json");
        m_configAddress = configAddress;
        m_post = post;
        m_handler = handler;
        m_worker = Executors.newSingleThreadExecutor(task -> {
            Thread thread = new Thread(task, "patcher");
            thread.setDaemon(true);
            return thread;
        });
        m_network = Executors.newCachedThreadPool(task -> {
            Thread thread = new Thread(task, "patcher-http");
            thread.setDaemon(true);
            return thread;
        });
        m_deadlines = Executors.newSingleThreadScheduledExecutor(task -> {
            Thread thread = new Thread(task, "patcher-deadline");
            thread.setDaemon(true);
            return thread;
        });
        // The client needs threads of its own: the run's thread waits for its answers.
        m_client = HttpClients.lazy(m_network, Duration.ofSeconds(10));
        String kept = readKept();
        m_document = kept != null ? kept : "";
    }

    public boolean initPatcher(String cmsId, String marketId) {
        synchronized (this) {
            if (m_running) {
                ServiceLog.warn(TAG, "a patch run is already going");
                return false;
            }
            m_running = true;
        }
        try {
            m_worker.execute(() -> fetchDocument(cmsId, marketId));
        } catch (java.util.concurrent.RejectedExecutionException closed) {
            finishRun();
            return false;
        }
        return true;
    }

    public String getListConfig() { return m_document; }

    public String getPatchFilePath(String address) {
        Path file = fileOf(address);
        return file != null && Files.isRegularFile(file) ? file.toString() : "";
    }

    public boolean isPatchFileExist(String address) { return !getPatchFilePath(address).isEmpty(); }

    public String getTextDataFromUrl(String address) {
        String path = getPatchFilePath(address);
        if (path.isEmpty()) {
            return "";
        }
        try {
            return new String(Files.readAllBytes(Path.of(path)), StandardCharsets.UTF_8);
        } catch (IOException unreadable) {
            return "";
        }
    }

    public void setStartWithoutVersionInfo(boolean withoutVersionInfo) {
        m_withoutVersionInfo = withoutVersionInfo;
    }

    public void setEventPopups(EventPopups popups) { m_eventPopups = popups; }

    public void showEvents() {
        List<Object> events = Collections.emptyList();
        try {
            Object document = m_document.isEmpty() ? null : JsonCodec.parseWithComments(m_document);
            Object member = document instanceof Map ? ((Map<?, ?>)document).get("events") : null;
            if (member instanceof List) {
                events = new ArrayList<>((List<?>)member);
            }
        } catch (IllegalArgumentException notJson) {
            // no events
        }
        EventPopups popups = m_eventPopups;
        if (popups == null || events.isEmpty()) {
            m_post.post(() -> m_handler.onEventPopupClosed(false));
            return;
        }
        popups.show(events, () -> m_post.post(() -> m_handler.onEventPopupClosed(true)));
    }

    public synchronized boolean isRunning() { return m_running; }

    /**
     * How long one answer may take, from the request to the last byte of its body: past it the
     * answer counts as failed (the document's run goes offline, a file keeps its old copy).
     */
    public void setAnswerDeadline(Duration deadline) {
        m_answerDeadlineNanos = Math.max(TimeUnit.MILLISECONDS.toNanos(1), deadline.toNanos());
    }

    /** While offline, a run makes no request: it uses the kept document and files. */
    public void setOffline(boolean offline) { m_offline = offline; }

    /**
     * Sets where a file named by the document is fetched from (see
     * DownloadService.setAddressResolver): the local copy stays named by the address as the
     * document writes it. The configuration address itself is used as given. Null: identity.
     */
    public void setAddressResolver(UnaryOperator<String> resolver) {
        m_resolver = resolver != null ? resolver : UnaryOperator.identity();
    }

    @Override
    public void close() {
        m_worker.shutdownNow();
        m_network.shutdownNow();
        m_deadlines.shutdownNow();
        try {
            m_worker.awaitTermination(5, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private synchronized void finishRun() { m_running = false; }

    private void fetchDocument(String cmsId, String marketId) {
        String kept = readKept();
        if (kept == null && !m_firstRunDone) {
            m_post.post(m_handler::onFirstTimeAppInstall);
        }
        m_firstRunDone = true;
        String fetched = m_withoutVersionInfo || m_offline ? null : fetchConfig(cmsId, marketId);
        boolean online = fetched != null;
        String candidate = online ? fetched : kept;
        if (candidate == null) {
            ServiceLog.warn(TAG, "no configuration document, none kept");
            m_post.post(() -> {
                finishRun();
                m_handler.onPatchComplete();
            });
            return;
        }
        m_post.post(() -> {
            String answer = m_handler.onCheckToBeUpdatedFile(candidate);
            try {
                m_worker.execute(() -> fetchFiles(candidate, online, answer));
            } catch (java.util.concurrent.RejectedExecutionException closed) {
                finishRun();
            }
        });
    }

    private void fetchFiles(String candidate, boolean online, String answer) {
        List<Map<?, ?>> descriptors = descriptors(answer);
        if (online) {
            int total = descriptors.size();
            post(0, total);
            int done = 0;
            for (Map<?, ?> descriptor : descriptors) {
                fetchFile(descriptor);
                post(++done, total);
            }
            try {
                AtomicFiles.replace(m_kept, candidate.getBytes(StandardCharsets.UTF_8));
            } catch (IOException failure) {
                ServiceLog.warn(TAG, "cannot keep the document: " + failure);
            }
        }
        m_post.post(() -> {
            m_document = candidate;
            finishRun();
            m_handler.onPatchComplete();
        });
    }

    private void post(int done, int total) {
        m_post.post(() -> m_handler.onDownloadStatus(done, total));
    }

    private static List<Map<?, ?>> descriptors(String answer) {
        List<Map<?, ?>> result = new ArrayList<>();
        if (answer == null || answer.isEmpty()) {
            return result;
        }
        try {
            Object parsed = JsonCodec.parseWithComments(answer);
            if (parsed instanceof List) {
                for (Object item : (List<?>)parsed) {
                    if (item instanceof Map && !JsonCodec.memberText(item, "url").isEmpty()) {
                        result.add((Map<?, ?>)item);
                    }
                }
            }
        } catch (IllegalArgumentException notJson) {
            ServiceLog.warn(TAG, "the list of files to fetch is not JSON: " + notJson.getMessage());
        }
        return result;
    }

    private void fetchFile(Map<?, ?> descriptor) {
        String address = JsonCodec.memberText(descriptor, "url");
        Path file = fileOf(address);
        if (file == null) {
            ServiceLog.warn(TAG, "refused the file address " + address);
            return;
        }
        String checksum = JsonCodec.memberText(descriptor, "md5");
        if (checksum.isEmpty()) {
            checksum = JsonCodec.memberText(descriptor, "checksum");
        }
        checksum = checksum.trim().toLowerCase(Locale.ROOT);
        try {
            if (!checksum.isEmpty() && Files.isRegularFile(file) &&
                Md5.digestFile(file).equals(checksum)) {
                return;
            }
            byte[] bytes = get(m_resolver.apply(address), MAX_FILE);
            if (bytes == null) {
                return;
            }
            if (!checksum.isEmpty() && !Md5.hex(Md5.newDigest().digest(bytes)).equals(checksum)) {
                ServiceLog.warn(TAG, address + " does not match its checksum; kept the old copy");
                return;
            }
            AtomicFiles.replace(file, bytes);
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot store " + address + ": " + failure);
        }
    }

    private String fetchConfig(String cmsId, String marketId) {
        if (m_configAddress == null || m_configAddress.isEmpty()) {
            return null;
        }
        StringBuilder address = new StringBuilder(m_configAddress);
        char separator = m_configAddress.contains("?") ? '&' : '?';
        if (cmsId != null && !cmsId.isEmpty()) {
            address.append(separator).append("cmsid=").append(
                URLEncoder.encode(cmsId, StandardCharsets.UTF_8));
            separator = '&';
        }
        if (marketId != null && !marketId.isEmpty()) {
            address.append(separator)
                .append("marketid=")
                .append(URLEncoder.encode(marketId, StandardCharsets.UTF_8));
        }
        byte[] bytes = get(address.toString(), MAX_DOCUMENT);
        if (bytes == null) {
            return null;
        }
        String text = new String(bytes, StandardCharsets.UTF_8);
        try {
            if (JsonCodec.parseWithComments(text) instanceof Map) {
                return text;
            }
        } catch (IllegalArgumentException notJson) {
            // falls through
        }
        ServiceLog.warn(TAG, "the configuration document is not a JSON object; using the kept one");
        return null;
    }

    /**
     * The body of a 200 answer, at most {@code limit} bytes, complete within the answer deadline
     * (the request's timeout only covers the headers); null on any failure.
     */
    private byte[] get(String address, long limit) {
        long deadlineNanos = m_answerDeadlineNanos;
        long start = System.nanoTime();
        try {
            HttpRequest request = HttpRequest.newBuilder(URI.create(address))
                                      .timeout(Duration.ofNanos(deadlineNanos))
                                      .GET()
                                      .build();
            HttpResponse<InputStream> response =
                m_client.get().send(request, HttpResponse.BodyHandlers.ofInputStream());
            InputStream body = response.body();
            long left = deadlineNanos - (System.nanoTime() - start);
            ScheduledFuture<?> cutOff =
                m_deadlines.schedule(() -> closeQuietly(body), Math.max(left, 0), TimeUnit.NANOSECONDS);
            try (body) {
                if (response.statusCode() != 200) {
                    ServiceLog.warn(TAG, address + ": HTTP " + response.statusCode());
                    return null;
                }
                byte[] bytes = body.readNBytes((int)limit + 1);
                if (bytes.length > limit) {
                    ServiceLog.warn(TAG, address + " is larger than " + limit + " bytes");
                    return null;
                }
                if (cutOff.isDone()) {
                    throw new IOException("cut off at the deadline");
                }
                return bytes;
            } finally {
                cutOff.cancel(false);
            }
        } catch (IOException | IllegalArgumentException failure) {
            boolean late = System.nanoTime() - start >= deadlineNanos;
            ServiceLog.warn(TAG, "cannot fetch " + address +
                                     (late ? ": no complete answer within " +
                                                 TimeUnit.NANOSECONDS.toMillis(deadlineNanos) + " ms"
                                           : ": " + failure));
            return null;
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
            return null;
        }
    }

    private static void closeQuietly(InputStream stream) {
        try {
            stream.close();
        } catch (IOException ignored) {
            // the answer is abandoned
        }
    }

    private String readKept() {
        try {
            String text = new String(Files.readAllBytes(m_kept), StandardCharsets.UTF_8);
            return JsonCodec.parseWithComments(text) instanceof Map ? text : null;
        } catch (NoSuchFileException missing) {
            return null;
        } catch (IOException | IllegalArgumentException damaged) {
            ServiceLog.warn(TAG, "the kept document is unusable: " + damaged);
            return null;
        }
    }

    /** Local file of a patched file's address; null for an address that is not http(s). */
    Path fileOf(String address) { return AddressNames.fileFor(m_files, address); }
}
