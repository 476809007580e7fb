package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.BindException;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class DownloadServiceTest {
    private static final long TIMEOUT = 30_000;

    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private record Event(String address, long a, long b, int state, Thread thread, long nanos) {}

    private final RenderQueue m_queue = new RenderQueue();
    private final List<Event> m_events = new ArrayList<>();
    private Path m_content;
    private Path m_downloads;
    private ContentServer m_server;
    private DownloadService m_service;

    @Before
    public void setUp() throws IOException {
        m_content = folder.newFolder("content").toPath();
        m_downloads = folder.getRoot().toPath().resolve("downloads");
        m_server = ContentServer.start(m_content);
        m_service = newService();
    }

    @After
    public void tearDown() {
        m_service.close();
        m_server.stop();
    }

    private DownloadService newService() {
        return new DownloadService(
            m_downloads, m_queue,
            (address, a, b, state)
                -> m_events.add(
                    new Event(address, a, b, state, Thread.currentThread(), System.nanoTime())));
    }

    private byte[] writeContent(String name, int size, long seed) throws IOException {
        byte[] bytes = new byte[size];
        new Random(seed).nextBytes(bytes);
        Files.write(m_content.resolve(name), bytes);
        return bytes;
    }

    private Event runToEnd(String address) {
        int before = endStates(address).size();
        m_queue.runUntil(() -> endStates(address).size() > before, TIMEOUT);
        List<Event> ends = endStates(address);
        return ends.get(ends.size() - 1);
    }

    private List<Event> endStates(String address) {
        return m_events.stream()
            .filter(e -> e.address.equals(address) && e.state != DownloadService.IN_PROGRESS)
            .collect(Collectors.toList());
    }

    private static String md5(byte[] bytes) throws Exception {
        return Md5.hex(MessageDigest.getInstance("MD5").digest(bytes));
    }

    private long partSize(String address) {
        try {
            Path part = Path.of(m_service.localPath(address) + ".part");
            return Files.exists(part) ? Files.size(part) : -1;
        } catch (IOException e) {
            return -1;
        }
    }

    @Test
    public void aDownloadCompletesOnTheRenderThreadAndItsMd5Matches() throws Exception {
        byte[] bytes = writeContent("song 1.zip", 3 * 1024 * 1024 + 17, 1);
        String address = m_server.urlFor("song 1.zip");
        assertTrue(m_service.download(address, "", true));
        assertTrue("a second request for a running address starts nothing",
                   m_service.download(address, "", true));

        Event end = runToEnd(address);
        assertEquals(DownloadService.FINISHED, end.state);
        assertEquals(bytes.length, end.a);
        assertEquals(bytes.length, end.b);
        Path local = Path.of(m_service.localPath(address));
        assertEquals(m_downloads.toAbsolutePath(), local.getParent());
        assertTrue(local.getFileName().toString().endsWith(".zip"));
        assertArrayEquals(bytes, Files.readAllBytes(local));
        assertEquals(bytes.length, m_service.downloadedSize(address));
        assertEquals(md5(bytes), new Md5(m_service).calcMD5(local.toString()));
        assertEquals(md5(bytes), m_service.recordedDigest(local).orElse(""));
        assertEquals("one transfer", 1, m_server.requests().size());

        long last = -1;
        for (Event event : m_events) {
            assertSame("callbacks run on the render thread", Thread.currentThread(), event.thread);
            if (event.state == DownloadService.IN_PROGRESS) {
                assertTrue(event.a >= last);
                assertEquals(bytes.length, event.b);
                last = event.a;
            }
        }
        assertEquals("one end state", 1, endStates(address).size());
    }

    @Test
    public void progressIsPostedAtMostTenTimesASecond() throws Exception {
        writeContent("slow.bin", 8 * 1024 * 1024, 2);
        String address = m_server.urlFor("slow.bin");
        List<Long> posted = new ArrayList<>();
        DownloadService service = new DownloadService(
            m_downloads.resolveSibling("slow"),
            task
            -> {
                posted.add(System.nanoTime());
                m_queue.post(task);
            },
            (a, got, total, state)
                -> m_events.add(
                    new Event(a, got, total, state, Thread.currentThread(), System.nanoTime())));
        try {
            // Deliver the body in 256 KiB steps, 20 ms apart: far more chances than ten a second.
            Thread feeder = new Thread(() -> {
                for (long limit = 256 * 1024; limit <= 8 * 1024 * 1024 && !Thread.interrupted();
                     limit += 256 * 1024) {
                    m_server.pauseAfter(limit);
                    try {
                        Thread.sleep(20);
                    } catch (InterruptedException e) {
                        return;
                    }
                }
                m_server.resume();
            });
            m_server.pauseAfter(0);
            assertTrue(service.download(address, "", true));
            feeder.start();
            Event end = runToEnd(address);
            feeder.interrupt();
            feeder.join(5000);
            assertEquals(DownloadService.FINISHED, end.state);
            long progress =
                m_events.stream().filter(e -> e.state == DownloadService.IN_PROGRESS).count();
            assertTrue("some progress was reported", progress >= 2);
            for (int i = 2; i < posted.size() - 1; ++i) {
                long gap = posted.get(i) - posted.get(i - 1);
                assertTrue("progress posts " + gap / 1_000_000 + " ms apart", gap >= 95_000_000L);
            }
        } finally {
            service.close();
        }
    }

    @Test
    public void aServerStoppedMidDownloadIsANetworkFailureAndTheNextAttemptResumes()
        throws Exception {
        byte[] bytes = writeContent("pkg.zip", 4 * 1024 * 1024, 3);
        String address = m_server.urlFor("pkg.zip");
        long reached = 1536 * 1024;
        m_server.pauseAfter(reached);
        assertTrue(m_service.download(address, "", true));
        RenderQueue.waitFor(() -> partSize(address) == reached, TIMEOUT);
        int port = m_server.port();
        m_server.stop();

        Event failed = runToEnd(address);
        assertEquals(DownloadService.NETWORK_FAILURE, failed.state);
        assertEquals(reached, failed.a);
        assertFalse(Files.exists(Path.of(m_service.localPath(address))));
        assertEquals(0, m_service.downloadedSize(address));

        m_server = restartOnPort(port);
        assertTrue(m_service.download(address, "", true));
        Event end = runToEnd(address);
        assertEquals(DownloadService.FINISHED, end.state);
        assertArrayEquals(bytes, Files.readAllBytes(Path.of(m_service.localPath(address))));
        assertEquals(md5(bytes), new Md5(m_service).calcMD5(m_service.localPath(address)));

        List<ContentServer.Request> seen = m_server.requests();
        assertEquals(1, seen.size());
        assertEquals("bytes=" + reached + "-", seen.get(0).range());
        assertNotNull("the resume names the version it continues", seen.get(0).ifRange());
        assertEquals(206, seen.get(0).status());
    }

    @Test
    public void aFullAnswerToAResumeStartsOverInsteadOfAppending() throws Exception {
        writeContent("pkg.zip", 2 * 1024 * 1024, 4);
        String address = m_server.urlFor("pkg.zip");
        long reached = 512 * 1024;
        m_server.pauseAfter(reached);
        assertTrue(m_service.download(address, "", true));
        RenderQueue.waitFor(() -> partSize(address) == reached, TIMEOUT);
        int port = m_server.port();
        m_server.stop();
        assertEquals(DownloadService.NETWORK_FAILURE, runToEnd(address).state);

        // The package changes on the server: its validator no longer matches the part.
        byte[] changed = writeContent("pkg.zip", 2 * 1024 * 1024 + 5, 5);
        Files.setLastModifiedTime(m_content.resolve("pkg.zip"),
                                  FileTime.fromMillis(System.currentTimeMillis() + 60_000));
        m_server = restartOnPort(port);
        assertTrue(m_service.download(address, "", true));
        Event end = runToEnd(address);
        assertEquals(DownloadService.FINISHED, end.state);
        assertEquals(200, m_server.requests().get(0).status());
        assertArrayEquals(changed, Files.readAllBytes(Path.of(m_service.localPath(address))));
        assertEquals(md5(changed), new Md5(m_service).calcMD5(m_service.localPath(address)));
    }

    @Test
    public void aCancelledDownloadStopsAndLeavesNoFileThatLooksComplete() throws Exception {
        byte[] bytes = writeContent("pkg.zip", 2 * 1024 * 1024, 6);
        String address = m_server.urlFor("pkg.zip");
        m_server.pauseAfter(256 * 1024);
        assertTrue(m_service.download(address, "", true));
        RenderQueue.waitFor(() -> partSize(address) == 256 * 1024, TIMEOUT);

        assertTrue(m_service.cancel(address));
        Event end = runToEnd(address);
        assertEquals(DownloadService.NO_PACKAGE, end.state);
        assertFalse(m_service.isRunning(address));
        assertFalse(m_service.cancel(address));
        Path local = Path.of(m_service.localPath(address));
        assertFalse(Files.exists(local));
        assertEquals(0, m_service.downloadedSize(address));
        assertEquals("", new Md5(m_service).calcMD5(local.toString()));
        m_server.resume();
        m_queue.runPending();
        assertEquals("nothing follows the end state", 1,
                     m_events.stream().filter(e -> e.state != DownloadService.IN_PROGRESS).count());

        // The kept part is continued by the next attempt, and a restart sweeps parts away.
        assertTrue(m_service.download(address, "", true));
        assertEquals(DownloadService.FINISHED, runToEnd(address).state);
        assertArrayEquals(bytes, Files.readAllBytes(local));
        assertEquals("bytes=" + 256 * 1024 + "-", m_server.requests().get(1).range());
    }

    @Test
    public void aServerThatStopsSendingIsANetworkFailure() throws Exception {
        writeContent("stall.zip", 1024 * 1024, 10);
        String address = m_server.urlFor("stall.zip");
        // Long enough that a loaded machine (a sanitizer run beside other tests) still delivers
        // the first 100,000 bytes before the stall is judged.
        m_service.setStallTimeout(java.time.Duration.ofMillis(4000));
        m_server.pauseAfter(100_000);
        assertTrue(m_service.download(address, "", true));
        Event end = runToEnd(address);
        assertEquals(DownloadService.NETWORK_FAILURE, end.state);
        assertEquals(100_000, end.a);
        assertFalse(Files.exists(Path.of(m_service.localPath(address))));
    }

    @Test
    public void leftoverPartsAreSweptAtStart() throws Exception {
        m_service.close();
        Files.write(m_downloads.resolve("0123.zip.part"), new byte[10]);
        Files.write(m_downloads.resolve("0123.zip.md5"), new byte[10]);
        Files.write(m_downloads.resolve("keep.zip"), new byte[10]);
        m_service = newService();
        try (Stream<Path> left = Files.list(m_downloads)) {
            assertEquals(Arrays.asList("keep.zip"),
                         left.map(p -> p.getFileName().toString()).collect(Collectors.toList()));
        }
    }

    @Test
    public void aCompleteFileWithTheGivenChecksumIsNotFetchedAgain() throws Exception {
        byte[] bytes = writeContent("pkg.zip", 100_000, 7);
        String address = m_server.urlFor("pkg.zip");
        m_service.download(address, "", true);
        assertEquals(DownloadService.FINISHED, runToEnd(address).state);

        m_service.download(address, md5(bytes).toUpperCase(), true);
        Event again = runToEnd(address);
        assertEquals(DownloadService.ALREADY_PRESENT, again.state);
        assertEquals(bytes.length, again.a);
        assertEquals(1, m_server.requests().size());

        m_service.download(address, "0123456789abcdef0123456789abcdef", true);
        assertEquals(DownloadService.FINISHED, runToEnd(address).state);
        assertEquals("another checksum fetches the package", 2, m_server.requests().size());
    }

    @Test
    public void endStatesFollowTheServersAnswers() throws Exception {
        writeContent("present.bin", 10, 8);
        Path blocked = Files.createDirectory(m_content.resolve("folder.bin"));
        assertTrue(Files.isDirectory(blocked));
        Object[][] cases = {
            {m_server.urlFor("missing.zip"), DownloadService.NO_PACKAGE},
            {m_server.baseUrl() + "a%2fsecret.zip", DownloadService.FAILURE}, // 403
            {"http://127.0.0.1:1/refused.zip", DownloadService.NETWORK_FAILURE},
        };
        for (Object[] c : cases) {
            String address = (String)c[0];
            assertTrue(address, m_service.download(address, "", true));
            assertEquals(address, (int)c[1], runToEnd(address).state);
            assertFalse(Files.exists(Path.of(m_service.localPath(address))));
        }
    }

    @Test
    public void theAddressNeverChoosesWhereTheFileGoes() throws Exception {
        Path root = folder.getRoot().toPath();
        Files.write(m_content.resolve("escape.zip"), new byte[] {1, 2, 3});
        String base = m_server.baseUrl();
        String[] addresses = {
            base + "a/%2E%2E%2F%2E%2E%2Fescape.zip",
            base + "..%2f..%2f..%2fescape.zip",
            base + "%252e%252e/escape.zip",
            base + "escape.zip?name=../../escape.zip",
            base + "escape.zip#../../x",
            base + "escape.zip",
        };
        for (String address : addresses) {
            Path local = Path.of(m_service.localPath(address));
            assertEquals(address, m_downloads.toAbsolutePath(), local.getParent());
            assertTrue(address, local.getFileName().toString().matches("[0-9a-f]{32}(\\.zip)?"));
            if (m_service.download(address, "", true)) {
                runToEnd(address);
            }
        }
        try (Stream<Path> all = Files.walk(root)) {
            List<Path> outside =
                all.filter(Files::isRegularFile)
                    .filter(p -> !p.startsWith(m_downloads) && !p.startsWith(m_content))
                    .collect(Collectors.toList());
            assertEquals(new ArrayList<Path>(), outside);
        }
        String[] refused = {null,
                            "",
                            "file:///etc/passwd",
                            "ftp://127.0.0.1/x.zip",
                            "relative/path.zip",
                            "http://",
                            "http://127.0.0.1/a b",
                            // dot segments leave the folder the address is under
                            base + "../../escape.zip",
                            base + "%2e%2e/%2e%2e/escape.zip",
                            base + "a/./escape.zip",
                            "http://127.0.0.1:" + m_server.port() + "/%2e%2e"};
        for (String address : refused) {
            assertEquals(String.valueOf(address), "", m_service.localPath(address));
            assertFalse(String.valueOf(address), m_service.download(address, "", true));
            assertEquals(0, m_service.downloadedSize(address));
            assertFalse(m_service.delete(address));
        }
    }

    /** A server that answers every request with a chunked body (no length) of `size` bytes. */
    private static HttpServer chunkedServer(int size) throws IOException {
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        server.createContext("/", exchange -> {
            exchange.sendResponseHeaders(200, 0);
            try (OutputStream body = exchange.getResponseBody()) {
                byte[] block = new byte[4096];
                for (int sent = 0; sent < size; sent += block.length) {
                    body.write(block, 0, Math.min(block.length, size - sent));
                }
            } catch (IOException dropped) {
                // the client stopped reading
            }
        });
        server.start();
        return server;
    }

    @Test
    public void aBodyPastTheExpectedSizeEndsWithSixAndLeavesNothing() throws Exception {
        writeContent("big.zip", 300_000, 11);
        HttpServer chunked = chunkedServer(3 << 20);
        try {
            String announced = m_server.urlFor("big.zip");
            String unannounced =
                "http://127.0.0.1:" + chunked.getAddress().getPort() + "/endless.zip";
            for (String address : new String[] {announced, unannounced}) {
                m_service.setExpectedSize(address, 200_000);
                assertTrue(address, m_service.download(address, "", true));
                Event end = runToEnd(address);
                assertEquals(address, DownloadService.FAILURE, end.state);
                assertEquals(address, 0, end.a);
                assertEquals(address, -1, partSize(address));
                assertEquals(address, 0, m_service.downloadedSize(address));
                for (Event event : m_events) {
                    assertTrue(address + " progress " + event.a, event.a <= 200_000);
                }
            }
            // The limit belongs to the one download it was given for.
            m_service.download(announced, "", true);
            assertEquals(DownloadService.FINISHED, runToEnd(announced).state);
            assertEquals(300_000, m_service.downloadedSize(announced));
        } finally {
            chunked.stop(0);
        }
    }

    @Test
    public void freeSpaceIsReportedAndDeleteRemovesThePackage() throws Exception {
        long free = m_service.freeSpace();
        assertTrue(free > 0);
        assertEquals(Files.getFileStore(m_downloads).getUsableSpace(), free, 64L << 20);
        assertTrue(m_service.checkFreeSpace(1));
        assertFalse(m_service.checkFreeSpace(Long.MAX_VALUE));

        writeContent("pkg.zip", 1000, 9);
        String address = m_server.urlFor("pkg.zip");
        m_service.download(address, "", true);
        assertEquals(DownloadService.FINISHED, runToEnd(address).state);
        assertEquals(1000, m_service.contentSize(address));
        assertTrue(m_service.delete(address));
        assertFalse(m_service.delete(address));
        assertEquals(0, m_service.downloadedSize(address));
        try (Stream<Path> left = Files.list(m_downloads)) {
            assertEquals(0, left.count());
        }
    }

    private ContentServer restartOnPort(int port) throws Exception {
        for (int attempt = 0; attempt < 50; ++attempt) {
            try {
                return ContentServer.start(m_content, port);
            } catch (BindException busy) {
                Thread.sleep(100);
            }
        }
        throw new IOException("port " + port + " stayed busy");
    }
}
