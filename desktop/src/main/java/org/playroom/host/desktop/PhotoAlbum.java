package org.playroom.host.desktop;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Locale;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;

/**
 * The photo album: a picture registered under an album name is copied into the folder
 * "&lt;pictures&gt;/&lt;album&gt;/" on the album's own thread, and the result is posted to the
 * render thread: 0 saved, 1 storage denied, 2 any other failure.
 *
 * <p>API:
 * <pre>
 *   PhotoAlbum(Path pictures, PostToRenderThread queue, BooleanSupplier storageDenied,
 *              Listener listener)
 *   void register(String path, String albumName)   returns at once; the answer follows
 *   void setAnswer(Answer)   Answer answer()       what the album answers (--album-result)
 *   static String albumFolder(String albumName)    the album name as one safe folder name
 *   void close()                                   finishes the copies asked for
 * </pre>
 *
 * <p>A copy never leaves a torn picture in the album: it is written to a hidden temporary name
 * in the album folder, forced to the disk and renamed to a free name (the picture's own name,
 * else "name-1.ext", "name-2.ext", ...); a failed copy removes its temporary file. The album
 * folder is made rwxr-xr-x. A source larger than {@link #MAX_PICTURE_BYTES} is refused, so a
 * path naming a device or a pipe that never ends cannot fill the disk.
 */
public final class PhotoAlbum implements AutoCloseable {
    private static final String TAG = "PhotoAlbum";

    /** The largest picture the album copies. */
    static final long MAX_PICTURE_BYTES = 256L << 20;

    /** Told the result on the render thread (from a task of the queue). */
    public interface Listener {
        void onAlbumResult(String path, int result);
    }

    /**
     * What the album answers: {@code copy} copies and answers the outcome (0, or 2 when the copy
     * fails); {@code denied} answers 1 without copying; {@code fail} makes the copy fail after
     * its temporary file is written (removed again, answered 2); {@code never} answers nothing;
     * any other integer is answered as it is, without a copy. 0, 1 and 2 name copy, denied and
     * fail.
     */
    public record Answer(Kind kind, int code) {
        public enum Kind { COPY, FIXED, FAIL, NEVER }

        public static final Answer COPY = new Answer(Kind.COPY, 0);

        public static Answer parse(String text) {
            String value = text == null ? "" : text.trim().toLowerCase(Locale.ROOT);
            switch (value) {
            case "copy":
            case "0":
                return COPY;
            case "denied":
            case "1":
                return new Answer(Kind.FIXED, 1);
            case "fail":
            case "2":
                return new Answer(Kind.FAIL, 2);
            case "never":
                return new Answer(Kind.NEVER, 0);
            default:
                try {
                    return new Answer(Kind.FIXED, Integer.parseInt(value));
                } catch (NumberFormatException bad) {
                    throw new IllegalArgumentException(
                        "an album result is copy, denied, fail, never or a number: " + text);
                }
            }
        }
    }

    private final Path m_pictures;
    private final PostToRenderThread m_queue;
    private final BooleanSupplier m_storageDenied;
    private final Listener m_listener;
    private volatile Answer m_answer = Answer.COPY;
    private final ExecutorService m_thread = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "photo-album");
        thread.setDaemon(true);
        return thread;
    });

    public PhotoAlbum(Path pictures, PostToRenderThread queue, BooleanSupplier storageDenied,
                      Listener listener) {
        m_pictures = pictures;
        m_queue = queue;
        m_storageDenied = storageDenied;
        m_listener = listener;
    }

    public void setAnswer(Answer answer) { m_answer = answer != null ? answer : Answer.COPY; }

    public Answer answer() { return m_answer; }

    /** Copies the picture on the album's thread; the result reaches the listener later. */
    public void register(String path, String albumName) {
        Answer answer = m_answer;
        boolean denied = m_storageDenied.getAsBoolean();
        try {
            m_thread.execute(() -> {
                int result = denied ? 1 : answer(answer, path, albumName);
                if (answer.kind() != Answer.Kind.NEVER || denied) {
                    m_queue.post(() -> m_listener.onAlbumResult(path, result));
                }
            });
        } catch (RejectedExecutionException closed) {
            ServiceLog.warn(TAG, "the album is closed: " + path + " not registered");
            m_queue.post(() -> m_listener.onAlbumResult(path, 2));
        }
    }

    private int answer(Answer answer, String path, String albumName) {
        switch (answer.kind()) {
        case COPY:
            return copy(path, albumName, false);
        case FAIL:
            return copy(path, albumName, true);
        default:
            return answer.code();
        }
    }

    /** 0 saved, 2 failed; {@code failOnPurpose} fails after the temporary file is written. */
    private int copy(String path, String albumName, boolean failOnPurpose) {
        if (path == null || path.isEmpty()) {
            return 2;
        }
        Path temporary = null;
        try {
            Path source = Paths.get(path);
            if (Files.isDirectory(source)) {
                return 2;
            }
            Path album = m_pictures.resolve(albumFolder(albumName));
            makeFolder(album);
            String name = source.getFileName().toString();
            temporary = album.resolve("." + name + "." + Thread.currentThread().getId() + ".part");
            writeCopy(source, temporary);
            if (failOnPurpose) {
                throw new IOException("the album copy fails (--album-result fail)");
            }
            moveToFreeName(temporary, album, name);
            temporary = null;
            return 0;
        } catch (IOException | RuntimeException failure) {
            ServiceLog.warn(TAG, "cannot add " + path + " to the photo album: " + failure);
            return 2;
        } finally {
            if (temporary != null) {
                try {
                    Files.deleteIfExists(temporary);
                } catch (IOException ignored) {
                    ServiceLog.warn(TAG, "cannot remove " + temporary);
                }
            }
        }
    }

    private static void makeFolder(Path album) throws IOException {
        if (Files.isDirectory(album)) {
            return;
        }
        Files.createDirectories(album.getParent());
        try {
            Files.createDirectory(album, PosixFilePermissions.asFileAttribute(
                                             PosixFilePermissions.fromString("rwxr-xr-x")));
        } catch (FileAlreadyExistsException raced) {
            // made meanwhile: fine when it is a folder (the copy fails below otherwise)
        }
    }

    private static void writeCopy(Path source, Path temporary) throws IOException {
        try (InputStream in = Files.newInputStream(source);
             OutputStream out = Files.newOutputStream(temporary, StandardOpenOption.CREATE,
                                                      StandardOpenOption.TRUNCATE_EXISTING,
                                                      StandardOpenOption.WRITE)) {
            byte[] buffer = new byte[1 << 16];
            long total = 0;
            for (int n; (n = in.read(buffer)) > 0;) {
                total += n;
                if (total > MAX_PICTURE_BYTES) {
                    throw new IOException("larger than " + MAX_PICTURE_BYTES + " bytes");
                }
                out.write(buffer, 0, n);
            }
        }
        try (var channel =
                 java.nio.channels.FileChannel.open(temporary, StandardOpenOption.WRITE)) {
            channel.force(true);
        }
    }

    // Renames the temporary file to the first free name; never over a picture already there.
    private static void moveToFreeName(Path temporary, Path album, String name) throws IOException {
        int dot = name.lastIndexOf('.');
        String stem = dot > 0 ? name.substring(0, dot) : name;
        String extension = dot > 0 ? name.substring(dot) : "";
        for (int n = 0;; ++n) {
            Path target = album.resolve(n == 0 ? name : stem + "-" + n + extension);
            try {
                // A hard link fails when the name is taken, and appears whole when it does not.
                Files.createLink(target, temporary);
                Files.delete(temporary);
                AtomicFiles.syncDirectory(album);
                return;
            } catch (FileAlreadyExistsException taken) {
                continue;
            } catch (UnsupportedOperationException | IOException noLinks) {
                if (Files.exists(target)) {
                    continue;
                }
                try {
                    Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE);
                } catch (AtomicMoveNotSupportedException notAtomic) {
                    Files.move(temporary, target);
                }
                return;
            }
        }
    }

    /** The album name as one folder name: no separators, no dot names, never empty. */
    public static String albumFolder(String albumName) {
        String name =
            albumName == null ? "" : albumName.replaceAll("[/\\\\\\x00-\\x1f]", "_").trim();
        if (name.isEmpty() || name.chars().allMatch(c -> c == '.')) {
            return "Playroom";
        }
        return name.startsWith(".") ? "_" + name.substring(1) : name;
    }

    /** Finishes the copies already asked for, then stops the album's thread. */
    @Override
    public void close() {
        m_thread.shutdown();
        try {
            m_thread.awaitTermination(10, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }
}
