package org.playroom.host.desktop.app;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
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
import org.playroom.host.desktop.DesktopBackend;
import org.playroom.host.desktop.DesktopBackendCallbacks;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.PropertyStore;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The DesktopBackend, made on a thread of its own while the render thread loads the native
 * library and makes the surface: its services (the property store, the embedded content
 * server, the download and patch services) take about as long to start as the rest of the
 * first frame. Until it is ready this object is the installed host backend, and a host call
 * made meanwhile waits for the real one, so no call ever finds the backend missing; once ready
 * the real backend is installed in its place.
 *
 * <p>Two facades do not wait for the whole backend. The movie player is the runtime's own native
 * player, needing none of the services, and the app's first scene asks for it while starting:
 * that call is answered at once with the player the backend is then given. The property store
 * is opened first, before the other services, and answers as soon as it is read: the app reads
 * the parents' settings and the day's screen time from it inside nativeInit, before its first
 * scene, and would otherwise wait there for the content server and the download services.
 */
final class StartingBackend implements HostBackend {
    private final CompletableFuture<DesktopBackend> m_backend;
    private final CompletableFuture<PropertyBackend> m_properties;
    private final DesktopMoviePlayer m_moviePlayer;

    private StartingBackend(CompletableFuture<DesktopBackend> backend,
                            CompletableFuture<PropertyBackend> properties,
                            DesktopMoviePlayer moviePlayer) {
        m_backend = backend;
        m_properties = properties;
        m_moviePlayer = moviePlayer;
    }

    /** What makes the backend's services over the store opened first. */
    interface Services {
        DesktopBackend make(PropertyStore properties);
    }

    /** Starts making the backend and installs the stand-in that waits for it. */
    static StartingBackend start(DesktopSettings settings, RenderThreadQueue queue,
                                 DesktopClock clock) {
        // A plain subclass, not a lambda: see PlayroomApp (no method-handle linking on the
        // render thread before the first frame).
        return start(settings, new Services() {
            @Override
            public DesktopBackend make(PropertyStore properties) {
                DesktopBackend backend = new DesktopBackend(
                    settings, queue, clock, DesktopBackendCallbacks.nativeLibrary(), properties);
                backend.setCamera(new DesktopCamera());
                return backend;
            }
        });
    }

    /** As above, the services made by {@code services} on the starting thread. */
    static StartingBackend start(DesktopSettings settings, Services services) {
        CompletableFuture<DesktopBackend> future = new CompletableFuture<>();
        CompletableFuture<PropertyBackend> properties = new CompletableFuture<>();
        DesktopMoviePlayer moviePlayer = new DesktopMoviePlayer();
        StartingBackend starting = new StartingBackend(future, properties, moviePlayer);
        Host.install(starting);
        Thread maker = new Thread("backend-start") {
            @Override
            public void run() {
                try {
                    PropertyStore store = DesktopBackend.openProperties(settings);
                    properties.complete(DesktopBackend.propertyFacade(store));
                    DesktopBackend backend = services.make(store);
                    backend.setMoviePlayer(moviePlayer);
                    Host.install(backend);
                    future.complete(backend);
                } catch (RuntimeException | Error failure) {
                    properties.completeExceptionally(failure); // unless it was opened
                    future.completeExceptionally(failure);
                }
            }
        };
        maker.setDaemon(true);
        maker.start();
        return starting;
    }

    /** Whether the backend is there (a call to {@link #get} would not wait). */
    boolean isReady() { return m_backend.isDone() && !m_backend.isCompletedExceptionally(); }

    /** The backend, waiting for it if need be; an IllegalStateException if it failed. */
    DesktopBackend get() { return await(m_backend); }

    private static <T> T await(CompletableFuture<T> part) {
        try {
            return part.join();
        } catch (CompletionException failure) {
            throw new IllegalStateException("the desktop backend could not start",
                                            failure.getCause());
        }
    }

    /** The property facade, once the store is read (before the rest of the backend). */
    @Override
    public PropertyBackend property() { return await(m_properties); }

    @Override
    public UtilsBackend utils() { return get().utils(); }

    @Override
    public ContentProxyBackend contentProxy() { return get().contentProxy(); }

    @Override
    public PatcherBackend patcher() { return get().patcher(); }

    @Override
    public MsgBoxBackend msgBox() { return get().msgBox(); }

    @Override
    public LocalPushBackend localPush() { return get().localPush(); }

    @Override
    public WebLogBackend webLog() { return get().webLog(); }

    @Override
    public AppLaunchBackend appLaunch() { return get().appLaunch(); }

    @Override
    public MoviePlayerBackend moviePlayer() { return m_moviePlayer; }

    @Override
    public CameraBackend camera() { return get().camera(); }

    @Override
    public HostMessageBackend hostMessage() { return get().hostMessage(); }

    @Override
    public PermissionBackend permission() { return get().permission(); }
}
