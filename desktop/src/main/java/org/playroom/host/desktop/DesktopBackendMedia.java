package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.List;
import org.playroom.host.common.MoviePlayerBackend;

/**
 * Video player and camera until the desktop's media part (FFmpeg player, synthetic camera)
 * takes their place through DesktopBackend.setMoviePlayer / setCamera.
 *
 * <p>Every call is recorded ({@link #calls}, "loadMovie(path)" and the like). The player
 * cannot play anything yet: loading a video reports onMoviePlayerError, which every scene
 * treats as the end of the video; the other commands do nothing. The camera has no picture yet:
 * capture reports a failed capture (success false, no photo); the preview calls do nothing.
 * Reports go through the render-thread queue. (The photo album is the backend's PhotoAlbum.)
 */
final class DesktopBackendMedia {
    private static final String TAG = "DesktopBackend";

    private final DesktopBackend m_backend;
    private final List<String> m_calls = new ArrayList<>();

    DesktopBackendMedia(DesktopBackend backend) { m_backend = backend; }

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

    CameraDevice camera() {
        return new CameraDevice() {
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
        };
    }

    private void cannotPlay() {
        ServiceLog.warn(TAG, "no video player on this desktop yet: reporting an error");
        m_backend.queue().post(() -> m_backend.callbacks().moviePlayerError());
    }
}
