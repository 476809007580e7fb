package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.Arrays;
import java.util.Random;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class ContentServerTest {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private final HttpClient m_client = HttpClient.newBuilder()
                                            .version(HttpClient.Version.HTTP_1_1)
                                            .connectTimeout(Duration.ofSeconds(10))
                                            .build();
    private Path m_content;
    private ContentServer m_server;
    private byte[] m_bytes;

    @Before
    public void setUp() throws IOException {
        m_content = folder.newFolder("content").toPath();
        m_bytes = new byte[1000];
        new Random(1).nextBytes(m_bytes);
        Files.createDirectories(m_content.resolve("sub"));
        Files.write(m_content.resolve("sub").resolve("file.bin"), m_bytes);
        Files.write(folder.getRoot().toPath().resolve("secret.txt"),
                    "secret".getBytes(StandardCharsets.UTF_8));
        Files.createSymbolicLink(m_content.resolve("link.txt"),
                                 folder.getRoot().toPath().resolve("secret.txt"));
        m_server = ContentServer.start(m_content);
    }

    @After
    public void tearDown() {
        m_server.stop();
    }

    private HttpResponse<byte[]> get(String path, String... headers) throws Exception {
        HttpRequest.Builder request = HttpRequest.newBuilder(URI.create(m_server.baseUrl() + path))
                                          .timeout(Duration.ofSeconds(10));
        for (int i = 0; i < headers.length; i += 2) {
            request.header(headers[i], headers[i + 1]);
        }
        return m_client.send(request.build(), HttpResponse.BodyHandlers.ofByteArray());
    }

    @Test
    public void listensOnLoopbackOnAnEphemeralPort() throws Exception {
        assertTrue(m_server.address().getAddress().isLoopbackAddress());
        assertTrue(m_server.port() > 0);
        assertTrue(m_server.baseUrl().startsWith("http://127.0.0.1:"));
        try (ContentServer second = ContentServer.start(m_content)) {
            assertTrue("each server takes a port of its own", second.port() != m_server.port());
        }
    }

    @Test
    public void rangesAreAnsweredAsAsked() throws Exception {
        HttpResponse<byte[]> whole = get("sub/file.bin");
        String etag = whole.headers().firstValue("ETag").orElseThrow();
        String lastModified = whole.headers().firstValue("Last-Modified").orElseThrow();
        assertEquals("bytes", whole.headers().firstValue("Accept-Ranges").orElse(""));
        // range, If-Range, status, first byte, end byte (exclusive), Content-Range
        Object[][] cases = {
            {null, null, 200, 0, 1000, null},
            {"bytes=0-9", null, 206, 0, 10, "bytes 0-9/1000"},
            {"bytes=990-", null, 206, 990, 1000, "bytes 990-999/1000"},
            {"bytes=-5", null, 206, 995, 1000, "bytes 995-999/1000"},
            {"bytes=-5000", null, 206, 0, 1000, "bytes 0-999/1000"},
            {"bytes=500-99999", null, 206, 500, 1000, "bytes 500-999/1000"},
            {"bytes=1000-", null, 416, 0, 0, "bytes */1000"},
            {"bytes=-0", null, 416, 0, 0, "bytes */1000"},
            {"bytes=0-1,5-6", null, 200, 0, 1000, null},
            {"bytes=9-3", null, 200, 0, 1000, null},
            {"items=0-5", null, 200, 0, 1000, null},
            {"bytes=abc", null, 200, 0, 1000, null},
            {"bytes=10-", etag, 206, 10, 1000, "bytes 10-999/1000"},
            {"bytes=10-", lastModified, 206, 10, 1000, "bytes 10-999/1000"},
            {"bytes=10-", "\"another\"", 200, 0, 1000, null},
            {"bytes=10-", "W/" + etag, 200, 0, 1000, null},
            {"bytes=10-", "Mon, 01 Jan 2001 00:00:00 GMT", 200, 0, 1000, null},
        };
        for (Object[] c : cases) {
            String label = c[0] + " / " + c[1];
            HttpResponse<byte[]> response =
                c[0] == null ? get("sub/file.bin")
                : c[1] == null
                    ? get("sub/file.bin", "Range", (String)c[0])
                    : get("sub/file.bin", "Range", (String)c[0], "If-Range", (String)c[1]);
            assertEquals(label, (int)c[2], response.statusCode());
            assertArrayEquals(label, Arrays.copyOfRange(m_bytes, (int)c[3], (int)c[4]),
                              response.body());
            assertEquals(label, c[5] == null ? "" : c[5],
                         response.headers().firstValue("Content-Range").orElse(""));
        }
        assertEquals(cases.length + 1, m_server.requests().size());
        assertEquals("bytes=0-9", m_server.requests().get(2).range());
    }

    @Test
    public void headAnswersTheHeadersWithoutABody() throws Exception {
        HttpResponse<byte[]> response =
            m_client.send(HttpRequest.newBuilder(URI.create(m_server.urlFor("sub/file.bin")))
                              .method("HEAD", HttpRequest.BodyPublishers.noBody())
                              .build(),
                          HttpResponse.BodyHandlers.ofByteArray());
        assertEquals(200, response.statusCode());
        assertEquals(0, response.body().length);
        assertEquals("1000", response.headers().firstValue("Content-Length").orElse(""));
        assertTrue(response.headers().firstValue("ETag").isPresent());

        HttpResponse<byte[]> post =
            m_client.send(HttpRequest.newBuilder(URI.create(m_server.urlFor("sub/file.bin")))
                              .POST(HttpRequest.BodyPublishers.ofString("x"))
                              .build(),
                          HttpResponse.BodyHandlers.ofByteArray());
        assertEquals(405, post.statusCode());
    }

    @Test
    public void pathsThatLeaveTheFolderAreRefused() throws Exception {
        Object[][] cases = {
            {"/sub/file.bin", 200},
            {"/sub/./file.bin", 403},
            {"/../secret.txt", 403},
            {"/sub/../../secret.txt", 403},
            {"/%2e%2e/secret.txt", 403},
            {"/%2E%2E/secret.txt", 403},
            {"/sub/..%2f..%2fsecret.txt", 403},
            {"/%2e%2e%2fsecret.txt", 403},
            {"/sub/%5c..%5c..%5csecret.txt", 403},
            {"/sub%00/file.bin", 403},
            {"/link.txt", 403},
            {"/%zz", 400}, // the server library refuses a malformed request line
            {"/sub//file.bin", 403},
            {"/missing.bin", 404},
            {"/sub", 404},
        };
        for (Object[] c : cases) {
            assertEquals((String)c[0], (int)c[1], rawStatus((String)c[0]));
        }
        assertTrue(m_server.urlFor("a b/ü.zip").endsWith("/a%20b/%C3%BC.zip"));
    }

    @Test
    public void stopBreaksARunningTransfer() throws Exception {
        byte[] big = new byte[4 * 1024 * 1024];
        Files.write(m_content.resolve("big.bin"), big);
        m_server.pauseAfter(64 * 1024);
        try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), m_server.port())) {
            socket.setSoTimeout(10_000);
            OutputStream out = socket.getOutputStream();
            out.write(
                ("GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n").getBytes(StandardCharsets.UTF_8));
            out.flush();
            InputStream in = socket.getInputStream();
            byte[] buffer = new byte[8192];
            long got = 0;
            while (got < 64 * 1024) {
                int read = in.read(buffer);
                assertTrue(read > 0);
                got += read;
            }
            m_server.stop();
            long rest = 0;
            try {
                for (int read; (read = in.read(buffer)) > 0;) {
                    rest += read;
                }
            } catch (IOException reset) {
                // a reset is as good as an end of stream here
            }
            assertTrue("the transfer stopped short", got + rest < big.length);
        }
        assertFalse(canConnect(m_server.port()));
    }

    @Test
    public void aLimitedRateSendsTheBodyWholeAtThatPace() throws Exception {
        byte[] body = new byte[60_000];
        new Random(2).nextBytes(body);
        Files.write(m_content.resolve("slow.bin"), body);
        m_server.setRate(100_000);
        long began = System.nanoTime();
        HttpResponse<InputStream> response =
            m_client.send(HttpRequest.newBuilder(URI.create(m_server.urlFor("slow.bin"))).build(),
                          HttpResponse.BodyHandlers.ofInputStream());
        ByteArrayOutputStream got = new ByteArrayOutputStream();
        long firstPiece = -1;
        try (InputStream in = response.body()) {
            byte[] buffer = new byte[4096];
            for (int read; (read = in.read(buffer)) > 0;) {
                got.write(buffer, 0, read);
                if (firstPiece < 0 && got.size() >= 4096) {
                    firstPiece = System.nanoTime() - began;
                }
            }
        }
        long whole = System.nanoTime() - began;
        assertEquals(200, response.statusCode());
        assertArrayEquals(body, got.toByteArray());
        assertTrue("60 000 bytes at 100 000 a second take 0.6 s, not " + whole / 1e9 + " s",
                   whole >= 500_000_000L);
        assertTrue("the body arrives as it is sent, not at the end", firstPiece < whole / 2);

        m_server.setRate(0);
        long again = System.nanoTime();
        assertArrayEquals(body, get("slow.bin").body());
        assertTrue("without a rate the body is not held back", System.nanoTime() - again < whole);
    }

    private static boolean canConnect(int port) {
        try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), port)) {
            return socket.isConnected();
        } catch (IOException refused) {
            return false;
        }
    }

    /** Sends a raw request line, so no client library rewrites the path. */
    private int rawStatus(String path) throws IOException {
        try (Socket socket = new Socket(InetAddress.getLoopbackAddress(), m_server.port())) {
            socket.setSoTimeout(10_000);
            OutputStream out = socket.getOutputStream();
            out.write(("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                          .getBytes(StandardCharsets.ISO_8859_1));
            out.flush();
            ByteArrayOutputStream head = new ByteArrayOutputStream();
            InputStream in = socket.getInputStream();
            for (int c; (c = in.read()) >= 0 && c != '\n';) {
                head.write(c);
            }
            String line = head.toString(StandardCharsets.ISO_8859_1);
            String[] parts = line.split(" ");
            return parts.length >= 2 ? Integer.parseInt(parts[1]) : -1;
        }
    }
}
