package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.UUID;
import java.util.regex.Pattern;
import org.playroom.host.AppLaunchBackend;
import org.playroom.host.ContentProxyBackend;
import org.playroom.host.Host;
import org.playroom.host.HostBackend;
import org.playroom.host.LocalPushBackend;
import org.playroom.host.MsgBoxBackend;
import org.playroom.host.PatcherBackend;
import org.playroom.host.PropertyBackend;
import org.playroom.host.UtilsBackend;
import org.playroom.host.WebLogBackend;
import org.playroom.host.common.CameraBackend;
import org.playroom.host.common.HostMessageBackend;
import org.playroom.host.common.MoviePlayerBackend;
import org.playroom.host.common.PermissionBackend;

/**
 * The desktop host's real backend: every host class's calls reach a desktop service, and every
 * report of a service reaches native code on the render thread.
 *
 * <p>API:
 * <pre>
 *   DesktopBackend(DesktopSettings, RenderThreadQueue, DesktopClock, DesktopBackendCallbacks)
 *   DesktopBackend(..., PropertyStore)   over a store opened already with openProperties
 *   static PropertyStore openProperties(DesktopSettings)   the data folder's property store
 *   static PropertyBackend propertyFacade(PropertyStore)   the property facade over a store
 *   static DesktopBackend install(DesktopSettings, RenderThreadQueue, DesktopClock)
 *                         a backend reporting to libplayroom, installed with Host.install
 *   the twelve facades of HostBackend (property(), ..., permission())
 *   the services: settings() queue() clock() properties() downloads() patcherService()
 *   dialogs() notifications() events() apps()
 *   contentServer()             null with --content-url or when it could not start
 *   String contentBaseUrl()     where content is fetched from ("" when nowhere)
 *   String configAddress()      the configuration document's address ("" when none)
 *   String resolve(String address)   the address a content address is fetched from
 *   List&lt;String&gt; openedUrls()   pages handed to the URL opener (or only recorded)
 *   List&lt;String&gt; mediaCalls()   calls of the placeholder player and camera
 *   List&lt;String&gt; hostMessages()   "name:data" of every message from the app
 *   PhotoAlbum photoAlbum()     registerToPhotoAlbum's copies, on the album's own thread
 *   PermissionAnswers permissions()   the permission answers (changeable while the app runs)
 *                               and the record of every request
 *   void setMoviePlayer(MoviePlayerBackend)   void setCamera(CameraDevice)
 *   DesktopBackendCallbacks callbacks()   where reports go (from queued tasks only)
 *   Network network()   void setNetwork(Network)   the device's network (from --network);
 *                       with none, downloads end in a network failure and patch runs are offline
 *   void enterBackground()      flushes the property store
 *   boolean terminationRequested()   void setTerminationListener(Runnable)
 *   void close()                flushes, stops downloads, the patcher and the server
 * </pre>
 *
 * <p>Properties: written behind; what a frame wrote goes to the disk in one atomic replacement
 * at the start of the next drain (after a failed write, at most once a second), and at once on
 * enterBackground, termination and close.
 *
 * <p>Threads: the facades are called on the render thread. Services work on threads of their
 * own and post their reports to the RenderThreadQueue; the callbacks into native code happen
 * only inside {@link RenderThreadQueue#drain}, which the render loop calls at the start of each
 * frame (the test that plays the render thread calls it itself).
 *
 * <p>Data directory: properties.txt, notifications.json, events.jsonl, device-id, downloads/
 * (the content proxy's packages), patcher/ (the kept configuration document and files).
 *
 * <p>Content: without --content-url an embedded ContentServer serves the content folder on
 * 127.0.0.1 (created empty when missing), at --content-rate when one is set. The configuration
 * document is "config.json" below the content base; addresses under the settings' content address
 * base are fetched from the content base of this run (see desktop/README.md).
 */
public final class DesktopBackend implements HostBackend, AutoCloseable {
    private static final String TAG = "DesktopBackend";
    private static final Pattern DEVICE_ID = Pattern.compile("[0-9a-f-]{36}");
    private static final long PROPERTY_RETRY_NANOS = 1_000_000_000L; // after a failed write

    private final DesktopSettings m_settings;
    private final RenderThreadQueue m_queue;
    private final DesktopClock m_clock;
    private final DesktopBackendCallbacks m_callbacks;
    private final PropertyStore m_properties;
    private final DownloadService m_downloads;
    private final Patcher m_patcher;
    private final Md5 m_md5;
    private final DialogQueue m_dialogs;
    private final LocalNotifications m_notifications;
    private final EventLog m_events;
    private final AppLauncher m_apps;
    private final ContentServer m_server;
    private final String m_contentBase;
    private final List<String> m_opened = new ArrayList<>();
    private final DesktopBackendMedia m_media;
    private final DesktopBackendPermissions m_permissions;

    private final PropertyBackend m_propertyFacade;
    private final UtilsBackend m_utilsFacade;
    private final ContentProxyBackend m_contentFacade;
    private final PatcherBackend m_patcherFacade;
    private final MsgBoxBackend m_msgBoxFacade;
    private final LocalPushBackend m_localPushFacade;
    private final WebLogBackend m_webLogFacade;
    private final AppLaunchBackend m_appLaunchFacade;
    private final HostMessageBackend m_hostMessageFacade;
    private final PermissionBackend m_permissionFacade;
    private final PhotoAlbum m_album;
    private final CameraBackend m_cameraFacade;
    private volatile MoviePlayerBackend m_moviePlayer;
    private volatile CameraDevice m_camera;
    private volatile DesktopSettings.Network m_network;
    private volatile boolean m_terminationRequested;
    private volatile Runnable m_terminationListener;
    private String m_deviceId;

    public DesktopBackend(DesktopSettings settings, RenderThreadQueue queue, DesktopClock clock,
                          DesktopBackendCallbacks callbacks) {
        this(settings, queue, clock, callbacks, openProperties(settings));
    }

    /** A backend over the data folder's property store, opened already by openProperties. */
    public DesktopBackend(DesktopSettings settings, RenderThreadQueue queue, DesktopClock clock,
                          DesktopBackendCallbacks callbacks, PropertyStore properties) {
        m_settings = settings;
        m_queue = queue;
        m_clock = clock;
        m_callbacks = callbacks;
        Path data = settings.dataDir(); // made by openProperties
        m_properties = properties;
        // The properties written in one frame (a catalogue's refresh writes thousands) reach the
        // disk in one replacement, at the start of the next frame's drain.
        m_properties.setWriteBehind(true);
        queue.setBeforeEachDrain(() -> m_properties.flushUnlessFailedWithin(PROPERTY_RETRY_NANOS));
        m_notifications = new LocalNotifications(data.resolve("notifications.json"));
        m_events = new EventLog(data.resolve("events.jsonl"), clock::instant);
        AppLauncher.UrlOpener desktop = settings.openUrls() ? AppLauncher.desktopOpener() : null;
        m_apps = new AppLauncher(settings.installedApps(), url -> {
            synchronized (m_opened) {
                m_opened.add(url);
            }
            return desktop == null || desktop.open(url);
        });

        m_server = settings.contentUrl().isEmpty()
                       ? startServer(settings.contentDir(), settings.contentPort())
                       : null;
        if (m_server != null) {
            m_server.setRate(settings.contentRate());
        }
        m_contentBase = !settings.contentUrl().isEmpty() ? settings.contentUrl()
                        : m_server != null               ? m_server.baseUrl()
                                                         : "";

        m_downloads =
            new DownloadService(data.resolve("downloads"), queue, callbacks::downloadState);
        m_downloads.setAddressResolver(this::resolve);
        m_md5 = new Md5(m_downloads);
        m_patcher = new Patcher(data.resolve("patcher"), configAddress(), queue, patcherHandler());
        m_patcher.setAddressResolver(this::resolve);
        m_dialogs = new DialogQueue(queue, new DialogQueue.ResultListener() {
            @Override
            public void onResult(int sequence, int button) {
                m_callbacks.msgBoxResult(sequence, button);
            }

            @Override
            public void onInputResult(int sequence, int button, String text) {
                m_callbacks.msgInputBoxResult(sequence, button, text);
            }
        });
        m_media = new DesktopBackendMedia(this);
        m_permissions = new DesktopBackendPermissions(this);
        m_album = new PhotoAlbum(
            settings.picturesDir(), queue,
            () -> m_permissions.answers().isDenied(DesktopSettings.STORAGE_PERMISSION),
            (path, result) -> m_callbacks.photoAlbumComplete(path, result));
        m_album.setAnswer(settings.albumAnswer());
        m_cameraFacade = cameraFacade();

        m_propertyFacade = new DesktopBackendAdapters.Property(m_properties);
        m_utilsFacade = new DesktopBackendUtils(this);
        m_contentFacade = new DesktopBackendAdapters.ContentProxy(m_downloads);
        m_patcherFacade = new DesktopBackendAdapters.Patch(m_patcher, m_md5);
        m_msgBoxFacade = new DesktopBackendAdapters.MsgBox(m_dialogs);
        m_localPushFacade = new DesktopBackendAdapters.LocalPush(m_notifications);
        m_webLogFacade = new DesktopBackendAdapters.WebLog(m_events);
        m_appLaunchFacade = new DesktopBackendAdapters.AppLaunch(m_apps);
        m_hostMessageFacade = m_permissions.hostMessage();
        m_permissionFacade = m_permissions.permission();
        m_moviePlayer = m_media.moviePlayer();
        m_camera = m_media.camera();
        setNetwork(settings.network());
    }

    /** The property store of the settings' data folder (the folder made when missing). */
    public static PropertyStore openProperties(DesktopSettings settings) {
        return new PropertyStore(makeDataFolder(settings).resolve("properties.txt"));
    }

    /** The property facade over a store, as a backend over that store answers it. */
    public static PropertyBackend propertyFacade(PropertyStore store) {
        return new DesktopBackendAdapters.Property(store);
    }

    private static Path makeDataFolder(DesktopSettings settings) {
        Path data = settings.dataDir();
        try {
            Files.createDirectories(data);
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot create the data folder " + data + ": " + failure);
        }
        return data;
    }

    /** A backend reporting to libplayroom, installed as the process's backend. */
    public static DesktopBackend install(DesktopSettings settings, RenderThreadQueue queue,
                                         DesktopClock clock) {
        DesktopBackend backend =
            new DesktopBackend(settings, queue, clock, DesktopBackendCallbacks.nativeLibrary());
        Host.install(backend);
        return backend;
    }

    // --- the facades ------------------------------------------------------------------------

    @Override
    public PropertyBackend property() {
        return m_propertyFacade;
    }

    @Override
    public UtilsBackend utils() {
        return m_utilsFacade;
    }

    @Override
    public ContentProxyBackend contentProxy() {
        return m_contentFacade;
    }

    @Override
    public PatcherBackend patcher() {
        return m_patcherFacade;
    }

    @Override
    public MsgBoxBackend msgBox() {
        return m_msgBoxFacade;
    }

    @Override
    public LocalPushBackend localPush() {
        return m_localPushFacade;
    }

    @Override
    public WebLogBackend webLog() {
        return m_webLogFacade;
    }

    @Override
    public AppLaunchBackend appLaunch() {
        return m_appLaunchFacade;
    }

    @Override
    public MoviePlayerBackend moviePlayer() {
        return m_moviePlayer;
    }

    @Override
    public CameraBackend camera() {
        return m_cameraFacade;
    }

    @Override
    public HostMessageBackend hostMessage() {
        return m_hostMessageFacade;
    }

    @Override
    public PermissionBackend permission() {
        return m_permissionFacade;
    }

    // --- the services and their state ------------------------------------------------------

    public DesktopSettings settings() { return m_settings; }

    public RenderThreadQueue queue() { return m_queue; }

    public DesktopClock clock() { return m_clock; }

    public PropertyStore properties() { return m_properties; }

    public DownloadService downloads() { return m_downloads; }

    public Patcher patcherService() { return m_patcher; }

    public DialogQueue dialogs() { return m_dialogs; }

    public LocalNotifications notifications() { return m_notifications; }

    public EventLog events() { return m_events; }

    public AppLauncher apps() { return m_apps; }

    public ContentServer contentServer() { return m_server; }

    public String contentBaseUrl() { return m_contentBase; }

    public String configAddress() {
        return m_contentBase.isEmpty() ? "" : m_contentBase + DesktopSettings.CONFIG_DOCUMENT;
    }

    /**
     * The address a content address is fetched from: one under the stable content host is
     * moved to the content base of this run; any other address is fetched as it is.
     */
    public String resolve(String address) {
        String host = m_settings.contentAddressBase();
        if (address != null && !m_contentBase.isEmpty() && address.length() >= host.length() &&
            address.regionMatches(true, 0, host, 0, host.length())) {
            return m_contentBase + address.substring(host.length());
        }
        return address;
    }

    public List<String> openedUrls() {
        synchronized (m_opened) {
            return new ArrayList<>(m_opened);
        }
    }

    public List<String> mediaCalls() { return m_media.calls(); }

    public List<String> hostMessages() { return m_permissions.messages(); }

    /** Replaces the placeholder video player (the desktop's media part). */
    public void setMoviePlayer(MoviePlayerBackend player) {
        m_moviePlayer = player != null ? player : m_media.moviePlayer();
    }

    /** Replaces the placeholder camera (the desktop app's own camera). */
    public void setCamera(CameraDevice camera) {
        m_camera = camera != null ? camera : m_media.camera();
    }

    public PhotoAlbum photoAlbum() { return m_album; }

    public PermissionAnswers permissions() { return m_permissions.answers(); }

    public DesktopSettings.Network network() { return m_network; }

    /** Switches the device's network (the headless script may, like a user in the settings). */
    public void setNetwork(DesktopSettings.Network network) {
        if (network == null) {
            return;
        }
        m_network = network;
        boolean offline = network == DesktopSettings.Network.NONE;
        m_downloads.setOffline(offline);
        m_patcher.setOffline(offline);
    }

    /** The app goes to the background: nothing the store holds may be lost from here on. */
    public void enterBackground() {
        if (!m_properties.flush()) {
            ServiceLog.warn(TAG, "the property store could not be written");
        }
    }

    public boolean terminationRequested() { return m_terminationRequested; }

    /** Told (on the render thread) when the app asks to end; the loop then closes the backend. */
    public void setTerminationListener(Runnable listener) { m_terminationListener = listener; }

    @Override
    public void close() {
        m_properties.flush();
        m_album.close();
        m_patcher.close();
        m_downloads.close();
        if (m_server != null) {
            m_server.close();
        }
    }

    /**
     * Where reports go; call only from a task posted to {@link #queue}, so that it runs on the
     * render thread (a player or camera set with setMoviePlayer / setCamera reports this way).
     */
    public DesktopBackendCallbacks callbacks() { return m_callbacks; }

    // --- package-private helpers of the facades -------------------------------------------

    void requestTermination() {
        m_terminationRequested = true;
        m_properties.flush();
        Runnable listener = m_terminationListener;
        if (listener != null) {
            listener.run();
        }
    }

    /** A random id made once and kept in the data folder's "device-id". */
    synchronized String deviceId() {
        if (m_deviceId != null) {
            return m_deviceId;
        }
        Path file = m_settings.dataDir().resolve("device-id");
        try {
            String kept = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
            if (DEVICE_ID.matcher(kept).matches()) {
                m_deviceId = kept;
                return kept;
            }
        } catch (NoSuchFileException missing) {
            // made below
        } catch (IOException unreadable) {
            ServiceLog.warn(TAG, "cannot read " + file + ": " + unreadable);
        }
        String made = UUID.randomUUID().toString().toLowerCase(Locale.ROOT);
        try {
            AtomicFiles.replace(file, (made + "\n").getBytes(StandardCharsets.UTF_8));
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot keep the device id: " + failure);
        }
        m_deviceId = made;
        return made;
    }

    private static ContentServer startServer(Path folder, int port) {
        try {
            Files.createDirectories(folder);
            return ContentServer.start(folder, port);
        } catch (IOException failure) {
            ServiceLog.warn(TAG, "cannot serve the content folder " + folder + ": " + failure);
            return null;
        }
    }

    // CameraProxy's calls: the camera's to the camera of the moment, the album's to PhotoAlbum.
    private CameraBackend cameraFacade() {
        return new CameraBackend() {
            @Override
            public void initCamera(float x, float y, float width, float height, boolean facing) {
                m_camera.initCamera(x, y, width, height, facing);
            }

            @Override
            public void startCamera() {
                m_camera.startCamera();
            }

            @Override
            public void endCamera() {
                m_camera.endCamera();
            }

            @Override
            public void switchFace() {
                m_camera.switchFace();
            }

            @Override
            public void capture(String path) {
                m_camera.capture(path);
            }

            @Override
            public void registerToPhotoAlbum(String path, String albumName) {
                m_album.register(path, albumName);
            }
        };
    }

    private Patcher.Handler patcherHandler() {
        return new Patcher.Handler() {
            @Override
            public String onCheckToBeUpdatedFile(String document) {
                return m_callbacks.checkToBeUpdatedFile(document);
            }

            @Override
            public void onPatchComplete() {
                m_callbacks.patchComplete();
            }

            @Override
            public void onDownloadStatus(int done, int total) {
                m_callbacks.patchDownloadStatus(done, total);
            }

            @Override
            public void onEventPopupClosed(boolean shown) {
                m_callbacks.eventPopupClosed(shown);
            }

            @Override
            public void onFirstTimeAppInstall() {
                m_callbacks.firstTimeAppInstall();
            }
        };
    }
}
