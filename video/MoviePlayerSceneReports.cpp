// MoviePlayerScene: the player's reports, the still picture and the viewing event.
#include "video/MoviePlayerScene.h"

#include "data/DataManager.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"

#include <cstdio>
#include <cstring>

// Takes the player's reports from a video's start to its end and carries the scene along. Prepared
// and playing reports store the duration before calling setSeekBar, which divides by it.
// Completion and failure send the viewing event, then let goOnAfterVideo pick the next video or
// the exit; that order matters, since the event describes the current video. Once m_leaving is
// set, both endings are ignored.
void MoviePlayerScene::onMoviePlayerPrepared(bool, int position, int duration) {
    m_duration = duration;
    setSeekBar(position);
}

void MoviePlayerScene::onMoviePlayerPlayingInfo(bool playing, int position, int duration) {
    m_duration = duration;
    // During a drag the thumb follows the finger, not the player.
    if (!m_draggingThumb)
        setSeekBar(position);
    if (position > 0)
        clearStill();
    if (!m_ignorePlayInfo)
        showPlaying(playing);
}

void MoviePlayerScene::onMoviePlayerComplete() {
    if (m_leaving)
        return;
    sendLog("normal");
    goOnAfterVideo();
}

void MoviePlayerScene::onMoviePlayerError() {
    if (m_leaving)
        return;
    engine::logWrite(engine::LogPriority::Debug, "MoviePlayerScene",
                     "the video could not be played; moving on");
    sendLog("error");
    // A package that does not open is damaged or gone: it is fetched again.
    if (m_albumMode && m_playIndex >= 0 && m_playIndex < static_cast<int>(m_playList.size()))
        DataManager::shareInstance()->onPackageUnplayable(
            m_playList[static_cast<size_t>(m_playIndex)].albumId);
    // Comes last because playNext moves m_playIndex, by which the failed item is found above.
    goOnAfterVideo();
}

void MoviePlayerScene::goOnAfterVideo() {
    if (isEndingAfterCurrentVideo()) {
        leaveAfterLastVideo();
        return;
    }
    if (!playNext()) {
        // The end of the list leaves, locked or not.
        m_locked = false;
        // The lock is cleared first, as onClickHomeBtn returns at once while locked; nullptr
        // because the viewing is already reported.
        onClickHomeBtn(nullptr);
    }
}

void MoviePlayerScene::clearStill() {
    m_stillLayer->removeAllChildren();
}

void MoviePlayerScene::onScreenShotReceived(const unsigned char* bytes, int length) {
    // The old still goes even if the new bytes turn out unusable, which leaves the video area
    // uncovered.
    clearStill();
    if (!bytes || length <= 0)
        return;
    engine::Image image;
    if (!image.initWithBytes(bytes, static_cast<size_t>(length))) {
        engine::logWrite(engine::LogPriority::Debug, "MoviePlayerScene",
                         "the still picture does not decode");
        return;
    }
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    if (!texture->initWithImage(image))
        return;
    engine::Sprite* still = engine::Sprite::createWithTexture(texture.get());
    if (!still)
        return;
    const engine::Size layer = m_stillLayer->getContentSize();
    const engine::Size picture = still->getContentSize();
    // Each axis scales on its own to fill the layer: a 512 x 256 picture on a 1024 x 768 layer
    // gets 2 and 3. An empty picture is not scaled, which avoids a division by zero.
    if (picture.width > 0 && picture.height > 0) {
        still->setScaleX(layer.width / picture.width);
        still->setScaleY(layer.height / picture.height);
    }
    still->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    still->setPosition(engine::Vec2(layer.width * 0.5f, layer.height * 0.5f));
    m_stillLayer->addChild(still);
    // The still stands in for the video until the video shows a moving frame (a playing
    // report past position 0 removes it).
    m_stillLayer->setVisible(true);
}

void MoviePlayerScene::sendLog(const char* lastAct) {
    // Nothing was loaded (an empty list, an index outside it): there is no viewing to report.
    if (!m_videoLoaded || m_cLogInfo.logSent)
        return;
    m_cLogInfo.logSent = true;
    // A null act counts as watched, like every act but "error". countVisit reads this flag, so the
    // event must be sent before the visit is counted.
    if (!lastAct || std::strcmp(lastAct, "error") != 0)
        m_playedAny = true;
    char playTime[32];
    std::snprintf(playTime, sizeof playTime, "%.1f",
                  ZelGameUtils::timeFrom1970() - m_cLogInfo.playStartTime);
    // Kept in named strings because the call below takes bare pointers into them.
    const std::string seeking = std::to_string(m_cLogInfo.seekingCount);
    const std::string shows = std::to_string(m_cLogInfo.ctrlShowCount);
    ZelGameWebLog::log("movie_play_info", "movie_title", m_cLogInfo.movie_title.c_str(),
                       "play_time", playTime, "seeking_cnt", seeking.c_str(), "ctrl_show_cnt",
                       shows.c_str(), "last_act", lastAct ? lastAct : "", nullptr);
}
