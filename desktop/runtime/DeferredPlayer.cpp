/*
 * Queues player calls as functions that own copies of their arguments, then replays them in
 * update() on the player the factory returns. The command methods share two branches: forward when
 * m_player exists, otherwise keep the call and, where it changes the state, adjust m_loaded and
 * m_playing. Those two flags stand in for the real player's state, and isPlaying() stops reading
 * them once m_player is set.
 */
#include "desktop/runtime/DeferredPlayer.h"

#include "engine/base/Log.h"

namespace desktop {

DeferredPlayer::DeferredPlayer(std::function<std::unique_ptr<MediaPlayer>()> makePlayer,
                               VideoPlayerListener* listener)
    : m_makePlayer(std::move(makePlayer)), m_listener(listener) {}

// While the call is only kept, true means it was accepted; the replay drops the real player's own
// result.
bool DeferredPlayer::open(const std::string& path) {
    if (m_player)
        return m_player->open(path);
    keep([path](MediaPlayer& player) { player.open(path); });
    m_loaded = true;
    m_playing = false;
    return true;
}

bool DeferredPlayer::openFromZip(const std::string& zipPath, const std::string& videoEntry,
                                 const std::string& stillEntry) {
    if (m_player)
        return m_player->openFromZip(zipPath, videoEntry, stillEntry);
    keep([zipPath, videoEntry, stillEntry](MediaPlayer& player) {
        player.openFromZip(zipPath, videoEntry, stillEntry);
    });
    m_loaded = true;
    m_playing = false;
    return true;
}

void DeferredPlayer::close() {
    if (m_player)
        return m_player->close();
    keep([](MediaPlayer& player) { player.close(); });
    m_loaded = false;
    m_playing = false;
}

void DeferredPlayer::play() {
    if (m_player)
        return m_player->play();
    keep([](MediaPlayer& player) { player.play(); });
    // Playing without a video counts for nothing: open, play gives true, but play alone or after
    // close() gives false.
    m_playing = m_loaded;
}

void DeferredPlayer::pause() {
    if (m_player)
        return m_player->pause();
    keep([](MediaPlayer& player) { player.pause(); });
    m_playing = false;
}

void DeferredPlayer::seek(int positionMs) {
    if (m_player)
        return m_player->seek(positionMs);
    keep([positionMs](MediaPlayer& player) { player.seek(positionMs); });
}

bool DeferredPlayer::setViewMode(int mode) {
    if (m_player)
        return m_player->setViewMode(mode);
    keep([mode](MediaPlayer& player) { player.setViewMode(mode); });
    return true;
}

bool DeferredPlayer::isPlaying() const {
    return m_player ? m_player->isPlaying() : m_playing;
}

void DeferredPlayer::update() {
    if (!m_player && !m_failed) {
        m_player = m_makePlayer();
        std::vector<Call> calls;
        // The queue is emptied whether or not a player was made, so the kept strings are released
        // when this block ends.
        calls.swap(m_calls);
        if (m_player) {
            for (const Call& call : calls)
                call(*m_player);
        } else {
            // Stops later updates from calling the factory again and keep() from growing a queue
            // nobody would replay.
            m_failed = true;
            engine::logPrint(engine::LogPriority::Error, "DeferredPlayer",
                             "no video player could be made");
        }
    }
    if (m_player) {
        m_player->update(); // may end this player: nothing after it
        return;
    }
    if (m_loaded && m_listener) {
        // Cleared before the report, so each open gets one error; an open() made from the listener
        // sets m_loaded again and is answered by the next update().
        m_loaded = m_playing = false;
        m_listener->onError(VideoError::OpenFailed); // may end this player: nothing after it
    }
}

engine::Texture2D* DeferredPlayer::frameTexture() const {
    return m_player ? m_player->frameTexture() : nullptr;
}

int DeferredPlayer::videoWidth() const {
    return m_player ? m_player->videoWidth() : 0;
}

int DeferredPlayer::videoHeight() const {
    return m_player ? m_player->videoHeight() : 0;
}

} // namespace desktop
