package org.playroom.host.desktop.app;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import org.playroom.host.Host;
import org.playroom.host.desktop.DesktopClock;
import org.playroom.host.desktop.DesktopSettings;
import org.playroom.host.desktop.Md5;
import org.playroom.host.desktop.RenderThreadQueue;

/**
 * The desktop app's benchmarks, printed as "FIGURE name value" lines:
 *
 * <ul>
 *   <li>desktop.startup_vs_jvm: the app's time from process start to its first frame drawn
 *       (the launcher run headless for one frame, timed from the spawn to its "first frame"
 *       line) divided by the run time of {@code java -version}, medians of five runs each, in
 *       the same run (goal at most 3);</li>
 *   <li>desktop.frame_p99_during_md5_vs_idle: the 99th-percentile time of a headless frame of
 *       the test scene (the render loop's whole frame: drain, dialogs, engine step, present)
 *       while a 64 MB package is verified (MD5 streamed over and over on a worker thread, as the
 *       host verifies packages: never on the render thread) divided by the same figure with
 *       nothing else running (goal at most 1.1). Idle and verifying blocks of 120 frames take
 *       turns, so a change in the machine's load falls on both alike.</li>
 * </ul>
 */
public final class DesktopBench {
    private static final int RUNS = 5;
    private static final int FRAMES = 1200; // of each kind, in BLOCKS blocks
    private static final int WARM_UP = 120;
    private static final int BLOCKS = 10;
    private static final long PACKAGE_BYTES = 64L << 20;

    private DesktopBench() {}

    public static void main(String[] args) throws Exception {
        Path work = Files.createTempDirectory("playroom-desktop-bench");
        try {
            startup(work);
            frames(work);
        } finally {
            deleteTree(work);
        }
        System.exit(0);
    }

    private static void startup(Path work) throws IOException, InterruptedException {
        String java = System.getProperty("playroom.java", "java");
        String launcher = System.getProperty("playroom.launcher");
        long[] jvm = new long[RUNS];
        long[] app = new long[RUNS];
        for (int i = 0; i < RUNS; ++i) {
            long start = System.nanoTime();
            Process version = new ProcessBuilder(java, "-version").redirectErrorStream(true).start();
            version.getInputStream().readAllBytes();
            version.waitFor();
            jvm[i] = System.nanoTime() - start;

            start = System.nanoTime();
            Process process =
                new ProcessBuilder(launcher, "--headless", "--frames", "1", "--data-dir",
                                   work.resolve("startup-data").toString())
                    .redirectErrorStream(true)
                    .start();
            long firstFrame = -1;
            try (BufferedReader out = new BufferedReader(
                     new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
                for (String line; (line = out.readLine()) != null;) {
                    if (firstFrame < 0 && line.startsWith("playroom: first frame")) {
                        firstFrame = System.nanoTime() - start;
                    }
                }
            }
            if (process.waitFor() != 0 || firstFrame < 0) {
                throw new IllegalStateException("the app did not draw its first frame");
            }
            app[i] = firstFrame;
        }
        double jvmMs = median(jvm) / 1e6;
        double appMs = median(app) / 1e6;
        System.out.printf("startup: app to first frame %.1f ms, java -version %.1f ms%n", appMs,
                          jvmMs);
        System.out.printf("FIGURE desktop.startup_vs_jvm %.3f%n", appMs / jvmMs);
    }

    private static void frames(Path work) throws Exception {
        DesktopSettings settings = DesktopSettings.parse(
            Arrays.asList("--data-dir", work.resolve("data").toString()), new ArrayList<>());
        List<String> appArgs = List.of("--headless");
        AppOptions options = AppOptions.parse(appArgs);
        RenderThreadQueue queue = new RenderThreadQueue();
        DesktopClock.Settable clock = new DesktopClock.Settable();
        StartingBackend backend = StartingBackend.start(settings, queue, clock);
        Host.loadNativeLibrary();

        Path pack = work.resolve("package.zip");
        writeRandom(pack, PACKAGE_BYTES);
        try (RenderLoop loop = new RenderLoop(options, backend, settings, queue, clock)) {
            if (!loop.start()) {
                throw new IllegalStateException("no headless surface");
            }
            timeFrames(loop, WARM_UP);
            // Idle and verifying blocks take turns, so a change in the machine's load falls on
            // both figures alike.
            AtomicBoolean stop = new AtomicBoolean();
            AtomicBoolean busy = new AtomicBoolean();
            AtomicBoolean inPass = new AtomicBoolean();
            AtomicInteger verified = new AtomicInteger();
            Thread verifier = new Thread(() -> {
                while (!stop.get()) {
                    if (!busy.get()) {
                        inPass.set(false);
                        try {
                            Thread.sleep(1); // idle blocks leave the core alone
                        } catch (InterruptedException interrupted) {
                            return;
                        }
                        continue;
                    }
                    inPass.set(true);
                    try {
                        Md5.digestFile(pack);
                        verified.incrementAndGet();
                    } catch (IOException failure) {
                        throw new IllegalStateException(failure);
                    }
                }
                inPass.set(false);
            }, "package-verification");
            verifier.start();
            long[] idle = new long[FRAMES];
            long[] during = new long[FRAMES];
            for (int block = 0; block < BLOCKS; ++block) {
                busy.set(false);
                while (inPass.get()) {
                    Thread.sleep(1);
                }
                System.arraycopy(timeFrames(loop, FRAMES / BLOCKS), 0, idle,
                                 block * (FRAMES / BLOCKS), FRAMES / BLOCKS);
                busy.set(true);
                while (!inPass.get()) {
                    Thread.sleep(1);
                }
                System.arraycopy(timeFrames(loop, FRAMES / BLOCKS), 0, during,
                                 block * (FRAMES / BLOCKS), FRAMES / BLOCKS);
            }
            stop.set(true);
            verifier.join();
            long[] busyTimes = during;

            double idleP99 = percentile(idle, 0.99) / 1e6;
            double busyP99 = percentile(busyTimes, 0.99) / 1e6;
            System.out.printf("frames: p99 %.2f ms idle, %.2f ms while verifying (%d passes "
                                  + "over 64 MB), medians %.2f / %.2f ms%n",
                              idleP99, busyP99, verified.get(), median(idle) / 1e6,
                              median(busyTimes) / 1e6);
            System.out.printf("FIGURE desktop.frame_p99_during_md5_vs_idle %.3f%n",
                              busyP99 / idleP99);
        }
    }

    private static long[] timeFrames(RenderLoop loop, int count) {
        long[] times = new long[count];
        for (int i = 0; i < count; ++i) {
            loop.frame();
            times[i] = loop.lastFrameNanos();
        }
        return times;
    }

    private static double median(long[] values) {
        return percentile(values, 0.5);
    }

    private static double percentile(long[] values, double fraction) {
        long[] sorted = values.clone();
        Arrays.sort(sorted);
        int index = (int)Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
        return sorted[Math.max(0, index)];
    }

    private static void writeRandom(Path file, long bytes) throws IOException {
        Random random = new Random(1);
        byte[] block = new byte[1 << 20];
        try (OutputStream out = Files.newOutputStream(file)) {
            for (long written = 0; written < bytes; written += block.length) {
                random.nextBytes(block);
                out.write(block);
            }
        }
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) {
            return;
        }
        try (var paths = Files.walk(root)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) {
                Files.deleteIfExists(path);
            }
        }
    }
}
