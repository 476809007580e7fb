package org.playroom.host.desktop.app;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import org.playroom.host.desktop.DesktopBackend;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.JsonCodec;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The app's main loop, on the one thread that owns the GL context (the thread that calls
 * {@link #start}): like the phone's GL thread it creates the surface, calls nativeInit, and
 * then each frame
 * <ol>
 *   <li>sets the host's clock to the engine's (headless: both in virtual time),</li>
 *   <li>drains the render-thread queue (every host report reaches native code here),</li>
 *   <li>shows the dialog queue's dialogs and toasts and takes their answers,</li>
 *   <li>delivers the window's input (minimise and restore are the lifecycle hooks),</li>
 *   <li>steps the engine and presents.</li>
 * </ol>
 * The backend may still be starting during the first frames (see StartingBackend): the queue
 * is drained from the first frame on, dialogs are shown once the backend is there.
 * Closing the window ends the loop, and so does the app ending itself (its last scene closed, as
 * when a child presses back twice on home); {@link #close} flushes the property store and ends
 * the native side.
 */
final class RenderLoop implements AutoCloseable {
    private final AppOptions m_options;
    private final StartingBackend m_backend;
    private final DesktopSettings m_settings;
    private final RenderThreadQueue m_queue;
    private final DesktopClock.Settable m_clock; // set from the engine's clock every frame
    // Written on a thread of its own while this thread makes the surface: the JSON library's
    // first use costs more than the document (its classes link method handles as they load).
    private final CompletableFuture<String> m_environment = new CompletableFuture<>();
    private HostDialogs m_dialogs;
    private boolean m_headless;
    private boolean m_quit;
    private boolean m_appEnded;
    private boolean m_background;
    private boolean m_started;
    private long m_frames;
    private long m_lastFrameNanos;

    RenderLoop(AppOptions options, StartingBackend backend, DesktopSettings settings,
               RenderThreadQueue queue, DesktopClock.Settable clock) {
        m_options = options;
        m_backend = backend;
        m_settings = settings;
        m_queue = queue;
        m_clock = clock;
        // A plain subclass, not a lambda: see PlayroomApp.
        Thread writer = new Thread("environment-document") {
            @Override
            public void run() {
                try {
                    m_environment.complete(environmentDocument());
                } catch (RuntimeException | Error failure) {
                    m_environment.completeExceptionally(failure);
                }
            }
        };
        writer.setDaemon(true);
        writer.start();
    }

    /** Creates the surface and starts the app; false when no surface could be made. */
    boolean start() {
        int kind = PlayroomRenderer.nativeCreateSurface(
            m_options.headless(), m_options.width(), m_options.height(), m_options.title(),
            String.join("\n", m_options.resources()), m_options.dpi(), m_options.language());
        if (kind == PlayroomRenderer.SURFACE_NONE) {
            return false;
        }
        m_headless = kind == PlayroomRenderer.SURFACE_HEADLESS;
        m_started = true;
        syncClock();
        int[] size = PlayroomRenderer.nativeSurfaceSize();
        PlayroomRenderer.nativeUseTestScene(m_options.testScene());
        // What the app writes (photos, drawings) stays in the data folder of the run.
        PlayroomRenderer.nativeSetWritablePath(m_settings.dataDir().toString());
        DesktopCamera.configure(m_options, !m_headless);
        PlayroomRenderer.nativeInit(size[0], size[1], m_environment.join());
        return true;
    }

    boolean isHeadless() { return m_headless; }

    /** The environment document nativeInit is given: the settings' --env values. */
    String environmentDocument() {
        Map<String, Object> document = new LinkedHashMap<>();
        document.put("cmsid", "playroom");
        document.put("marketid", "desktop");
        document.put("publishstore", "desktop");
        document.putAll(m_settings.environment());
        return JsonCodec.write(document);
    }

    /** One frame; false once the window was closed or the app asked to end. */
    boolean frame() {
        long started = System.nanoTime();
        syncClock();
        m_queue.drain();
        if (m_dialogs == null && m_backend.isReady()) {
            m_dialogs = new HostDialogs(m_backend.get().dialogs());
        }
        if (m_dialogs != null) {
            m_dialogs.update();
        }
        int events = PlayroomRenderer.nativePumpEvents();
        if ((events & PlayroomRenderer.EVENT_BACKGROUND) != 0) {
            enterBackground();
        }
        if ((events & PlayroomRenderer.EVENT_FOREGROUND) != 0) {
            enterForeground();
        }
        if ((events & PlayroomRenderer.EVENT_QUIT) != 0
            || (m_backend.isReady() && m_backend.get().terminationRequested())) {
            m_quit = true;
        }
        if (!PlayroomRenderer.nativeFrame()) {
            m_appEnded = true;
            m_quit = true;
        }
        ++m_frames;
        m_lastFrameNanos = System.nanoTime() - started;
        return !m_quit;
    }

    /** Runs frames until the window closes or the frame limit is reached. */
    void run() {
        long limit = m_options.frames();
        while (frame()) {
            if (limit > 0 && m_frames >= limit) {
                break;
            }
        }
    }

    long frames() { return m_frames; }

    /** True once the app has ended itself; no frame runs after that. */
    boolean appEnded() { return m_appEnded; }

    long lastFrameNanos() { return m_lastFrameNanos; }

    /** The dialogs on show; waits for the backend if it is still starting. */
    HostDialogs dialogs() {
        if (m_dialogs == null) {
            m_dialogs = new HostDialogs(m_backend.get().dialogs());
        }
        return m_dialogs;
    }

    /** The backend; waits for it if it is still starting. */
    DesktopBackend backend() { return m_backend.get(); }

    boolean inBackground() { return m_background; }

    /** The app goes to the background: the engine's hook runs, the property store is flushed. */
    void enterBackground() {
        if (m_background) {
            return;
        }
        m_background = true;
        PlayroomRenderer.nativeEnterBackground();
        m_backend.get().enterBackground();
    }

    void enterForeground() {
        if (!m_background) {
            return;
        }
        m_background = false;
        PlayroomRenderer.nativeEnterForeground();
    }

    /** The host answers time questions from the engine's clock (virtual headless). */
    private void syncClock() {
        if (m_clock != null) {
            m_clock.set(PlayroomRenderer.nativeClockNow());
        }
    }

    @Override
    public void close() {
        DesktopBackend backend = m_backend.get();
        if (m_started) {
            m_started = false;
            m_queue.drain();
            PlayroomRenderer.nativeShutdown();
        }
        backend.close();
    }
}
