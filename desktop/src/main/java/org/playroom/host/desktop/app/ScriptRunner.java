package org.playroom.host.desktop.app;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.DialogQueue;
import org.playroom.host.desktop.PermissionAnswers;
import org.playroom.host.desktop.PhotoAlbum;

/**
 * Runs a headless script against the running app, on the render thread, by driving the
 * render loop frame by frame (in virtual time a frame is 1/60 s, so "wait 3000" is 180
 * frames and takes no real 3 seconds).
 *
 * <p>Each step prints one line, "ok NN command args" or "FAIL NN command args: why"; the run
 * stops at the first failed step and {@link #run} returns false. Touches use finger 0; a tap
 * is down, one frame, up, one frame. A NAME finds the first visible node, from the top of the
 * drawing, with that string tag or menu-item selector; NAME#K the one of those whose integer tag
 * is K, NAME#=REF the one whose integer tag is that of the node REF, NAME#!REF one whose tag
 * differs from it. answer-dialog presses button N on the drawn dialog (a tap at its centre), so
 * the answer goes the way a mouse click's does. Shots are DIR/NN-NAME.png, NN counting shots
 * from 01; a script run without --shots skips them (the line says so).
 *
 * <p>When the app ends itself (its last scene closed) the step running then ends without
 * further frames; the next step must be expect-exit, any other fails with "the app has ended".
 * A window closed during a run fails the step.
 */
final class ScriptRunner {
    private static final double FRAME_MS = 1000.0 / 60.0;

    private final RenderLoop m_loop;
    private final Path m_shots;
    private final PrintStream m_out;
    private final int m_eventsAtStart;
    private final int m_permissionsAtStart;
    private int m_shotCount;
    private String m_failure;
    private String m_note; // said after "ok" (where a node was pressed)

    ScriptRunner(RenderLoop loop, Path shots, PrintStream out) {
        m_loop = loop;
        m_shots = shots;
        m_out = out;
        m_eventsAtStart = loop.backend().events().read().size();
        m_permissionsAtStart = loop.backend().permissions().requests().size();
    }

    /** Runs every step; false at the first that fails. */
    boolean run(List<Script.Step> steps) {
        for (Script.Step step : steps) {
            m_failure = null;
            m_note = null;
            boolean passed;
            try {
                passed = m_loop.appEnded() && !step.command().equals("expect-exit")
                             ? fail("the app has ended")
                             : execute(step);
            } catch (RuntimeException failure) {
                passed = false;
                m_failure = failure.toString();
            }
            if (!passed) {
                m_out.printf("FAIL %d %s: %s%n", step.line(), step.describe(),
                             m_failure != null ? m_failure : "failed");
                m_out.flush();
                return false;
            }
            m_out.printf("ok %d %s%s%n", step.line(), step.describe(),
                         m_note != null ? " (" + m_note + ")" : "");
            m_out.flush();
        }
        return true;
    }

    private boolean fail(String why) {
        m_failure = why;
        return false;
    }

    private static int framesFor(float milliseconds) {
        return Math.max(1, (int)Math.ceil(milliseconds / FRAME_MS - 1e-6));
    }

    // Frames until `milliseconds` of engine time have passed (at least one frame): in virtual
    // time exactly that many 1/60 s frames, in a window as long as it takes in real time.
    private boolean elapse(float milliseconds) {
        double start = PlayroomRenderer.nativeClockNow();
        do {
            if (!frames(1)) {
                return false;
            }
        } while (!m_loop.appEnded()
                 && (PlayroomRenderer.nativeClockNow() - start) * 1000.0 < milliseconds - 0.5);
        return true;
    }

    // Runs frames; none once the app has ended itself (the step ends there, the next says so).
    private boolean frames(int count) {
        for (int i = 0; i < count && !m_loop.appEnded(); ++i) {
            if (!m_loop.frame() && !m_loop.appEnded()) {
                return fail("the window was closed");
            }
        }
        return true;
    }

    private boolean execute(Script.Step step) {
        List<String> a = step.args();
        switch (step.command()) {
        case "tap":
            return press(step.number(0), step.number(1), 0);
        case "hold":
            return press(step.number(0), step.number(1), step.number(2));
        case "drag":
            return drag(step.number(0), step.number(1), step.number(2), step.number(3),
                        step.number(4));
        case "tap-node":
        case "hold-node": {
            float[] node = PlayroomRenderer.nativeFindNode(a.get(0));
            if (node == null) {
                return fail("no visible node " + a.get(0));
            }
            m_note = String.format("at %.0f,%.0f", node[0], node[1]);
            return press(node[0], node[1], step.command().equals("tap-node") ? 0 : step.number(1));
        }
        case "back":
            PlayroomRenderer.nativeBackKey();
            return frames(1);
        case "wait":
            return elapse(step.number(0));
        case "wait-scene":
            return waitFor(step.number(1), () -> a.get(0).equals(sceneClass()),
                           () -> "the scene is " + sceneClass() + ", not " + a.get(0));
        case "expect-scene":
            return a.get(0).equals(sceneClass()) || fail("the scene is " + sceneClass());
        case "expect-node":
            return noteVisibleRect(a.get(0)) || fail("no visible node " + a.get(0));
        case "wait-node":
            return waitFor(step.number(1), () -> PlayroomRenderer.nativeFindNode(a.get(0)) != null,
                           () -> "no visible node " + a.get(0))
                && noteVisibleRect(a.get(0));
        case "expect-no-node":
            return PlayroomRenderer.nativeFindNode(a.get(0)) == null
                || fail("a visible node " + a.get(0) + " is on screen");
        case "wait-gone":
            return waitFor(step.number(1), () -> PlayroomRenderer.nativeFindNode(a.get(0)) == null,
                           () -> "a visible node " + a.get(0) + " is still on screen");
        case "answer-dialog":
            return answerDialog((int)step.number(0));
        case "expect-exit":
            return m_loop.appEnded() || fail("the app is still running");
        case "wait-dialog":
            return waitFor(step.number(0),
                           () -> m_loop.backend().dialogs().current().isPresent(),
                           () -> "no dialog is open");
        case "expect-dialog":
            return m_loop.backend().dialogs().current()
                       .filter(dialog -> dialog.title().contains(step.text()) ||
                                         dialog.message().contains(step.text()))
                       .isPresent()
                || fail("no open dialog says \"" + step.text() + "\"");
        case "expect-no-dialog":
            return m_loop.backend().dialogs().current().isEmpty()
                || fail("a dialog is open: " + m_loop.backend().dialogs().current().get().title());
        case "expect-toast":
            return m_loop.backend().dialogs().toasts().stream().anyMatch(
                       toast -> toast.text().equals(step.text()))
                || fail("no toast \"" + step.text() + "\"");
        case "expect-event":
            return expectEvent(a.get(0));
        case "expect-opened-url":
            return expectTimes("page", a, m_loop.backend().openedUrls());
        case "expect-launched-app":
            return expectTimes("app", a, m_loop.backend().apps().launched());
        case "expect-no-launch":
            return (m_loop.backend().openedUrls().isEmpty()
                    && m_loop.backend().apps().launched().isEmpty())
                || fail("pages opened: " + m_loop.backend().openedUrls() + ", apps run: "
                        + m_loop.backend().apps().launched());
        case "expect-sound":
            for (String path : PlayroomRenderer.nativePlayedSounds()) {
                if (path.equals(a.get(0)) || path.endsWith("/" + a.get(0))) {
                    return true;
                }
            }
            return fail("no effect " + a.get(0) + " was played");
        case "background":
            m_loop.enterBackground();
            return frames(1);
        case "foreground":
            m_loop.enterForeground();
            return frames(1);
        case "shot":
            return shot(a.get(0));
        case "log":
            m_out.println("log " + step.text());
            return true;
        case "set-property":
            PlayroomRenderer.nativeSetProperty(a.get(0), a.size() > 1 ? a.get(1) : "");
            return true;
        case "expect-property": {
            String value = PlayroomRenderer.nativeGetProperty(a.get(0));
            String expected = a.size() > 1 ? a.get(1) : "";
            return expected.equals(value)
                || fail(a.get(0) + " is \"" + value + "\", not \"" + expected + "\"");
        }
        case "set-permission":
            return setPermission(a.get(0), a.get(1));
        case "expect-permission-request":
            return expectPermissionRequest(step.integer(0), step.integer(1), a.get(2));
        case "set-camera-capture":
            DesktopCamera.setCaptureOutcome(DesktopCamera.Outcome.parse(a.get(0)));
            return true;
        case "set-album-result":
            m_loop.backend().photoAlbum().setAnswer(PhotoAlbum.Answer.parse(a.get(0)));
            return true;
        case "set-network":
            m_loop.backend().setNetwork(DesktopSettings.Network.parse(a.get(0)));
            return true;
        case "expect-no-event":
            return expectNoEvent(a.isEmpty() ? null : a.get(0));
        default:
            return fail("unknown command");
        }
    }

    // Notes where the node's visible part is: "at CX,CY; W x H from X,Y" (design points, from
    // the bottom-left), so a script's reader can measure it (a gauge's filled width).
    private boolean noteVisibleRect(String name) {
        float[] node = PlayroomRenderer.nativeFindNode(name);
        if (node == null) {
            return false;
        }
        m_note = String.format(java.util.Locale.ROOT, "at %.0f,%.0f; %.1f x %.1f from %.1f,%.1f",
                               node[0], node[1], node[4], node[5], node[2], node[3]);
        return true;
    }

    private static String sceneClass() {
        String name = PlayroomRenderer.nativeRunningSceneClass();
        return name != null ? name : "";
    }

    private interface Condition {
        boolean holds();
    }

    private interface Why {
        String text();
    }

    // Frames until the condition holds, at most `milliseconds` of engine time.
    private boolean waitFor(float milliseconds, Condition condition, Why why) {
        double start = PlayroomRenderer.nativeClockNow();
        while (!condition.holds()) {
            if (m_loop.appEnded()) {
                return fail("the app has ended");
            }
            if ((PlayroomRenderer.nativeClockNow() - start) * 1000.0 >= milliseconds - 0.5) {
                return fail(why.text() + " after " + (int)milliseconds + " ms");
            }
            if (!frames(1)) {
                return false;
            }
        }
        return true;
    }

    private boolean press(float x, float y, float milliseconds) {
        PlayroomRenderer.nativeTouch(PlayroomRenderer.TOUCH_BEGAN, 0, x, y);
        if (!(milliseconds > 0 ? elapse(milliseconds) : frames(1))) {
            return false;
        }
        PlayroomRenderer.nativeTouch(PlayroomRenderer.TOUCH_ENDED, 0, x, y);
        return frames(1);
    }

    private boolean drag(float x1, float y1, float x2, float y2, float milliseconds) {
        int steps = framesFor(milliseconds);
        PlayroomRenderer.nativeTouch(PlayroomRenderer.TOUCH_BEGAN, 0, x1, y1);
        if (!frames(1)) {
            return false;
        }
        for (int i = 1; i <= steps; ++i) {
            float t = (float)i / steps;
            PlayroomRenderer.nativeTouch(PlayroomRenderer.TOUCH_MOVED, 0, x1 + (x2 - x1) * t,
                                         y1 + (y2 - y1) * t);
            if (!frames(1)) {
                return false;
            }
        }
        PlayroomRenderer.nativeTouch(PlayroomRenderer.TOUCH_ENDED, 0, x2, y2);
        return frames(1);
    }

    private boolean answerDialog(int button) {
        Optional<DialogQueue.Dialog> shown = m_loop.dialogs().shown();
        if (shown.isEmpty()) {
            // A dialog asked for during the last frame is drawn from the next one on.
            if (m_loop.backend().dialogs().current().isEmpty()) {
                return fail("no dialog is open");
            }
            if (!frames(1)) {
                return false;
            }
            shown = m_loop.dialogs().shown();
            if (shown.isEmpty()) {
                return fail("no dialog is open");
            }
        }
        DialogQueue.Dialog dialog = shown.get();
        if (button < 0 || button >= dialog.buttons().size()) {
            return fail("the dialog \"" + dialog.title() + "\" has " + dialog.buttons().size()
                        + " button(s)");
        }
        float[] centre = PlayroomRenderer.nativeDialogButton(button);
        if (centre == null) {
            return fail("button " + button + " is not drawn");
        }
        if (!press(centre[0], centre[1], 0)) {
            return false;
        }
        boolean answered = m_loop.backend().dialogs().pending().stream().noneMatch(
            pending -> pending.sequence() == dialog.sequence());
        // The answer reaches the native handler at the next frame's drain.
        return (answered && frames(1)) || fail("the dialog did not take the press");
    }

    // `a` is NAME and optionally TIMES: NAME is in `seen` (exactly TIMES times when given).
    private boolean expectTimes(String what, List<String> a, List<String> seen) {
        long count = seen.stream().filter(a.get(0)::equals).count();
        boolean passed = a.size() > 1 ? count == (long)Float.parseFloat(a.get(1)) : count > 0;
        return passed
            || fail("the " + what + " " + a.get(0) + " came " + count
                    + " time(s) since the start; all: " + seen);
    }

    private boolean setPermission(String name, String answer) {
        if (!answer.equals("grant") && !answer.equals("deny")) {
            return fail("set-permission takes grant or deny, not " + answer);
        }
        m_loop.backend().permissions().set(name, answer.equals("grant"));
        return true;
    }

    // The n-th permission request since the start (from 1) had that code and flag.
    private boolean expectPermissionRequest(int n, int code, String flag) {
        List<PermissionAnswers.Request> all = m_loop.backend().permissions().requests();
        List<PermissionAnswers.Request> requests = all.subList(m_permissionsAtStart, all.size());
        if (n < 1 || n > requests.size()) {
            return fail("there were " + requests.size() + " permission request(s) since the start");
        }
        PermissionAnswers.Request request = requests.get(n - 1);
        m_note = request.line();
        return (request.code() == code && String.valueOf(request.flag()).equals(flag))
            || fail("request " + n + " was " + request.line());
    }

    private boolean expectEvent(String name) {
        return eventSinceStart(name) != null || fail("no event " + name + " since the start");
    }

    // Without a name: no event at all.
    private boolean expectNoEvent(String name) {
        Object sent = eventSinceStart(name);
        return sent == null || fail("event " + sent + " was sent since the start");
    }

    // The name of the first event since the start called `name` (any event for null), or null.
    private Object eventSinceStart(String name) {
        List<Map<String, Object>> events = m_loop.backend().events().read();
        for (int i = Math.min(m_eventsAtStart, events.size()); i < events.size(); ++i) {
            Object event = events.get(i).get("event");
            if (name == null || name.equals(event)) {
                return event;
            }
        }
        return null;
    }

    private boolean shot(String name) {
        if (m_shots == null) {
            m_out.println("   (no --shots folder: shot " + name + " not written)");
            return true;
        }
        if (!name.matches("[A-Za-z0-9._-]+")) {
            return fail("a shot name is letters, digits, '.', '_' and '-'");
        }
        try {
            Files.createDirectories(m_shots);
        } catch (java.io.IOException failure) {
            return fail("cannot make " + m_shots + ": " + failure.getMessage());
        }
        ++m_shotCount;
        Path file = m_shots.resolve(String.format("%02d-%s.png", m_shotCount, name));
        PlayroomRenderer.nativeRequestShot(file.toAbsolutePath().toString());
        if (!frames(1)) {
            return false;
        }
        return PlayroomRenderer.nativeShotResult() == 1 || fail("could not write " + file);
    }
}
