package org.playroom.host.desktop.app;

import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.playroom.host.Host;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The desktop app: {@code playroom-desktop [options]} with the options of {@link AppOptions}
 * and of DesktopSettings. Opens a window when a display is there (DISPLAY or WAYLAND_DISPLAY)
 * and --headless is not given, else runs headless. With --script it runs the script and exits
 * 0 when every step passed, 1 at the first failed step; 2 for bad options or a script that does
 * not parse; 3 when no surface can be made. Prints "playroom: first frame after N ms" once the
 * first frame is drawn (N from the JVM's start).
 */
public final class PlayroomApp {
    private PlayroomApp() {}

    public static void main(String[] args) {
        System.exit(run(Arrays.asList(args)));
    }

    static boolean displayPresent() {
        return notEmpty(System.getenv("DISPLAY")) || notEmpty(System.getenv("WAYLAND_DISPLAY"));
    }

    private static boolean notEmpty(String value) { return value != null && !value.isEmpty(); }

    private static final boolean TIMING = Boolean.getBoolean("playroom.timing");

    // With -Dplayroom.timing=true, how long after the JVM's start each start-up phase ended.
    private static void phase(String name) {
        if (TIMING) {
            long since = System.currentTimeMillis()
                         - java.lang.management.ManagementFactory.getRuntimeMXBean().getStartTime();
            System.err.println("playroom: " + name + " at " + since + " ms");
        }
    }

    static int run(List<String> args) {
        phase("main");
        List<String> appArgs = new ArrayList<>();
        DesktopSettings settings;
        AppOptions options;
        List<Script.Step> script = null;
        try {
            settings = DesktopSettings.parse(args, appArgs);
            options = AppOptions.parse(appArgs);
            if (options.script() != null) {
                script = Script.load(options.script());
            }
        } catch (IllegalArgumentException | IOException bad) {
            System.err.println("playroom: " + bad.getMessage());
            return 2;
        }
        if (!options.headless() && !displayPresent()) {
            System.out.println("playroom: no display; running headless");
            options = new AppOptions(true, options.script(), options.shots(), options.width(),
                                     options.height(), options.dpi(), options.resources(),
                                     options.frames() == 0 && options.script() == null
                                         ? 1
                                         : options.frames(),
                                     options.title(), options.testScene());
        }

        RenderThreadQueue queue = new RenderThreadQueue();
        // Set from the engine's clock every frame (virtual time headless), so the host and
        // the engine tell the same time.
        DesktopClock.Settable clock = new DesktopClock.Settable();
        StartingBackend backend = StartingBackend.start(settings, queue, clock);
        // A terminating signal ends the JVM without the loop's own close: the store is
        // written out all the same.
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            if (backend.isReady()) {
                backend.get().properties().flush();
            }
        }, "property-flush"));
        Host.loadNativeLibrary();
        phase("native library");

        try (RenderLoop loop = new RenderLoop(options, backend, settings, queue, clock)) {
            if (!loop.start()) {
                System.err.println("playroom: no drawing surface could be made");
                return 3;
            }
            phase("surface and nativeInit");
            loop.frame();
            long sinceStart = System.currentTimeMillis()
                              - java.lang.management.ManagementFactory.getRuntimeMXBean()
                                    .getStartTime();
            System.out.println("playroom: first frame after " + sinceStart + " ms ("
                               + (loop.isHeadless() ? "headless" : "window") + ")");
            System.out.flush();
            if (script != null) {
                backend.get();
                phase("backend ready");
                boolean passed = new ScriptRunner(loop, options.shots(), System.out).run(script);
                System.out.println(passed ? "playroom: script passed" : "playroom: script failed");
                return passed ? 0 : 1;
            }
            if (options.frames() != 1) {
                loop.run();
            }
            return 0;
        }
    }
}
