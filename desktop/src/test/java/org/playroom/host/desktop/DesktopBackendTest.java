package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import org.junit.After;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;
import org.playroom.host.ContentProxyBackend;
import org.playroom.host.PropertyBackend;
import org.playroom.host.UtilsBackend;

public class DesktopBackendTest {
    private static final long TIMEOUT = 30_000;
    private static final String PACKAGE =
        DesktopSettings.DEFAULT_CONTENT_ADDRESS_BASE + "packages/song%201.zip";

    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private final List<DesktopBackend> m_backends = new ArrayList<>();
    private Path m_data;
    private Path m_content;
    private Path m_pictures;
    private byte[] m_package;
    private RenderThreadQueue m_queue;
    private RecordingCallbacks m_callbacks;
    private DesktopClock.Settable m_clock;

    @Before
    public void setUp() throws IOException {
        m_data = folder.newFolder("data").toPath();
        m_content = folder.newFolder("content").toPath();
        m_pictures = folder.getRoot().toPath().resolve("pictures");
        m_package = new byte[300_000];
        new Random(7).nextBytes(m_package);
        Files.createDirectories(m_content.resolve("packages"));
        Files.write(m_content.resolve("packages").resolve("song 1.zip"), m_package);
        m_clock = new DesktopClock.Settable(DesktopClock.VIRTUAL_START, ZoneOffset.UTC);
    }

    @After
    public void tearDown() {
        for (DesktopBackend backend : m_backends) {
            backend.close();
        }
    }

    private DesktopBackend backend(String... extra) {
        List<String> args = new ArrayList<>(
            List.of("--data-dir", m_data.toString(), "--content-dir", m_content.toString(),
                    "--pictures-dir", m_pictures.toString(), "--no-open-urls"));
        args.addAll(List.of(extra));
        m_queue = new RenderThreadQueue();
        m_callbacks = new RecordingCallbacks();
        DesktopBackend backend =
            new DesktopBackend(DesktopSettings.parse(args, null), m_queue, m_clock, m_callbacks);
        m_backends.add(backend);
        return backend;
    }

    /** Plays the render thread: drains the queue until {@code done} holds. */
    private void drainUntil(BooleanSupplier done) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(TIMEOUT);
        while (!done.getAsBoolean()) {
            if (System.nanoTime() > deadline) {
                fail("not reached; heard " + m_callbacks.calls());
            }
            if (m_queue.drain() == 0) {
                try {
                    Thread.sleep(5);
                } catch (InterruptedException interrupted) {
                    Thread.currentThread().interrupt();
                    fail("interrupted");
                }
            }
        }
    }

    private void assertAllOnThisThread() {
        for (Thread thread : m_callbacks.threads()) {
            assertEquals(Thread.currentThread(), thread);
        }
    }

    @Test
    public void propertiesKeepTheirTypesAndSurviveANewBackend() {
        PropertyBackend property = backend().property();
        property.setBool("flag", true);
        property.setInt("count", -42);
        property.setDouble("installTime", 1767225600.25);
        property.setString("name", "Dä 🐰");
        assertEquals(-42, property.getInt("count", 0));
        // a key is read with the type it was written with; another type gives the default
        assertEquals(7, property.getInt("name", 7));
        assertEquals(-1.0, property.getDouble("never", -1.0), 0);
        assertEquals("fallback", property.getString("never", "fallback"));
        Path file = m_data.resolve("properties.txt");
        assertFalse("the frame's writes wait for its end", Files.exists(file));

        // The next frame's drain writes them, all in one replacement of the file.
        m_queue.drain();
        assertTrue(Files.exists(file));
        PropertyBackend again = backend().property();
        assertTrue(again.getBool("flag", false));
        assertEquals(-42, again.getInt("count", 0));
        assertEquals(1767225600.25, again.getDouble("installTime", 0), 0);
        assertEquals("Dä 🐰", again.getString("name", ""));
    }

    @Test
    public void timeAnswersComeFromTheClock() {
        UtilsBackend utils = backend().utils();
        assertEquals(DesktopClock.VIRTUAL_START, utils.timeFrom1970(), 0);
        assertEquals("20260101000000", utils.getLocalTimeWithDelta(0));
        m_clock.advance(1.5);
        assertEquals(DesktopClock.VIRTUAL_START + 1.5, utils.timeFrom1970(), 0);
        assertEquals("20260101000001", utils.getLocalTimeWithDelta(0));
        assertEquals("20260101000101", utils.getLocalTimeWithDelta(60));
        m_clock.advance(-10); // time never goes back
        assertEquals(DesktopClock.VIRTUAL_START + 1.5, utils.timeFrom1970(), 0);
        assertEquals(0, utils.getTimeZoneOffsetInSec());

        Object[][] moments = {
            {0.0, "19700101000000"},          {1767225599.999, "20251231235959"},
            {1767225600.0, "20260101000000"}, {Double.NaN, ""},
            {Double.POSITIVE_INFINITY, ""},   {1e15, ""},
        };
        for (Object[] c : moments) {
            assertEquals(String.valueOf(c[0]), c[1], utils.convertTimeFrom1970Time((double)c[0]));
        }
        String earlier = utils.convertTimeFrom1970Time(1767225659);
        String later = utils.convertTimeFrom1970Time(1767225660);
        assertTrue(earlier + " < " + later, earlier.compareTo(later) < 0);

        assertEquals("20260102000000", utils.getTimeWithDelta("20260101000000", 86400));
        assertEquals("", utils.getTimeWithDelta("20261301000000", 1));
        assertEquals("", utils.getTimeWithDelta(null, 1));
        assertEquals(90, utils.getElapsedTimeInSec("20260101000000", "20260101000130"));
        assertEquals(-90, utils.getElapsedTimeInSec("20260101000130", "20260101000000"));
        assertEquals(0, utils.getElapsedTimeInSec("2026", "20260101000130"));
    }

    @Test
    public void networkStateAndDeviceFacts() {
        String[][] cases = {{"wifi", "2"}, {"mobile", "3"}, {"none", "1"}};
        for (String[] c : cases) {
            assertEquals(Integer.parseInt(c[1]),
                         backend("--network", c[0]).utils().getNetworkState());
        }
        DesktopBackend backend = backend("--app-version", "3.1", "--country", "de");
        assertEquals("3.1", backend.utils().getAppVersion());
        assertEquals("DE", backend.utils().getCountryCode());
        String id = backend.utils().getUniqueDeviceId();
        assertTrue(id, id.matches("[0-9a-f-]{36}"));
        assertEquals(id, backend().utils().getUniqueDeviceId()); // kept in the data folder
        assertFalse(backend.utils().sendCSEmail("a@b", "s", "b", false));
        backend.utils().terminateApp();
        assertTrue(backend.terminationRequested());
    }

    @Test
    public void aDownloadFromTheEmbeddedServerReportsOnTheDrainingThread() throws IOException {
        DesktopBackend backend = backend();
        assertNotNull(backend.contentServer());
        ContentProxyBackend proxy = backend.contentProxy();
        assertTrue(proxy.download(PACKAGE, "", true));
        String finished =
            "downloadState(" + PACKAGE + ", " + m_package.length + ", " + m_package.length + ", 2)";
        drainUntil(() -> m_callbacks.heard(finished));
        assertAllOnThisThread();

        Path file = Path.of(proxy.getFilePathFromUrl(PACKAGE));
        assertEquals(backend.downloads().folder(), file.getParent());
        assertArrayEquals(m_package, Files.readAllBytes(file));
        assertEquals(m_package.length, proxy.getDonwloadedSize(PACKAGE));
        assertEquals(m_package.length, proxy.getContentSize(PACKAGE));
        String digest = Md5.digestFile(file);
        assertEquals(digest, backend.patcher().calcMD5(file.toString()));
        assertTrue(backend.contentServer().requests().stream().anyMatch(
            request -> request.path().equals("/packages/song%201.zip") && request.status() == 200));

        // The same package with its checksum is already there.
        assertTrue(proxy.download(PACKAGE, digest.toUpperCase(), true));
        drainUntil(()
                       -> m_callbacks.heardPrefix("downloadState(" + PACKAGE + ", " +
                                                  m_package.length + ", " + m_package.length +
                                                  ", 3)"));
        assertTrue(proxy.deleteFile(PACKAGE));
        assertEquals(0, proxy.getDonwloadedSize(PACKAGE));
        assertTrue(proxy.getFreeSpace() > 0);
        assertTrue(proxy.checkFreeSpace(1));
        assertFalse(proxy.checkFreeSpace(-1)); // 2^64 - 1 bytes from the native side
    }

    @Test
    public void aMissingPackageEndsWithoutAPackage() {
        ContentProxyBackend proxy = backend().contentProxy();
        String missing = DesktopSettings.DEFAULT_CONTENT_ADDRESS_BASE + "packages/none.zip";
        assertTrue(proxy.download(missing, "", true));
        drainUntil(() -> m_callbacks.heardPrefix("downloadState(" + missing + ", 0, "));
        assertTrue(m_callbacks.calls().toString(), m_callbacks.calls().get(0).endsWith(", 4)"));
        assertEquals("", proxy.getFilePathFromUrl("ftp://h/x.zip"));
    }

    @Test
    public void withoutNetworkDownloadsFailAndPatchRunsStayOffline() throws IOException {
        Files.write(m_content.resolve(DesktopSettings.CONFIG_DOCUMENT),
                    "{\"config\": []}".getBytes(StandardCharsets.UTF_8));
        DesktopBackend backend = backend("--network", "none");
        assertEquals(1, backend.utils().getNetworkState());
        assertTrue(backend.contentProxy().download(PACKAGE, "", true));
        drainUntil(() -> m_callbacks.heard("downloadState(" + PACKAGE + ", 0, 0, 5)"));
        backend.patcher().initPatcher(null, null);
        drainUntil(() -> m_callbacks.heard("patchComplete()"));
        assertEquals("", backend.patcher().getListConfig()); // nothing kept yet
        assertEquals(List.of(), backend.contentServer().requests());

        backend.setNetwork(DesktopSettings.Network.WIFI);
        assertEquals(2, backend.utils().getNetworkState());
        assertTrue(backend.contentProxy().download(PACKAGE, "", true));
        drainUntil(()
                       -> m_callbacks.heardPrefix("downloadState(" + PACKAGE + ", " +
                                                  m_package.length + ", " + m_package.length +
                                                  ", 2)"));
    }

    @Test
    public void sizesAreClampedToInt() {
        assertEquals(Integer.MAX_VALUE, DesktopBackendAdapters.clampToInt(3_000_000_000L));
        assertEquals(12, DesktopBackendAdapters.clampToInt(12));
    }

    @Test
    public void aContentUrlReplacesTheEmbeddedServer() throws IOException {
        try (ContentServer other = ContentServer.start(m_content)) {
            DesktopBackend backend = backend("--content-url", other.baseUrl());
            assertNull(backend.contentServer());
            assertEquals(other.baseUrl() + "config.json", backend.configAddress());
            assertEquals(
                other.baseUrl() + "packages/a.zip",
                backend.resolve(DesktopSettings.DEFAULT_CONTENT_ADDRESS_BASE + "packages/a.zip"));
            assertEquals("http://elsewhere/a.zip", backend.resolve("http://elsewhere/a.zip"));
            assertTrue(backend.contentProxy().download(PACKAGE, "", true));
            drainUntil(()
                           -> m_callbacks.heardPrefix("downloadState(" + PACKAGE + ", " +
                                                      m_package.length + ", " + m_package.length +
                                                      ", 2)"));
            assertFalse(other.requests().isEmpty());
        }
    }

    @Test
    public void theEmbeddedServerTakesTheGivenPortAndOnlyTheDocumentsBaseIsMoved()
        throws IOException {
        int port;
        try (java.net.ServerSocket probe = new java.net.ServerSocket(0)) {
            port = probe.getLocalPort();
        }
        DesktopBackend backend =
            backend("--content-port", String.valueOf(port), "--content-base", "http://cdn.test/c");
        assertEquals(port, backend.contentServer().port());
        assertEquals("http://127.0.0.1:" + port + "/", backend.contentBaseUrl());
        assertEquals(backend.contentBaseUrl() + "p/a.zip",
                     backend.resolve("http://cdn.test/c/p/a.zip"));
        assertEquals(backend.contentBaseUrl() + "p/a.zip",
                     backend.resolve("HTTP://CDN.TEST/c/p/a.zip"));
        assertEquals("http://cdn.test/other/a.zip", backend.resolve("http://cdn.test/other/a.zip"));
        assertEquals("http://127.0.0.1:8765/p/a.zip",
                     backend.resolve("http://127.0.0.1:8765/p/a.zip"));
    }

    @Test
    public void aPatchRunFetchesTheDocumentAndItsFiles() throws IOException {
        byte[] banner = "banner bytes".getBytes(StandardCharsets.UTF_8);
        Files.createDirectories(m_content.resolve("images"));
        Files.write(m_content.resolve("images").resolve("banner.png"), banner);
        String bannerUrl = DesktopSettings.DEFAULT_CONTENT_ADDRESS_BASE + "images/banner.png";
        String document = "{\"config\": [{\"key\": \"banner\", \"url\": \"" + bannerUrl + "\"}]}";
        Files.write(m_content.resolve(DesktopSettings.CONFIG_DOCUMENT),
                    document.getBytes(StandardCharsets.UTF_8));

        DesktopBackend backend = backend();
        m_callbacks.filesToFetch = "[{\"url\": \"" + bannerUrl + "\"}]";
        backend.patcher().initPatcher("7", "google");
        assertTrue(m_callbacks.calls().isEmpty()); // nothing before the drain
        drainUntil(() -> m_callbacks.heard("patchComplete()"));
        assertAllOnThisThread();
        assertEquals(List.of("firstTimeAppInstall()", "checkToBeUpdatedFile()",
                             "patchDownloadStatus(0, 1)", "patchDownloadStatus(1, 1)",
                             "patchComplete()"),
                     m_callbacks.calls());
        assertEquals(document, backend.patcher().getListConfig());
        String local = backend.patcher().getPatchFilePath(bannerUrl);
        assertArrayEquals(banner, Files.readAllBytes(Path.of(local)));
        assertTrue(backend.contentServer().requests().stream().anyMatch(
            request -> request.path().startsWith("/config.json?cmsid=7&marketid=google")));

        backend.patcher().showEvents();
        drainUntil(() -> m_callbacks.heard("eventPopupClosed(false)"));
    }

    @Test
    public void dialogAnswersArriveThroughTheQueue() {
        DesktopBackend backend = backend();
        backend.msgBox().reset();
        backend.msgBox().addBtn("Yes");
        backend.msgBox().addBtn("No");
        backend.msgBox().showMsgBox("Title", "Leave?", 5, 9);
        backend.msgBox().reset();
        backend.msgBox().showMsgInputBox("Name", "Who?", 6, 9);
        assertEquals(List.of(5, 6), backend.dialogs()
                                        .pending()
                                        .stream()
                                        .map(DialogQueue.Dialog::sequence)
                                        .collect(java.util.stream.Collectors.toList()));
        assertEquals(List.of("Yes", "No"), backend.dialogs().pending().get(0).buttons());
        assertTrue(backend.dialogs().answer(5, 1, null));
        assertTrue(backend.dialogs().answer(6, -1, "Mia"));
        assertFalse(backend.dialogs().answer(5, 0, null)); // answered once
        assertTrue(m_callbacks.calls().isEmpty());
        m_queue.drain();
        assertEquals(List.of("msgBoxResult(5, 1)", "msgInputBoxResult(6, -1, Mia)"),
                     m_callbacks.calls());
        assertAllOnThisThread();
    }

    @Test
    public void permissionCheckAndRequestsFollowTheDenyList() {
        Object[][] cases = {
            {new String[0], "SUCCESS_ALL", true, true},
            {new String[] {"--deny", "camera"}, "DENIED:camera", false, true},
            {new String[] {"--deny", "camera,storage"}, "DENIED:camera,storage", false, false},
            {new String[] {"--deny", "record_audio"}, "SUCCESS_ALL", true, true},
        };
        for (Object[] c : cases) {
            DesktopBackend backend = backend((String[])c[0]);
            backend.hostMessage().onMessageFromClient("check_permission", "");
            assertTrue(
                backend.permission().requestPermission(1, "android.permission.CAMERA", "", false));
            assertTrue(backend.permission().requestPermission(
                2, "android.permission.WRITE_EXTERNAL_STORAGE", "", false));
            assertFalse(backend.permission().requestPermission(3, null, "", false));
            assertTrue(m_callbacks.calls().isEmpty());
            m_queue.drain();
            assertEquals(List.of("messageToClient(check_permission, " + c[1] + ")",
                                 "permissionResult(1, " + c[2] + ", false)",
                                 "permissionResult(2, " + c[3] + ", false)"),
                         m_callbacks.calls());
        }
    }

    @Test
    public void permissionAnswersChangedWhileRunningAreTheOnesGiven() {
        DesktopBackend backend = backend("--deny", "camera");
        backend.permissions().set("camera", true);
        backend.permissions().set("storage", false);
        backend.hostMessage().onMessageFromClient("check_permission", "");
        backend.permission().requestPermission(1, DesktopSettings.CAMERA_PERMISSION, "", false);
        backend.permission().requestPermission(2, DesktopSettings.STORAGE_PERMISSION, "", true);
        m_queue.drain();
        assertEquals(List.of("messageToClient(check_permission, DENIED:storage)",
                             "permissionResult(1, true, false)", "permissionResult(2, false, false)"),
                     m_callbacks.calls());
        assertEquals(List.of("1 " + DesktopSettings.CAMERA_PERMISSION + " false granted",
                             "2 " + DesktopSettings.STORAGE_PERMISSION + " true denied"),
                     backend.permissions().requests().stream().map(PermissionAnswers.Request::line)
                         .toList());
    }

    @Test
    public void toastsGoToTheDialogQueue() {
        DesktopBackend backend = backend();
        backend.hostMessage().onMessageFromClient("toast", "Saved!");
        backend.hostMessage().onMessageFromClient("something_else", "x");
        assertEquals("Saved!", backend.dialogs().toasts().get(0).text());
        assertEquals(List.of("toast:Saved!", "something_else:x"), backend.hostMessages());
        m_queue.drain();
        assertTrue(m_callbacks.calls().isEmpty());
    }

    @Test
    public void placeholderPlayerAndCameraAnswerWithTheirFailures() throws IOException {
        DesktopBackend backend = backend();
        backend.moviePlayer().startMoviePlayer();
        backend.moviePlayer().loadMovieNPK("/p.zip", "song.mp4", "s.jpg");
        backend.camera().capture("");
        m_queue.drain();
        assertEquals(List.of("moviePlayerError()", "captureComplete(, false, )"),
                     m_callbacks.calls());
        assertEquals(
            List.of("startMoviePlayer()", "loadMovieNPK(/p.zip, song.mp4, s.jpg)", "capture()"),
            backend.mediaCalls());
    }

    @Test
    public void thePhotoAlbumIsAFolderUnderThePictures() throws IOException {
        Path picture = folder.newFile("drawing.jpg").toPath();
        Files.write(picture, new byte[] {1, 2, 3});
        DesktopBackend backend = backend();
        backend.camera().registerToPhotoAlbum(picture.toString(), "My Pictures");
        backend.camera().registerToPhotoAlbum(picture.toString(), "../My Pictures");
        backend.camera().registerToPhotoAlbum(m_data.resolve("none.jpg").toString(), "A");
        drainUntil(() -> m_callbacks.calls().size() == 3);
        assertAllOnThisThread();
        assertEquals(List.of("photoAlbumComplete(" + picture + ", 0)",
                             "photoAlbumComplete(" + picture + ", 0)",
                             "photoAlbumComplete(" + m_data.resolve("none.jpg") + ", 2)"),
                     m_callbacks.calls());
        assertArrayEquals(new byte[] {1, 2, 3},
                          Files.readAllBytes(m_pictures.resolve("My Pictures/drawing.jpg")));
        // the album name never leaves the pictures folder
        assertTrue(Files.isRegularFile(m_pictures.resolve("_._My Pictures/drawing.jpg")));

        DesktopBackend denied = backend("--deny", "storage");
        denied.camera().registerToPhotoAlbum(picture.toString(), "My Pictures");
        drainUntil(() -> !m_callbacks.calls().isEmpty());
        assertEquals(List.of("photoAlbumComplete(" + picture + ", 1)"), m_callbacks.calls());
    }

    @Test
    public void remindersEventsAndOtherApps() {
        DesktopBackend backend =
            backend("--installed-apps", "com.example.other", "--env", "publishstore=google");
        backend.localPush().addLocalPush("day1", "20260102090000", "Come back!", 1, "");
        backend.localPush().addLocalPush("day2", "20260103090000", "Again!", 1, "");
        backend.localPush().removeLocalPush("day1");
        List<LocalNotifications.Notification> kept =
            new LocalNotifications(m_data.resolve("notifications.json")).list();
        assertEquals(1, kept.size());
        assertEquals("day2", kept.get(0).key());

        backend.webLog().addLogArgs("item_name", "3");
        backend.webLog().sendLog("download_complete");
        List<java.util.Map<String, Object>> events =
            new EventLog(m_data.resolve("events.jsonl")).read();
        assertEquals(1, events.size());
        assertEquals("download_complete", events.get(0).get("event"));
        assertEquals("2026-01-01T00:00:00Z", events.get(0).get("time"));

        assertTrue(backend.appLaunch().isInstalled("com.example.other", "other://"));
        assertFalse(backend.appLaunch().isInstalled("com.example.missing", "x://"));
        assertTrue(backend.appLaunch().runApp("com.example.other", ""));
        assertEquals("", backend.appLaunch().getProperPkgName("com.example.missing", ""));
        assertTrue(backend.appLaunch().installApp("google", "org.playroom.app", "", ""));
        assertFalse(backend.appLaunch().installApp("google", "bad id", "", ""));
        backend.utils().openWebPage("https://example.org/help");
        assertEquals(List.of("https://play.google.com/store/apps/details?id=org.playroom.app",
                             "https://example.org/help"),
                     backend.openedUrls());
    }
}
