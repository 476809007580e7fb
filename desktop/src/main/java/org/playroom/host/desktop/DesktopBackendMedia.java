package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.TimeUnit;
import org.playroom.host.common.CameraBackend;
import org.playroom.host.common.MoviePlayerBackend;

/**
 * Video player and camera until the desktop's media part (FFmpeg player, synthetic camera)
 * takes their place through DesktopBackend.setMoviePlayer / setCamera.
 *
 * <p>Every call is recorded ({@link #calls}, "loadMovie(path)" and the like). The player
 * cannot play anything yet: loading a video reports onMoviePlayerError, which every scene
 * treats as the end of the video; the other commands do nothing. The camera has no picture yet:
 * capture reports a failed capture (success false, no photo); the preview calls do nothing.
 * The photo album is real: registerToPhotoAlbum copies the image file into the folder
 * "&lt;pictures&gt;/&lt;album name&gt;" and reports 0, or 1 when storage is denied by the
 * settings, or 2 when the file cannot be copied; the copy is made on a thread of its own, so
 * a large picture never holds up a frame. Reports go through the render-thread queue.
 */
final class DesktopBackendMedia {
    private static final String TAG = "DesktopBackend";

    private final DesktopBackend m_backend;
    private final List<String> m_calls = new ArrayList<>();
    private final ExecutorService m_album = Executors.newSingleThreadExecutor(task -> {
        Thread thread = new Thread(task, "photo-album");
        thread.setDaemon(true);
        return thread;
    });

    DesktopBackendMedia(DesktopBackend backend) { m_backend = backend; }

    /** Finishes the copies already asked for, then stops the album's thread. */
    void close() {
        m_album.shutdown();
        try {
            m_album.awaitTermination(10, TimeUnit.SECONDS);
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    synchronized List<String> calls() { return new ArrayList<>(m_calls); }

    private synchronized void record(String call) { m_calls.add(call); }

    MoviePlayerBackend moviePlayer() {
        return new MoviePlayerBackend() {
            @Override
            public void startMoviePlayer() {
                record("startMoviePlayer()");
            }

            @Override
            public void endMoviePlayer() {
                record("endMoviePlayer()");
            }

            @Override
            public void setViewMode(int mode) {
                record("setViewMode(" + mode + ")");
            }

            @Override
            public void loadMovie(String path) {
                record("loadMovie(" + path + ")");
                cannotPlay();
            }

            @Override
            public void loadMovieNPK(String packagePath, String videoEntry, String stillEntry) {
                record("loadMovieNPK(" + packagePath + ", " + videoEntry + ", " + stillEntry + ")");
                cannotPlay();
            }

            @Override
            public void play() {
                record("play()");
            }

            @Override
            public void pause() {
                record("pause()");
            }

            @Override
            public void seek(int position) {
                record("seek(" + position + ")");
            }
        };
    }

    CameraBackend camera() {
        return new CameraBackend() {
            @Override
            public void initCamera(float x, float y, float width, float height, boolean facing) {
                record("initCamera(" + x + ", " + y + ", " + width + ", " + height + ", " + facing +
                       ")");
            }

            @Override
            public void startCamera() {
                record("startCamera()");
            }

            @Override
            public void endCamera() {
                record("endCamera()");
            }

            @Override
            public void switchFace() {
                record("switchFace()");
            }

            @Override
            public void capture(String path) {
                record("capture(" + path + ")");
                m_backend.queue().post(() -> m_backend.callbacks().captureComplete("", false, ""));
            }

            @Override
            public void registerToPhotoAlbum(String path, String albumName) {
                record("registerToPhotoAlbum(" + path + ", " + albumName + ")");
                int result = addToAlbum(path, albumName);
                m_backend.queue().post(
                    () -> m_backend.callbacks().photoAlbumComplete(path, result));
            }
        };
    }

    private void cannotPlay() {
        ServiceLog.warn(TAG, "no video player on this desktop yet: reporting an error");
        m_backend.queue().post(() -> m_backend.callbacks().moviePlayerError());
    }

    /** 0 saved, 1 storage denied, 2 any other failure. */
    private int addToAlbum(String path, String albumName) {
        if (m_backend.settings().isDenied("android.permission.WRITE_EXTERNAL_STORAGE")) {
            return 1;
        }
        if (path == null || path.isEmpty()) {
            return 2;
        }
        try {
            Path source = Paths.get(path);
            if (!Files.isRegularFile(source)) {
                return 2;
            }
            Path album = m_backend.settings().picturesDir().resolve(albumFolder(albumName));
            Files.createDirectories(album);
            String name = source.getFileName().toString();
            int dot = name.lastIndexOf('.');
            String stem = dot > 0 ? name.substring(0, dot) : name;
            String extension = dot > 0 ? name.substring(dot) : "";
            Path target = album.resolve(name);
            for (int n = 1; Files.exists(target); ++n) {
                target = album.resolve(stem + "-" + n + extension);
            }
            Path part = album.resolve("." + target.getFileName() + ".part");
            Files.copy(source, part, StandardCopyOption.REPLACE_EXISTING);
            Files.move(part, target, StandardCopyOption.ATOMIC_MOVE);
            return 0;
        } catch (IOException | RuntimeException failure) {
            ServiceLog.warn(TAG, "cannot add " + path + " to the photo album: " + failure);
            return 2;
        }
    }

    /** The album name as one folder name: no separators, no dot names, never empty. */
    static String albumFolder(String albumName) {
        String name =
            albumName == null ? "" : albumName.replaceAll("[/\\\\\\x00-\\x1f]", "_").trim();
        if (name.isEmpty() || name.chars().allMatch(c -> c == '.')) {
            return "Playroom";
        }
        return name.startsWith(".") ? "_" + name.substring(1) : name;
    }
}
