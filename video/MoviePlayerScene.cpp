// MoviePlayerScene: building the scene, the play list and loading the videos, the stage hooks.
#include "video/MoviePlayerScene.h"

#include "data/DataManager.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGameUtils.h"
#include "video/detail/PlayerPictures.h"

#include <algorithm>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MoviePlayerScene";

// The packaged intro video as the host wants it: the full path cut to start at "intro_cover".
std::string introVideoPath() {
    const std::string full =
        engine::FileUtils::getInstance().fullPathForFilename(MoviePlayerScene::kIntroVideo);
    const size_t at = full.find("intro_cover");
    // The cut starts at the first match, so "/res/intro_cover/a.mp4" would give
    // "intro_cover/a.mp4"; a full path without that text yields the constant itself.
    return at == std::string::npos ? std::string(MoviePlayerScene::kIntroVideo) : full.substr(at);
}

// Sets the width of `node`, keeping its height.
void setWidth(Node* node, float width) {
    // A null node is accepted, so callers can pass the result of a tag search straight in.
    if (node)
        node->setContentSize(Size(width, node->getContentSize().height));
}

} // namespace

MoviePlayerScene* MoviePlayerScene::create(bool albumMode, const std::vector<int>& ids,
                                           int startIndex) {
    auto* scene = new MoviePlayerScene();
    return engine::finishCreate(scene, scene->init(albumMode, ids, startIndex));
}

MoviePlayerScene::~MoviePlayerScene() {
    // The observer callbacks hold a plain pointer to this scene, so they must be gone before it
    // dies, even if onExit did not run.
    observeNotifications(false);
}

bool MoviePlayerScene::init(bool albumMode, const std::vector<int>& ids, int startIndex) {
    if (!LumoScene::init())
        return false;
    const Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    // Only the width decides the scale: a window 2048 wide gives 2.0, whatever its height.
    m_scale = win.width / 1024.0f;

    m_stillLayer = engine::Layer::create();
    addChild(m_stillLayer.get());
    addChild(engine::Layer::create());
    m_touchLayer = engine::Layer::create();
    m_touchLayer->setContentSize(win);
    addChild(m_touchLayer.get());
    registerClickEvent(m_touchLayer.get(), kTouchLayerName);

    m_topControls = loadLayoutFile(kTopControlsFile);
    m_bottomControls = loadLayoutFile(kBottomControlsFile);
    m_homeControls = loadLayoutFile(kHomeControlsFile);
    // buildControls dereferences all three layouts unchecked, so a failed load has to end init
    // here.
    ENGINE_FAIL_IF(!m_topControls || !m_bottomControls || !m_homeControls, false,
                   "MoviePlayerScene: a control layout could not be read");
    buildControls();

    m_countdownSprite = engine::Sprite::create();
    m_countdownSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_countdownSprite->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    m_countdownPicture.clear();
    showCountdown(playerpictures::kCount3);
    m_countdownSprite->setVisible(false);
    addChild(m_countdownSprite.get());

    // The bar is stretched after buildControls has placed it and before setSeekBar, which measures
    // the gauge against the width of its parent.
    stretchBottomBar();
    m_seekGauge = LumoUtil::findFirstChildByTag(this, "sliderGauge", false);
    m_seekThumb = LumoUtil::findFirstChildByTag(this, "sliderThumb", false);
    registerTouchableNode(m_seekThumb.get());
    setSeekBar(0);

    // The mode must be stored first because buildPlayList branches on it.
    m_albumMode = albumMode;
    buildPlayList(ids);
    // The index is kept unchecked; loadMovie does the range test when the scene enters.
    m_playIndex = startIndex;
    return true;
}

void MoviePlayerScene::buildControls() {
    const Size win = getContentSize();
    for (Node* controls : {m_topControls.get(), m_bottomControls.get(), m_homeControls.get()})
        controls->setScale(m_scale);
    // With the anchor at its top left corner, the home group stays pinned to that corner of the
    // scene at any scale.
    m_homeControls->setAnchorPoint(Vec2(0, 1));
    m_homeControls->setPosition(Vec2(0, win.height));
    // The top and bottom groups start beyond the upper and lower edges. The travel distance is
    // multiplied by the scale to match the scaled groups: at scale 2 the offset is twice
    // kControlTravel.
    m_topControls->setPosition(Vec2(win.width * 0.5f, win.height + kControlTravel * m_scale));
    m_bottomControls->setPosition(Vec2(win.width * 0.5f, -kControlTravel * m_scale));
    addChild(m_topControls.get());
    addChild(m_bottomControls.get());
    addChild(m_homeControls.get());

    m_pauseButton = dynamic_cast<engine::MenuItem*>(
        LumoUtil::findFirstChildByTag(m_topControls.get(), "btnPause", true));
    m_playButton = dynamic_cast<engine::MenuItem*>(
        LumoUtil::findFirstChildByTag(m_topControls.get(), "btnPlay", true));
    m_lockButton = dynamic_cast<engine::Sprite*>(
        LumoUtil::findFirstChildByTag(m_topControls.get(), "btnLock", true));
    // A control that is missing or of another type comes out of the cast as null. That is only
    // logged and init goes on, so code using these three fields has to allow for null.
    if (!m_pauseButton || !m_playButton || !m_lockButton)
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "the top controls lack btnPause, btnPlay or btnLock");
    registerTouchableNode(m_lockButton.get());
    showLockPicture(false);
}

// Widens the bottom bar to the full scene width and the slider parts with it, keeping the slider's
// share of the bar. Without a background nothing changes; without a slider, or with a background
// of no width, only the background is widened.
void MoviePlayerScene::stretchBottomBar() {
    Node* background =
        LumoUtil::findFirstChildByTag(m_bottomControls.get(), "bottomControlBG", true);
    if (!background)
        return;
    // Read before the background is resized, since the slider's share is worked out from the old
    // width.
    const float oldWidth = background->getContentSize().width;
    // The bar is drawn scaled, so its own width is the scene width divided by the scale: 2048 / 2
    // = 1024.
    const float newWidth = getContentSize().width / m_scale;
    setWidth(background, newWidth);
    Node* slider = LumoUtil::findFirstChildByTag(m_bottomControls.get(), "slider", true);
    if (!slider || oldWidth <= 0)
        return;
    // For example, a slider of 600 in a bar of 800 takes 0.75 of it, so in a bar of 1024 it
    // becomes 768.
    const float sliderWidth = slider->getContentSize().width / oldWidth * newWidth;
    setWidth(slider, sliderWidth);
    setWidth(LumoUtil::findFirstChildByTag(m_bottomControls.get(), "sliderEmpty", true),
             sliderWidth);
    setWidth(LumoUtil::findFirstChildByTag(m_bottomControls.get(), "sliderFill", true),
             sliderWidth);
}

// Outside album mode the list is the intro alone and the ids are ignored. In album mode every id
// yields exactly one entry, in order, so a start index into the ids is also valid for the list.
void MoviePlayerScene::buildPlayList(const std::vector<int>& ids) {
    m_playList.clear();
    const std::string intro = introVideoPath();
    if (!m_albumMode) {
        m_playList.push_back({intro, 0});
        return;
    }
    DataManager* data = DataManager::shareInstance();
    for (size_t i = 0; i < ids.size(); ++i) {
        const AlbumData* item = data->getAlbumData(ids[i]);
        if (item && item->webData) {
            const std::string path =
                ZelGameContentProxy::getFilePathFromUrl(item->webData->url.c_str());
            engine::logPrint(engine::LogPriority::Debug, kTag, "Path[%d] : %s", static_cast<int>(i),
                             path.c_str());
            m_playList.push_back({path, ids[i], true});
        } else {
            // An id without album or web data plays the intro instead of being skipped, which
            // would shift the entries after it.
            engine::logPrint(engine::LogPriority::Debug, kTag, "Path2 : %s", intro.c_str());
            m_playList.push_back({intro, ids[i]});
        }
    }
}

// --- videos ----------------------------------------------------------------------------------

void MoviePlayerScene::loadMovie() {
    // A start index outside the list (below 0 as well as past its end) loads nothing.
    if (m_playIndex < 0 || m_playIndex >= static_cast<int>(m_playList.size()))
        return;
    const PlayListItem& item = m_playList[static_cast<size_t>(m_playIndex)];
    clearStill();
    m_stillLayer->setVisible(false);
    // The log record starts afresh for each video, so the title and start time set below never mix
    // with those of the previous one.
    m_cLogInfo = LogInfo{};
    m_videoLoaded = true;
    if (item.package)
        MoviePlayerProxy::loadMovieNPK(item.path.c_str(), "song.mp4", "s.jpg");
    else
        MoviePlayerProxy::loadMovie(item.path.c_str());
    if (m_albumMode) {
        // Album 12 with language code "en" gives "play_movie_12_en".
        m_cLogInfo.movie_title =
            "play_movie_" + std::to_string(item.albumId) + "_" + LumoUtil::getCurrentLanguageCode();
        engine::logPrint(engine::LogPriority::Debug, kTag, "m_cLogInfo.movie_title : %s",
                         m_cLogInfo.movie_title.c_str());
    } else {
        m_cLogInfo.movie_title = "play_movie_title";
    }
    m_cLogInfo.playStartTime = ZelGameUtils::timeFrom1970();
    MoviePlayerProxy::play();
}

// Stops at the first entry without wrapping round: false means the index and the current video
// were left alone.
bool MoviePlayerScene::playPrev() {
    if (m_playIndex - 1 < 0)
        return false;
    --m_playIndex;
    loadMovie();
    return true;
}

bool MoviePlayerScene::playNext() {
    // The size is cast to int so that the comparison is signed; with an empty list and index 0, 1
    // >= 0 holds and nothing is loaded.
    if (m_playIndex + 1 >= static_cast<int>(m_playList.size()))
        return false;
    ++m_playIndex;
    loadMovie();
    return true;
}

void MoviePlayerScene::setSeekBar(int position) {
    if (!m_seekGauge || !m_seekThumb)
        return;
    // A duration of 0 or less counts as 1, which avoids a division by zero, and the clamp keeps
    // the bar within its track. Position 50 of 200 gives 0.25, or 100 on a track 400 wide.
    const float ratio = std::clamp(
        static_cast<float>(position) / static_cast<float>(std::max(m_duration, 1)), 0.0f, 1.0f);
    Node* track = m_seekGauge->getParent();
    const float width = ratio * (track ? track->getContentSize().width : 0.0f);
    setWidth(m_seekGauge.get(), width);
    m_seekThumb->setPositionX(width);
}

// Starts playback without loading anything, so it relies on an earlier loadMovie having chosen the
// video.
void MoviePlayerScene::onIntroAnimationFinish() {
    engine::TextureCache::getInstance().removeUnusedTextures();
    MoviePlayerProxy::play();
}

// --- stage -----------------------------------------------------------------------------------

void MoviePlayerScene::onEnter() {
    LumoScene::onEnter();
    LumoSoundManager::stopBackgroundMusic();
    // The handler is set before the player starts and the first video loads, so player events
    // raised by those calls can already reach this scene.
    MoviePlayerProxy::sharedInstance()->setHandler(this);
    MoviePlayerProxy::startMoviePlayer();
    MoviePlayerProxy::setViewMode(kViewMode);
    loadMovie();
    observeNotifications(true);
}

void MoviePlayerScene::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    showControls();
}

void MoviePlayerScene::onExit() {
    LumoScene::onExit();
    MoviePlayerProxy::endMoviePlayer();
    // The handler is cleared only while it is still this scene; another scene may have set itself
    // in the meantime and must keep receiving events.
    if (MoviePlayerProxy::sharedInstance()->getHandler() == this)
        MoviePlayerProxy::sharedInstance()->setHandler(nullptr);
    observeNotifications(false);
}

// Switching off is called from both onExit and the destructor, so it has to tolerate observers
// that are already removed. Each key added below needs its matching removal here.
void MoviePlayerScene::observeNotifications(bool on) {
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    if (!on) {
        center.removeObserver(this, engine::kComeToForeground);
        center.removeObserver(this, engine::kComeToBackground);
        return;
    }
    center.addObserver(this, engine::kComeToForeground,
                       [this](engine::Ref* object) { onComeToForeground(object); });
    center.addObserver(this, engine::kComeToBackground,
                       [this](engine::Ref* object) { onComeToBackground(object); });
}

void MoviePlayerScene::onComeToForeground(engine::Ref*) {}

void MoviePlayerScene::onComeToBackground(engine::Ref*) {}
