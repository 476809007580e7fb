// DeferredPlayer: the host's video player while the media library is not loaded yet (a
// headless run's first video; see MediaLoader.h). The calls made on it (open, play, seek, view
// mode, ...) are kept in order; its first update() - at the start of the next frame - makes the
// real player (loading the library then) and hands it those calls, and from then on every call
// goes straight to the real player.
//
// So the frame in which a scene asks for its first video is drawn without waiting for SDL and
// FFmpeg to load, and the video's first picture and its reports come from the next frame's
// update(), as they would from a player opened a frame later. The engine's clock stands still
// between a frame's drawing and the next frame's update, so positions are the same as with the
// player made at once. When no real player can be made, the next update reports an error
// (logged) for a video asked for, as for a video that cannot play.
//
// Render thread only, like the players it stands for; the listener must outlive it.
#pragma once

#include "desktop/native/MediaLibrary.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

class DeferredPlayer final : public MediaPlayer {
public:
    // `makePlayer` makes the real player (null when it cannot); called once, by update().
    DeferredPlayer(std::function<std::unique_ptr<MediaPlayer>()> makePlayer,
                   VideoPlayerListener* listener);

    bool open(const std::string& path) override;
    bool openFromZip(const std::string& zipPath, const std::string& videoEntry,
                     const std::string& stillEntry) override;
    void close() override;
    void play() override;
    void pause() override;
    void seek(int positionMs) override;
    bool setViewMode(int mode) override;
    bool isPlaying() const override;
    void update() override;
    engine::Texture2D* frameTexture() const override;
    int videoWidth() const override;
    int videoHeight() const override;

private:
    using Call = std::function<void(MediaPlayer&)>;
    void keep(Call call) {
        if (!m_failed)
            m_calls.push_back(std::move(call));
    }

    std::function<std::unique_ptr<MediaPlayer>()> m_makePlayer;
    VideoPlayerListener* m_listener;
    std::unique_ptr<MediaPlayer> m_player; // the real one, once made
    std::vector<Call> m_calls;             // until then
    bool m_failed = false;                 // no real player could be made
    bool m_loaded = false;                 // kept calls: a video was asked for and not closed
    bool m_playing = false;                // kept calls: it would be playing
};

} // namespace desktop
