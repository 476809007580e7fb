package org.playroom.host.test;

import java.util.List;
import java.util.Optional;
import org.playroom.host.Host;
import org.playroom.host.desktop.DesktopBackend;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.ContentServer;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.DialogQueue;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The bridge tests' handle on a real DesktopBackend reporting to the native library: a test
 * installs one from command-line style arguments, plays the render thread by draining its
 * queue, and answers dialogs as the desktop app (or its script) would. The clock is a settable
 * one starting at the engine's virtual start moment. Called through JNI from the test thread.
 */
public final class DesktopHarness {
    private static DesktopBackend current;
    private static DesktopClock.Settable clock;

    private DesktopHarness() {}

    /** Closes the backend of an earlier install, then installs a new one. */
    public static synchronized void install(String[] args) {
        close();
        clock = new DesktopClock.Settable();
        current =
            DesktopBackend.install(DesktopSettings.parse(args), new RenderThreadQueue(), clock);
    }

    /** Runs the queued callbacks on the calling thread; how many ran. */
    public static synchronized int drain() { return current != null ? current.queue().drain() : 0; }

    /** The sequence number of the oldest dialog waiting for an answer, or -1. */
    public static synchronized int currentDialog() {
        Optional<DialogQueue.Dialog> dialog =
            current != null ? current.dialogs().current() : Optional.empty();
        return dialog.map(DialogQueue.Dialog::sequence).orElse(-1);
    }

    /** The oldest waiting dialog as "title | message | button, button", or null. */
    public static synchronized String currentDialogText() {
        Optional<DialogQueue.Dialog> dialog =
            current != null ? current.dialogs().current() : Optional.empty();
        return dialog
            .map(d -> d.title() + " | " + d.message() + " | " + String.join(", ", d.buttons()))
            .orElse(null);
    }

    public static synchronized boolean answerDialog(int sequence, int button, String text) {
        return current != null && current.dialogs().answer(sequence, button, text);
    }

    public static synchronized void advanceClock(double seconds) {
        if (clock != null) {
            clock.advance(seconds);
        }
    }

    /**
     * Makes every response body of the embedded content server stall after that many bytes
     * (-1: no stall); false when the backend has no embedded server.
     */
    public static synchronized boolean pauseServerAfter(long bytes) {
        ContentServer server = current != null ? current.contentServer() : null;
        if (server == null) {
            return false;
        }
        server.pauseAfter(bytes);
        return true;
    }

    /** Stops the embedded content server: running transfers break, new connections fail. */
    public static synchronized boolean stopServer() {
        ContentServer server = current != null ? current.contentServer() : null;
        if (server == null) {
            return false;
        }
        server.stop();
        return true;
    }

    /** The requests the embedded server has answered, "GET /path 200", oldest first. */
    public static synchronized String[] serverRequests() {
        ContentServer server = current != null ? current.contentServer() : null;
        if (server == null) {
            return new String[0];
        }
        List<ContentServer.Request> requests = server.requests();
        String[] lines = new String[requests.size()];
        for (int i = 0; i < lines.length; ++i) {
            ContentServer.Request r = requests.get(i);
            lines[i] = r.method() + " " + r.path() + " " + r.status();
        }
        return lines;
    }

    /** Closes the backend and leaves the host without one. */
    public static synchronized void close() {
        if (current != null) {
            current.close();
            current = null;
            Host.install(null);
        }
    }
}
