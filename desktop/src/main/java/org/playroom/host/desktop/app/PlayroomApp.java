package org.playroom.host.desktop.app;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import org.playroom.host.Host;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.LogFilter;
import org.playroom.host.desktop.RenderThreadQueue;
import org.playroom.host.desktop.ServiceLog;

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

    // The JVM's start (ms since 1970), asked for on a thread of its own as the run begins: the
    // management classes that know it take tens of milliseconds to load, which must not fall
    // between the first frame and its line.
    private static final CompletableFuture<Long> JVM_START = new CompletableFuture<>();

    // On the way to the first frame the render thread uses no lambda and no string
    // concatenation: the first of each in a run links its call site through method handles,
    // several milliseconds of the start-up. Threads are plain subclasses, texts are built.
    private static void askJvmStart() {
        Thread asker = new Thread("jvm-start-time") {
            @Override
            public void run() {
                try {
                    JVM_START.complete(ManagementFactory.getRuntimeMXBean().getStartTime());
                } catch (RuntimeException | Error failure) {
                    JVM_START.completeExceptionally(failure);
                }
            }
        };
        asker.setDaemon(true);
        asker.start();
    }

    /** Milliseconds since the JVM started. */
    private static long sinceJvmStart() {
        return System.currentTimeMillis() - JVM_START.join();
    }

    // With -Dplayroom.timing=true, how long after the JVM's start each start-up phase ended. The
    // phases are noted as they end (no string is built then: the first string concatenation
    // of a run costs tens of milliseconds) and printed once the first frame is drawn, so that
    // timing a run does not slow it.
    private static final List<String> PHASE_NAMES = new ArrayList<>();
    private static final List<Long> PHASE_TIMES = new ArrayList<>();
    private static boolean s_firstFrameDrawn;

    private static void phase(String name) {
        if (TIMING) {
            PHASE_NAMES.add(name);
            PHASE_TIMES.add(System.currentTimeMillis());
            if (s_firstFrameDrawn) {
                printPhases();
            }
        }
    }

    private static void printPhases() {
        long start = JVM_START.join();
        for (int i = 0; i < PHASE_NAMES.size(); ++i) {
            System.err.println("playroom: " + PHASE_NAMES.get(i) + " at "
                               + (PHASE_TIMES.get(i) - start) + " ms");
        }
        PHASE_NAMES.clear();
        PHASE_TIMES.clear();
    }

    // The app's name and version and what it runs on: the JVM, then the native parts.
    private static void printVersions(DesktopSettings settings, LogFilter log) {
        System.out.println("Playroom " + settings.appVersion());
        System.out.println("Java " + System.getProperty("java.vm.name") + " "
                           + System.getProperty("java.runtime.version"));
        Host.loadNativeLibrary();
        PlayroomRenderer.nativeSetLogFilter(log.minimum(), log.tags(), log.priorities());
        System.out.print(PlayroomRenderer.nativeVersions());
    }

    static int run(List<String> args) {
        askJvmStart();
        phase("main");
        if (CommandLine.asksForHelp(args)) {
            System.out.print(CommandLine.usage());
            return 0;
        }
        String problem = CommandLine.problem(args);
        if (problem != null) {
            System.err.println("playroom: " + problem);
            return CommandLine.EXIT_BAD_COMMAND_LINE;
        }
        List<String> appArgs = new ArrayList<>();
        DesktopSettings settings;
        AppOptions options;
        List<Script.Step> script = null;
        try {
            settings = DesktopSettings.parse(CommandLine.withoutHelp(args), appArgs);
            options = AppOptions.parse(appArgs);
            if (options.script() != null) {
                script = Script.load(options.script());
            }
        } catch (IllegalArgumentException | IOException bad) {
            System.err.println("playroom: " + bad.getMessage());
            return CommandLine.EXIT_BAD_COMMAND_LINE;
        }
        if (CommandLine.asksForVersion(args)) {
            printVersions(settings, options.log());
            return 0;
        }
        if (!options.headless() && !displayPresent()) {
            System.out.println("playroom: no display; running headless");
            options = options.headlessInstead();
        }

        ServiceLog.setConsoleFilter(options.log());
        phase("options parsed");
        RenderThreadQueue queue = new RenderThreadQueue();
        // Set from the engine's clock every frame (virtual time headless), so the host and
        // the engine tell the same time.
        DesktopClock.Settable clock = new DesktopClock.Settable();
        phase("clock");
        StartingBackend backend = StartingBackend.start(settings, queue, clock);
        phase("backend started");
        // A terminating signal ends the JVM without the loop's own close: the store is
        // written out all the same.
        Runtime.getRuntime().addShutdownHook(new Thread("property-flush") {
            @Override
            public void run() {
                if (backend.isReady()) {
                    backend.get().properties().flush();
                }
            }
        });
        phase("shutdown hook");
        Host.loadNativeLibrary();
        LogFilter log = options.log();
        PlayroomRenderer.nativeSetLogFilter(log.minimum(), log.tags(), log.priorities());
        phase("native library");

        try (RenderLoop loop = new RenderLoop(options, backend, settings, queue, clock)) {
            if (!loop.start()) {
                System.err.println("playroom: no drawing surface could be made");
                return 3;
            }
            phase("surface and nativeInit");
            loop.frame();
            long sinceStart = sinceJvmStart();
            System.out.println(new StringBuilder("playroom: first frame after ")
                                   .append(sinceStart)
                                   .append(loop.isHeadless() ? " ms (headless)" : " ms (window)")
                                   .toString());
            System.out.flush();
            s_firstFrameDrawn = true;
            if (TIMING) {
                printPhases();
            }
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
