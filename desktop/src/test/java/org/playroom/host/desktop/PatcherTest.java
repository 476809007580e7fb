package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertSame;
import static org.junit.Assert.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class PatcherTest {
    private static final long TIMEOUT = 30_000;

    @Rule public TemporaryFolder folder = new TemporaryFolder();

    /** Records every callback as text and answers the file question with a set list. */
    private final class Recorder implements Patcher.Handler {
        final List<String> calls = new ArrayList<>();
        final List<String> documents = new ArrayList<>();
        String answer = "[]";

        private void record(String call) {
            assertSame("callbacks run on the render thread", m_testThread, Thread.currentThread());
            calls.add(call);
        }

        @Override
        public String onCheckToBeUpdatedFile(String document) {
            record("check");
            documents.add(document);
            return answer;
        }

        @Override
        public void onPatchComplete() {
            record("complete");
        }

        @Override
        public void onDownloadStatus(int done, int total) {
            record("status " + done + "/" + total);
        }

        @Override
        public void onEventPopupClosed(boolean shown) {
            record("closed " + shown);
        }

        @Override
        public void onFirstTimeAppInstall() {
            record("first");
        }
    }

    private final Thread m_testThread = Thread.currentThread();
    private final RenderQueue m_queue = new RenderQueue();
    private Path m_content;
    private Path m_state;
    private ContentServer m_server;
    private final List<Patcher> m_patchers = new ArrayList<>();
    private static final String DOCUMENT =
        "{\"config\": [{\"k\": \"popup_img\", \"vt\": \"file\","
        + " \"v\": \"{}\"}], \"events\": [{\"title\": \"Hello\"}]}";

    @Before
    public void setUp() throws IOException {
        m_content = folder.newFolder("content").toPath();
        m_state = folder.getRoot().toPath().resolve("patch");
        Files.write(m_content.resolve("config.json"), DOCUMENT.getBytes(StandardCharsets.UTF_8));
        Files.write(m_content.resolve("popup.png"), new byte[] {1, 2, 3, 4});
        m_server = ContentServer.start(m_content);
    }

    @After
    public void tearDown() {
        m_patchers.forEach(Patcher::close);
        m_server.stop();
    }

    private Patcher newPatcher(String configAddress, Recorder recorder) {
        Patcher patcher = new Patcher(m_state, configAddress, m_queue, recorder);
        m_patchers.add(patcher);
        return patcher;
    }

    private void runToCompletion(Patcher patcher, Recorder recorder) {
        int before = (int)recorder.calls.stream().filter("complete" ::equals).count();
        assertTrue(patcher.initPatcher("cms 1", "market"));
        m_queue.runUntil(
            () -> recorder.calls.stream().filter("complete" ::equals).count() > before, TIMEOUT);
        assertFalse(patcher.isRunning());
    }

    /** A first online run that keeps the document and the popup file; the file list it gave. */
    private String runOnceOnline() {
        Recorder first = new Recorder();
        first.answer = "[{\"url\": \"" + m_server.urlFor("popup.png") + "\"}]";
        runToCompletion(newPatcher(m_server.urlFor("config.json"), first), first);
        return first.answer;
    }

    private static String md5(byte[] bytes) throws Exception {
        return Md5.hex(MessageDigest.getInstance("MD5").digest(bytes));
    }

    @Test
    public void anOnlineRunFetchesTheDocumentAndTheFilesTheAnswerNames() throws Exception {
        Recorder recorder = new Recorder();
        String image = m_server.urlFor("popup.png");
        recorder.answer = "[{\"url\": \"" + image + "\", \"md5\": \"" +
                          md5(new byte[] {1, 2, 3, 4}) +
                          "\"}, {\"url\": \"file:///etc/passwd\"}, {\"name\": \"no url\"}]";
        Patcher patcher = newPatcher(m_server.urlFor("config.json"), recorder);
        assertEquals("", patcher.getListConfig());
        runToCompletion(patcher, recorder);

        assertEquals(
            Arrays.asList("first", "check", "status 0/2", "status 1/2", "status 2/2", "complete"),
            recorder.calls);
        assertEquals(DOCUMENT, recorder.documents.get(0));
        assertEquals(DOCUMENT, patcher.getListConfig());
        assertArrayEquals(new byte[] {1, 2, 3, 4},
                          Files.readAllBytes(Path.of(patcher.getPatchFilePath(image))));
        assertTrue(patcher.isPatchFileExist(image));
        assertEquals("", patcher.getPatchFilePath(m_server.urlFor("other.png")));
        assertEquals("/config.json?cmsid=cms+1&marketid=market", m_server.requests().get(0).path());
    }

    @Test
    public void anOfflineStartUsesTheLastGoodDocumentAndFiles() throws Exception {
        String image = m_server.urlFor("popup.png");
        String configAddress = m_server.urlFor("config.json");
        String answer = runOnceOnline();
        m_server.stop();

        // A later start without network: a new patcher over the same folder.
        Recorder offline = new Recorder();
        offline.answer = answer;
        Patcher patcher = newPatcher(configAddress, offline);
        assertEquals("the kept document is there before any run", DOCUMENT,
                     patcher.getListConfig());
        runToCompletion(patcher, offline);
        assertEquals(Arrays.asList("check", "complete"), offline.calls);
        assertEquals(DOCUMENT, offline.documents.get(0));
        assertEquals(DOCUMENT, patcher.getListConfig());
        assertArrayEquals(new byte[] {1, 2, 3, 4},
                          Files.readAllBytes(Path.of(patcher.getPatchFilePath(image))));
    }

    // A server that stalls in the middle of an answer: a stalled document ends the run at the
    // answer deadline, offline, with the kept document; a stalled file keeps its kept copy.
    @Test
    public void aStalledAnswerEndsAtItsDeadlineAndTheKeptCopiesStay() throws Exception {
        String image = m_server.urlFor("popup.png");
        String configAddress = m_server.urlFor("config.json");
        String answer = runOnceOnline();

        String newer = DOCUMENT.replace("Hello", "Newer");
        Files.write(m_content.resolve("config.json"), newer.getBytes(StandardCharsets.UTF_8));
        Files.write(m_content.resolve("popup.png"), new byte[4000]);
        // Every answer stalls after that many bytes: inside the document (about 110 bytes), or
        // past it and inside the file.
        Object[][] cases = {{20L, DOCUMENT}, {1000L, newer}};
        for (Object[] c : cases) {
            m_server.pauseAfter((long)c[0]);
            Recorder stalled = new Recorder();
            stalled.answer = answer;
            Patcher patcher = newPatcher(configAddress, stalled);
            patcher.setAnswerDeadline(Duration.ofMillis(500));
            long start = System.nanoTime();
            runToCompletion(patcher, stalled);
            long took = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
            assertTrue("the run ended after " + took + " ms", took < 10_000);
            assertEquals(c[1], stalled.documents.get(0));
            assertEquals(c[1], patcher.getListConfig());
            assertArrayEquals(new byte[] {1, 2, 3, 4},
                              Files.readAllBytes(Path.of(patcher.getPatchFilePath(image))));
            m_server.resume();
        }
    }

    @Test
    public void aBrokenDocumentOrABadFileKeepsTheLastGoodCopies() throws Exception {
        Recorder recorder = new Recorder();
        String image = m_server.urlFor("popup.png");
        recorder.answer = "[{\"url\": \"" + image + "\"}]";
        Patcher patcher = newPatcher(m_server.urlFor("config.json"), recorder);
        runToCompletion(patcher, recorder);

        // The server now offers a document that is not JSON and an image that fails its checksum.
        Files.write(m_content.resolve("config.json"),
                    "{\"cut off".getBytes(StandardCharsets.UTF_8));
        Files.write(m_content.resolve("popup.png"), new byte[] {9, 9});
        recorder.answer =
            "[{\"url\": \"" + image + "\", \"checksum\": \"" + md5(new byte[] {7}) + "\"}]";
        runToCompletion(patcher, recorder);
        assertEquals(DOCUMENT, recorder.documents.get(1));
        assertEquals(DOCUMENT, patcher.getListConfig());
        assertEquals(DOCUMENT, new String(Files.readAllBytes(m_state.resolve("config.json")),
                                          StandardCharsets.UTF_8));
        assertArrayEquals("offline, nothing is fetched", new byte[] {1, 2, 3, 4},
                          Files.readAllBytes(Path.of(patcher.getPatchFilePath(image))));

        Files.write(m_content.resolve("config.json"), DOCUMENT.getBytes(StandardCharsets.UTF_8));
        runToCompletion(patcher, recorder);
        assertArrayEquals("a file failing its checksum keeps the old copy", new byte[] {1, 2, 3, 4},
                          Files.readAllBytes(Path.of(patcher.getPatchFilePath(image))));
    }

    @Test
    public void aRunWithNoDocumentAnywhereStillCompletes() {
        Recorder recorder = new Recorder();
        Patcher patcher = newPatcher("http://127.0.0.1:1/config.json", recorder);
        runToCompletion(patcher, recorder);
        assertEquals(Arrays.asList("first", "complete"), recorder.calls);
        assertEquals("", patcher.getListConfig());
    }

    @Test
    public void oneRunAtATimeAndEventsAreShownThroughThePopups() {
        Recorder recorder = new Recorder();
        Patcher patcher = newPatcher(m_server.urlFor("config.json"), recorder);
        assertTrue(patcher.initPatcher(null, null));
        assertFalse("a second run waits for the first", patcher.initPatcher(null, null));
        m_queue.runUntil(() -> recorder.calls.contains("complete"), TIMEOUT);
        assertEquals("/config.json", m_server.requests().get(0).path());

        patcher.showEvents();
        m_queue.runUntil(() -> recorder.calls.contains("closed false"), TIMEOUT);
        List<Object> shown = new ArrayList<>();
        patcher.setEventPopups((events, closed) -> {
            shown.addAll(events);
            closed.run();
        });
        patcher.showEvents();
        m_queue.runUntil(() -> recorder.calls.contains("closed true"), TIMEOUT);
        assertEquals(1, shown.size());
        assertEquals("Hello", JsonCodec.memberText(shown.get(0), "title"));
    }
}
