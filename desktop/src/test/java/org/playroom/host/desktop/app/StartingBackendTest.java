package org.playroom.host.desktop.app;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import java.lang.reflect.Proxy;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;
import org.playroom.host.desktop.DesktopBackend;
import org.playroom.host.desktop.DesktopBackendCallbacks;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.PropertyStore;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The stand-in backend while the real one starts: the property store answers (reads and writes)
 * before the other services exist, and what was written then is the backend's once it is there.
 */
public class StartingBackendTest {
    private Path m_data;
    private DesktopSettings m_settings;
    private final CountDownLatch m_servicesMayStart = new CountDownLatch(1);
    private final List<DesktopBackend> m_made = Collections.synchronizedList(new ArrayList<>());

    @Before
    public void setUp() throws Exception {
        m_data = Files.createTempDirectory("starting-backend").resolve("data");
        m_settings = DesktopSettings.parse(
            List.of("--data-dir", m_data.toString(), "--content-url", "http://127.0.0.1:9/"),
            null);
        PropertyStore kept = new PropertyStore(m_data.resolve("properties.txt"));
        kept.setString("parents.limit", "30");
        assertTrue(kept.flush());
    }

    @After
    public void tearDown() {
        m_servicesMayStart.countDown();
        for (DesktopBackend backend : m_made) {
            backend.close();
        }
    }

    private StartingBackend startHeldBack(boolean servicesFail) {
        return StartingBackend.start(m_settings, properties -> {
            try {
                m_servicesMayStart.await();
            } catch (InterruptedException interrupted) {
                throw new IllegalStateException(interrupted);
            }
            if (servicesFail) {
                throw new IllegalStateException("no content server");
            }
            DesktopBackend backend =
                new DesktopBackend(m_settings, new RenderThreadQueue(), new DesktopClock.Settable(),
                                   silentCallbacks(), properties);
            m_made.add(backend);
            return backend;
        });
    }

    private static DesktopBackendCallbacks silentCallbacks() {
        return (DesktopBackendCallbacks)Proxy.newProxyInstance(
            DesktopBackendCallbacks.class.getClassLoader(),
            new Class<?>[] {DesktopBackendCallbacks.class}, (proxy, method, arguments) -> null);
    }

    @Test
    public void thePropertyStoreAnswersBeforeTheOtherServicesAndKeepsWhatWasWritten()
        throws Exception {
        StartingBackend starting = startHeldBack(false);
        // Asked on a thread of its own: a store that waited for the held-back services would
        // fail the test here instead of hanging it.
        String limit = CompletableFuture
                           .supplyAsync(() -> starting.property().getString("parents.limit", ""))
                           .get(10, TimeUnit.SECONDS);
        assertEquals("30", limit);
        starting.property().setInt("screen.used", 7);
        assertFalse(starting.isReady());

        m_servicesMayStart.countDown();
        DesktopBackend backend = starting.get();
        assertEquals(7, backend.properties().getInt("screen.used", 0));
        backend.properties().setInt("screen.used", 8);
        assertEquals(8, starting.property().getInt("screen.used", 0));
        assertTrue(backend.properties().flush());
        PropertyStore reread = new PropertyStore(m_data.resolve("properties.txt"));
        assertEquals(8, reread.getInt("screen.used", 0));
        assertEquals("30", reread.getString("parents.limit", ""));
    }

    @Test
    public void servicesThatFailLeaveTheStoreAnsweringAndTheRestRefused() {
        StartingBackend starting = startHeldBack(true);
        m_servicesMayStart.countDown();
        assertThrows(IllegalStateException.class, starting::get);
        assertThrows(IllegalStateException.class, starting::utils);
        starting.property().setInt("screen.used", 3);
        PropertyStore reread = new PropertyStore(m_data.resolve("properties.txt"));
        assertEquals(3, reread.getInt("screen.used", 0));
    }
}
