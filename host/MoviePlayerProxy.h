// MoviePlayerProxy: commands the host's video player and passes its reports to the one
// registered handler (a scene sets itself when it takes over the player and null when it
// leaves; not owned). Commands return nothing, also when the bridge fails (tag
// "MoviePlayerProxy"). Reports arriving with no handler are dropped. Render thread.
#pragma once

class MoviePlayerProxyHandler {
public:
    // Unregisters itself if it is the player's handler.
    virtual ~MoviePlayerProxyHandler();
    virtual void onMoviePlayerPrepared(bool prepared, int position, int duration) = 0;
    virtual void onMoviePlayerPlayingInfo(bool playing, int position, int duration) = 0;
    virtual void onMoviePlayerComplete() = 0;
    virtual void onMoviePlayerError() = 0;
    // A still picture (JPEG bytes), valid only during the call.
    virtual void onScreenShotReceived(const unsigned char* bytes, int length) = 0;
};

class MoviePlayerProxy {
public:
    static MoviePlayerProxy* sharedInstance();

    void setHandler(MoviePlayerProxyHandler* handler) { m_handler = handler; }
    MoviePlayerProxyHandler* getHandler() const { return m_handler; }

    static void startMoviePlayer();
    static void endMoviePlayer();
    static void setViewMode(int mode); // 5: album player, 4: intro video
    static void loadMovie(const char* path);
    static void loadMovieNPK(const char* package, const char* videoEntry, const char* stillEntry);
    static void play();
    static void pause();
    static void seek(int position);

private:
    MoviePlayerProxy() = default;
    static MoviePlayerProxy* gs_moviePlayer;

    MoviePlayerProxyHandler* m_handler = nullptr;
};

extern "C" {
void STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer();
void STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer();
void STATICCALL_MOVIEPLAYERPROXY_setViewMode(int mode);
void STATICCALL_MOVIEPLAYERPROXY_loadMovie(const char* path);
void STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(const char* package, const char* videoEntry,
                                              const char* stillEntry);
void STATICCALL_MOVIEPLAYERPROXY_play();
void STATICCALL_MOVIEPLAYERPROXY_pause();
void STATICCALL_MOVIEPLAYERPROXY_seek(int position);
}
