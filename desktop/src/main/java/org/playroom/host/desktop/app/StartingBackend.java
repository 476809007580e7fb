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
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The DesktopBackend, made on a thread of its own while the render thread loads the native
 * library and makes the surface: its services (the property store, the embedded content
 * server, the download and patch services) take about as long to start as the rest of the
 * first frame. Until it is ready this object is the installed host backend, and a host call
 * made meanwhile waits for the real one, so no call ever finds the backend missing; once ready
 * the real backend is installed in its place.
 *
 * <p>The movie player is the exception: it is the runtime's own native player, needing none of
 * the services, and the app's first scene asks for it while starting. That call is answered at
 * once with the player the backend is then given.
 */
final class StartingBackend implements HostBackend {
    private final CompletableFuture<DesktopBackend> m_backend;
    private final DesktopMoviePlayer m_moviePlayer;

    private StartingBackend(CompletableFuture<DesktopBackend> backend,
                            DesktopMoviePlayer moviePlayer) {
        m_backend = backend;
        m_moviePlayer = moviePlayer;
    }

    /** Starts making the backend and installs the stand-in that waits for it. */
    static StartingBackend start(DesktopSettings settings, RenderThreadQueue queue,
                                 DesktopClock clock) {
        CompletableFuture<DesktopBackend> future = new CompletableFuture<>();
        DesktopMoviePlayer moviePlayer = new DesktopMoviePlayer();
        StartingBackend starting = new StartingBackend(future, moviePlayer);
        Host.install(starting);
        // A plain subclass, not a lambda: see PlayroomApp (no method-handle linking on the
        // render thread before the first frame).
        Thread maker = new Thread("backend-start") {
            @Override
            public void run() {
                try {
                    DesktopBackend backend = new DesktopBackend(
                        settings, queue, clock, DesktopBackendCallbacks.nativeLibrary());
                    backend.setMoviePlayer(moviePlayer);
                    backend.setCamera(new DesktopCamera());
                    Host.install(backend);
                    future.complete(backend);
                } catch (RuntimeException | Error failure) {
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
    DesktopBackend get() {
        try {
            return m_backend.join();
        } catch (CompletionException failure) {
            throw new IllegalStateException("the desktop backend could not start",
                                            failure.getCause());
        }
    }

    @Override
    public PropertyBackend property() { return get().property(); }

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
