package org.playroom.host.common;

/**
 * The video player behind MoviePlayerProxy. Reports go through MoviePlayerProxy's native
 * methods (nativeNotifyOnPrepareComplete, ...) on the render thread.
 */
public interface MoviePlayerBackend {
    void startMoviePlayer();

    void endMoviePlayer();

    void setViewMode(int mode);

    void loadMovie(String path);

    void loadMovieNPK(String packagePath, String videoEntry, String stillEntry);

    void play();

    void pause();

    void seek(int position);
}
