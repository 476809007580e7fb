package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotEquals;
import static org.junit.Assert.assertTrue;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.stream.Stream;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class PhotoAlbumTest {
    private static final long TIMEOUT = 20_000;

    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private final RenderQueue m_queue = new RenderQueue();
    private final List<String> m_results = new ArrayList<>();
    private final List<Thread> m_threads = new ArrayList<>();
    private final AtomicBoolean m_storageDenied = new AtomicBoolean();
    private Path m_pictures;
    private Path m_picture;
    private PhotoAlbum m_album;

    @Before
    public void setUp() throws IOException {
        m_pictures = folder.getRoot().toPath().resolve("pictures");
        m_picture = folder.newFile("photo 1.jpg").toPath();
        Files.write(m_picture, new byte[] {9, 8, 7, 6});
        m_album = new PhotoAlbum(m_pictures, m_queue, m_storageDenied::get, (path, result) -> {
            m_results.add(path + " " + result);
            m_threads.add(Thread.currentThread());
        });
    }

    @After
    public void tearDown() {
        m_album.close();
    }

    private Path album() { return m_pictures.resolve("Album"); }

    private List<String> albumFiles() throws IOException {
        if (!Files.isDirectory(album())) {
            return List.of();
        }
        try (Stream<Path> files = Files.list(album())) {
            return files.map(file -> file.getFileName().toString()).sorted().toList();
        }
    }

    private void waitForResults(int count) {
        m_queue.runUntil(() -> m_results.size() >= count, TIMEOUT);
    }

    @Test
    public void eachAnswerGivesItsCodeAndOnlyACopyLeavesAFile() throws IOException {
        Object[][] cases = {
            // answer, code heard, files in the album afterwards
            {"copy", 0, List.of("photo 1.jpg")},
            {"0", 0, List.of("photo 1.jpg")},
            {"denied", 1, List.of()},
            {"fail", 2, List.of()}, // the temporary copy is removed again
            {"2", 2, List.of()},
            {"7", 7, List.of()}, // a code the app does not know
        };
        for (Object[] c : cases) {
            m_results.clear();
            Files.createDirectories(m_pictures);
            try (Stream<Path> old = Files.walk(m_pictures)) {
                old.sorted((a, b) -> b.compareTo(a))
                    .filter(p -> !p.equals(m_pictures))
                    .forEach(p -> p.toFile().delete());
            }
            m_album.setAnswer(PhotoAlbum.Answer.parse((String)c[0]));
            m_album.register(m_picture.toString(), "Album");
            waitForResults(1);
            assertEquals((String)c[0], List.of(m_picture + " " + c[1]), m_results);
            assertEquals((String)c[0], c[2], albumFiles());
            if (!albumFiles().isEmpty()) {
                assertArrayEquals(new byte[] {9, 8, 7, 6},
                                  Files.readAllBytes(album().resolve("photo 1.jpg")));
            }
        }
    }

    @Test
    public void neverAnsweredRegistrationsStayUnanswered() throws IOException {
        Path other = folder.newFile("other.png").toPath();
        m_album.setAnswer(PhotoAlbum.Answer.parse("never"));
        m_album.register(m_picture.toString(), "Album");
        m_album.setAnswer(PhotoAlbum.Answer.COPY);
        m_album.register(other.toString(), "Album");
        waitForResults(1);
        m_queue.runPending();
        // One thread copies in order: the first registration had its turn before the second.
        assertEquals(List.of(other + " 0"), m_results);
        assertEquals(List.of("other.png"), albumFiles());
    }

    @Test
    public void aPictureIsNeverCopiedOverAnother() throws IOException {
        for (int i = 0; i < 3; ++i) {
            m_album.register(m_picture.toString(), "Album");
        }
        waitForResults(3);
        assertEquals(List.of("photo 1-1.jpg", "photo 1-2.jpg", "photo 1.jpg"), albumFiles());
        assertEquals("rwxr-xr-x",
                     PosixFilePermissions.toString(Files.getPosixFilePermissions(album())));
    }

    @Test
    public void failuresAnswerTwoOrOneAndWriteNothing() throws IOException {
        Path directory = folder.newFolder("a folder").toPath();
        Path file = folder.newFile("pictures-is-a-file").toPath();
        PhotoAlbum blocked = new PhotoAlbum(
            file, m_queue, () -> false, (path, result) -> m_results.add(path + " " + result));
        try {
            m_album.register(null, "Album");
            m_album.register("", "Album");
            m_album.register(folder.getRoot().toPath().resolve("missing.jpg").toString(), "Album");
            m_album.register(directory.toString(), "Album");
            waitForResults(4);
            blocked.register(m_picture.toString(), "Album");
            waitForResults(5);
            m_storageDenied.set(true);
            m_album.register(m_picture.toString(), "Album");
            waitForResults(6);
        } finally {
            blocked.close();
        }
        assertEquals(List.of("null 2", " 2",
                             folder.getRoot().toPath().resolve("missing.jpg") + " 2",
                             directory + " 2", m_picture + " 2", m_picture + " 1"),
                     m_results);
        assertEquals(List.of(), albumFiles());
    }

    @Test
    public void theCopyRunsOffTheCallersThreadAndAnswersOnTheQueue() throws Exception {
        // A pipe as the source: the copy waits for its writer, the registration does not.
        Path pipe = folder.getRoot().toPath().resolve("slow.jpg");
        assertEquals(0, new ProcessBuilder("mkfifo", pipe.toString()).start().waitFor());
        m_album.register(pipe.toString(), "Album");
        Thread.sleep(200);
        m_queue.runPending();
        assertTrue(m_results.isEmpty());
        try (OutputStream writer = Files.newOutputStream(pipe)) {
            writer.write(new byte[] {1, 2, 3});
        }
        waitForResults(1);
        assertEquals(List.of(pipe + " 0"), m_results);
        assertEquals(Thread.currentThread(), m_threads.get(0)); // the queue's drainer
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(album().resolve("slow.jpg")));
    }

    @Test
    public void albumNamesBecomeOneSafeFolder() {
        String[][] cases = {
            {"My Pictures", "My Pictures"},
            {"../My Pictures", "_._My Pictures"},
            {"a/b\\c", "a_b_c"},
            {"..", "Playroom"},
            {"", "Playroom"},
            {null, "Playroom"},
            {".hidden", "_hidden"},
            {"tab\there", "tab_here"},
        };
        for (String[] c : cases) {
            assertEquals(c[1], PhotoAlbum.albumFolder(c[0]));
        }
        assertFalse(PhotoAlbum.albumFolder("x/../..").contains("/"));
        assertNotEquals("", PhotoAlbum.albumFolder("   "));
    }

    @Test(expected = IllegalArgumentException.class)
    public void anUnknownAnswerIsRefused() {
        PhotoAlbum.Answer.parse("sometimes");
    }
}
