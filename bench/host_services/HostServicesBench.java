package org.playroom.host.desktop.bench;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Random;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.playroom.host.desktop.ContentServer;
import org.playroom.host.desktop.DownloadService;
import org.playroom.host.desktop.Md5;

/**
 * Throughput of the desktop services against the command-line tools, in the same run:
 *   FIGURE host.md5_vs_openssl <ratio>   streaming MD5 of a 64 MB file ÷ `openssl md5` of it
 *   FIGURE host.download_vs_curl <ratio> download of it from the embedded server (into a part
 *                                        file, MD5 on the way, forced to disk, renamed) ÷ `curl`
 * A ratio of 1 means as fast as the tool; each side takes the best of its runs. The download
 * runs take turns with curl's (nine each), so that a machine whose load changes during the
 * benchmark weighs on both sides alike. The launcher loads libplayroom as the app does, so the
 * services hash with its MD5; the JDK's MD5 of the file is timed beside it.
 */
public final class HostServicesBench {
    private static final int SIZE = 64 << 20;
    private static final int RUNS = 5;
    private static final int DOWNLOAD_RUNS = 9;

    public static void main(String[] args) throws Exception {
        try {
            System.loadLibrary("playroom");
            System.out.println("# MD5: libplayroom's block function");
        } catch (UnsatisfiedLinkError missing) {
            System.out.println("# MD5: the JDK's (libplayroom not loaded: " + missing.getMessage() +
                               ")");
        }
        Path work = Files.createTempDirectory("playroom-bench-");
        try {
            Path content = Files.createDirectory(work.resolve("content"));
            Path file = content.resolve("package.zip");
            writeRandom(file);
            long md5Nanos = md5Figure(file);
            downloadFigure(content, work.resolve("downloads"), work.resolve("curl.out"), md5Nanos);
        } finally {
            try (Stream<Path> all = Files.walk(work)) {
                all.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
            }
        }
    }

    private static void writeRandom(Path file) throws IOException {
        byte[] block = new byte[1 << 20];
        Random random = new Random(42);
        try (OutputStream out = Files.newOutputStream(file)) {
            for (int i = 0; i < SIZE / block.length; ++i) {
                random.nextBytes(block);
                out.write(block);
            }
        }
    }

    /** Prints host.md5_vs_openssl; the best time of calcMD5's streaming of the file. */
    private static long md5Figure(Path file) throws Exception {
        long java = Long.MAX_VALUE;
        long jdk = Long.MAX_VALUE;
        String digest = "";
        for (int i = 0; i < RUNS; ++i) {
            long start = System.nanoTime();
            digest = Md5.digestFile(file);
            java = Math.min(java, System.nanoTime() - start);
            start = System.nanoTime();
            if (!Md5.digestFile(file, Md5.jdkDigest()).equals(digest)) {
                throw new IllegalStateException("the two MD5s disagree");
            }
            jdk = Math.min(jdk, System.nanoTime() - start);
        }
        System.out.printf("# md5 of the file: calcMD5 %.1f ms, the JDK's MD5 %.1f ms%n", java / 1e6,
                          jdk / 1e6);
        long tool = Long.MAX_VALUE;
        for (int i = 0; i < RUNS; ++i) {
            long start = System.nanoTime();
            if (!run(List.of("openssl", "md5", file.toString()))) {
                System.out.println("# openssl md5 failed; no host.md5_vs_openssl figure");
                return java;
            }
            tool = Math.min(tool, System.nanoTime() - start);
        }
        System.out.printf("# md5 %s: calcMD5 %.0f MB/s, openssl %.0f MB/s%n", digest,
                          mbPerSecond(java), mbPerSecond(tool));
        System.out.printf("FIGURE host.md5_vs_openssl %.3f%n", (double)tool / java);
        return java;
    }

    private static void downloadFigure(Path content, Path downloads, Path curlOut, long md5Nanos)
        throws Exception {
        LinkedBlockingQueue<Runnable> queue = new LinkedBlockingQueue<>();
        int[] endState = {0};
        try (ContentServer server = ContentServer.start(content);
             DownloadService service =
                 new DownloadService(downloads, queue::add, (address, a, b, state) -> {
                     if (state != DownloadService.IN_PROGRESS) {
                         endState[0] = state;
                     }
                 })) {
            String address = server.urlFor("package.zip");
            long java = Long.MAX_VALUE;
            long tool = Long.MAX_VALUE;
            for (int i = 0; i < DOWNLOAD_RUNS; ++i) {
                service.delete(address);
                endState[0] = 0;
                long start = System.nanoTime();
                service.download(address, "", true);
                while (endState[0] == 0) {
                    Runnable task = queue.poll(60, TimeUnit.SECONDS);
                    if (task == null) {
                        throw new IllegalStateException("the download did not end");
                    }
                    task.run();
                }
                long took = System.nanoTime() - start;
                if (endState[0] != DownloadService.FINISHED) {
                    throw new IllegalStateException("download ended with state " + endState[0]);
                }
                java = Math.min(java, took);

                Files.deleteIfExists(curlOut);
                start = System.nanoTime();
                if (!run(List.of("curl", "-s", "-f", "-o", curlOut.toString(), address))) {
                    System.out.println("# curl failed; no host.download_vs_curl figure");
                    return;
                }
                tool = Math.min(tool, System.nanoTime() - start);
            }
            System.out.printf("# download: service %.0f MB/s, curl %.0f MB/s%n", mbPerSecond(java),
                              mbPerSecond(tool));
            // The service hashes every byte it receives; curl does not. Hashing the file alone
            // bounds the figure from above.
            System.out.printf("# ceiling: MD5 of the file alone %.1f ms, curl's download %.1f ms:"
                                  + " at most %.3f%n",
                              md5Nanos / 1e6, tool / 1e6, (double)tool / md5Nanos);
            System.out.printf("FIGURE host.download_vs_curl %.3f%n", (double)tool / java);
        }
    }

    private static boolean run(List<String> command) throws InterruptedException {
        try {
            Process process = new ProcessBuilder(new ArrayList<>(command))
                                  .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                                  .redirectError(ProcessBuilder.Redirect.INHERIT)
                                  .start();
            return process.waitFor(120, TimeUnit.SECONDS) && process.exitValue() == 0;
        } catch (IOException missing) {
            return false;
        }
    }

    private static double mbPerSecond(long nanos) { return SIZE / 1e6 / (nanos / 1e9); }
}
