// MoviePlayerScene: the sliding controls and their auto-hide, the buttons, the seek thumb and
// the child lock.
#include "video/MoviePlayerScene.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "host/ZelGameProperty.h"
#include "video/PlayerExits.h"
#include "video/detail/PlayerPictures.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Vec2;

namespace {

// Turns touches, button clicks and timers into bar slides, calls to the video player and changes
// of the child lock. Clicks arrive through the handlers that resolveMenuSelector hands out,
// touches through onTouchEvent, which routes them to the seek thumb, the lock button or the
// screen. Three keyed timers drive the rest: auto-hide, the lock countdown and the spell in which
// playing reports leave the play and pause buttons alone. Play, pause, previous, next and the
// thumb first ask areControlsHeld. A viewing is reported with sendLog before the player moves on
// or leaves.
constexpr const char* kAutoHideKey = "movie_auto_hide";
constexpr const char* kCountdownKey = "movie_lock_countdown";
constexpr const char* kSkipPlayInfoKey = "movie_reset_skip_play_info";
constexpr float kThumbHeldScale = 1.4f;
constexpr float kThumbRestScale = 1.2f;

// The localised text of `key`, or the key itself when the table lacks it.
std::string localized(const char* key) {
    const char* text = LumoLocalizedString::sharedInstance()->getString(key);
    return text ? text : key;
}

engine::FiniteTimeAction* slide(float seconds, const Vec2& to, uint8_t opacity) {
    return engine::Spawn::create(
        {engine::MoveTo::create(seconds, to), engine::FadeTo::create(seconds, opacity)});
}

} // namespace

// --- showing and hiding ----------------------------------------------------------------------

void MoviePlayerScene::showControls() {
    m_controlsShown = true;
    ++m_cLogInfo.ctrlShowCount;
    const engine::Size win = getContentSize();
    // With a scale of 1 the travel is 101 points: a top bar stopped 50.5 points above its place
    // needs 50.5 / 101 x 0.35 = 0.175 s, one already in place 0 s. The clamp keeps a bar outside
    // its range from giving a negative or overlong time.
    const float travel = kControlTravel * m_scale;
    // A bar part of the way out comes back in the matching share of a full travel.
    const float topSeconds =
        std::clamp((m_topControls->getPositionY() - win.height) / travel * kControlSeconds, 0.0f,
                   kControlSeconds);
    const float bottomSeconds =
        std::clamp((0.0f - m_bottomControls->getPositionY()) / travel * kControlSeconds, 0.0f,
                   kControlSeconds);
    // Earlier slides must stop first: a hide still running would pull against the new move, and
    // its closing Hide would make the home button vanish after it was shown.
    m_topControls->stopAllActions();
    m_bottomControls->stopAllActions();
    m_homeControls->stopAllActions();
    m_topControls->runAction(slide(topSeconds, Vec2(win.width * 0.5f, win.height), 255));
    m_bottomControls->runAction(slide(bottomSeconds, Vec2(win.width * 0.5f, 0.0f), 255));
    m_homeControls->setVisible(true);
    m_homeControls->runAction(engine::FadeTo::create(topSeconds, 255));
    startAutoHide();
}

void MoviePlayerScene::hideControls() {
    m_controlsShown = false;
    const engine::Size win = getContentSize();
    const float travel = kControlTravel * m_scale;
    // The share still to go is one minus the share already travelled: a top bar 25.25 points out
    // at scale 1 has a quarter behind it and takes 0.75 x 0.35 = 0.2625 s for the rest.
    const float topSeconds =
        std::clamp((1.0f - (m_topControls->getPositionY() - win.height) / travel) * kControlSeconds,
                   0.0f, kControlSeconds);
    const float bottomSeconds =
        std::clamp((1.0f - (0.0f - m_bottomControls->getPositionY()) / travel) * kControlSeconds,
                   0.0f, kControlSeconds);
    m_topControls->stopAllActions();
    m_bottomControls->stopAllActions();
    m_homeControls->stopAllActions();
    m_topControls->runAction(slide(topSeconds, Vec2(win.width * 0.5f, win.height + travel), 0));
    m_bottomControls->runAction(slide(bottomSeconds, Vec2(win.width * 0.5f, -travel), 0));
    m_homeControls->runAction(
        engine::Sequence::create({engine::FadeTo::create(topSeconds, 0), engine::Hide::create()}));
    stopAutoHide();
}

void MoviePlayerScene::toggleControls() {
    if (m_controlsShown)
        hideControls();
    else
        showControls();
}

void MoviePlayerScene::startAutoHide(float seconds) {
    // Dropping the pending timer first makes each call count the full delay anew, so the bars go a
    // set time after the last use, not the first.
    unschedule(kAutoHideKey);
    scheduleOnce([this](float dt) { onAutoHideControls(dt); }, kAutoHideKey, seconds);
}

void MoviePlayerScene::stopAutoHide() {
    unschedule(kAutoHideKey);
}

void MoviePlayerScene::onAutoHideControls(float) {
    if (!m_draggingThumb)
        hideControls();
}

// --- buttons ---------------------------------------------------------------------------------

engine::MenuHandler MoviePlayerScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    if (name == "onClickHomeSceneBtn")
        return [this](engine::Ref* sender) { onClickHomeBtn(sender); };
    if (name == "onClickPrevBtn")
        return [this](engine::Ref* sender) { onClickPrevBtn(sender); };
    if (name == "onClickPauseBtn")
        return [this](engine::Ref* sender) { onClickPauseBtn(sender); };
    if (name == "onClickPlayBtn")
        return [this](engine::Ref* sender) { onClickPlayBtn(sender); };
    if (name == "onClickNextBtn")
        return [this](engine::Ref* sender) { onClickNextBtn(sender); };
    return nullptr;
}

void MoviePlayerScene::playClickSound() {
    LumoSoundManager::playEffect(kClickSound);
}

// Shows one of the two buttons and hides the other. endAfterCurrentVideo takes a visible play
// button as the sign of a paused video, so calls to play and pause must keep this in step.
void MoviePlayerScene::showPlaying(bool playing) {
    if (m_pauseButton)
        m_pauseButton->setVisible(playing);
    if (m_playButton)
        m_playButton->setVisible(!playing);
}

void MoviePlayerScene::onClickPlayBtn(engine::Ref*) {
    if (areControlsHeld())
        return;
    playClickSound();
    startAutoHide();
    MoviePlayerProxy::play();
    showPlaying(true);
}

void MoviePlayerScene::onClickPauseBtn(engine::Ref*) {
    if (areControlsHeld())
        return;
    playClickSound();
    startAutoHide();
    MoviePlayerProxy::pause();
    showPlaying(false);
}

void MoviePlayerScene::onClickPrevBtn(engine::Ref*) {
    if (areControlsHeld())
        return;
    playClickSound();
    startAutoHide();
    // The viewing ends only when the player really moves on: at the first video it goes on.
    if (m_playIndex - 1 >= 0)
        sendLog("prev");
    // playPrev loads another video, so the record has to be sent before this call. At index 0 the
    // test above fails (-1), nothing is sent, playPrev returns false and only the notice appears.
    if (!playPrev())
        video::showToast(localized("play_noti_first_song"), kNoticeSeconds);
}

void MoviePlayerScene::onClickNextBtn(engine::Ref*) {
    if (areControlsHeld())
        return;
    playClickSound();
    startAutoHide();
    if (m_playIndex + 1 < static_cast<int>(m_playList.size()))
        sendLog("next");
    if (!playNext())
        video::showToast(localized("play_noti_last_song"), kNoticeSeconds);
}

void MoviePlayerScene::onClickHomeBtn(engine::Ref* sender) {
    // Tests the lock, not areControlsHeld, so home and the back key still work while the last
    // video plays out.
    if (m_locked || m_leaving)
        return;
    // Without a sender the caller has already reported the viewing, as "backbtn", "normal" or
    // "error".
    if (sender) {
        playClickSound();
        sendLog("home");
    }
    leaveToAlbum(true);
}

void MoviePlayerScene::leaveToAlbum(bool withTransition) {
    countVisit();
    // Stays false when no album scene could be made: the player is still on stage and its exits
    // must keep working.
    m_leaving = video::returnToAlbum(withTransition ? kLeaveSeconds : 0.0f);
}

void MoviePlayerScene::countVisit() {
    // Only a visit that played something counts towards the review request.
    if (m_playedAny) {
        const int count = ZelGameProperty::getInt(kPlayCountKey, 0);
        ZelGameProperty::setInt(kPlayCountKey, std::max(count, 0) + 1);
    }
}

void MoviePlayerScene::endAfterCurrentVideo(SceneFactory next) {
    // A set factory is also the flag that isEndingAfterCurrentVideo reads, so an empty one is
    // replaced by one that makes no scene; leaveAfterLastVideo then falls back to the album.
    m_sceneAfterLastVideo = next ? std::move(next) : [] { return nullptr; };
    // A paused video would never reach its end.
    if (m_playButton && m_playButton->isVisible()) {
        MoviePlayerProxy::play();
        showPlaying(true);
    }
}

void MoviePlayerScene::leaveAfterLastVideo() {
    if (m_leaving)
        return;
    engine::Scene* next = m_sceneAfterLastVideo();
    if (!next) {
        leaveToAlbum(true);
        return;
    }
    countVisit();
    m_leaving = video::leaveTo(next, kLeaveSeconds);
}

void MoviePlayerScene::onBackClicked() {
    // Locked, the video plays on: its viewing is reported when it really ends.
    if (m_locked)
        return;
    // Reported here because onClickHomeBtn sends an event only for a sender, and then as "home".
    sendLog("backbtn");
    onClickHomeBtn(nullptr);
}

// --- touches ---------------------------------------------------------------------------------

void MoviePlayerScene::onClickEvent(Node*, LumoCommand* command, engine::Touch*) {
    if (!command || command->getArgumentCount() == 0)
        return;
    if (!strutil::equalsIgnoreCase(command->getArgument(0), kTouchLayerName))
        return;
    if (m_controlsShown) {
        hideControls();
    } else {
        showControls();
        ++m_cLogInfo.ctrlShowCount;
    }
}

void MoviePlayerScene::onTouchEvent(Node* node, engine::Touch* touch, int phase) {
    if (node && node == m_seekThumb.get()) {
        onSeekThumbTouch(touch, phase);
        return;
    }
    if (node && node == m_lockButton.get()) {
        onLockButtonTouch(phase);
        return;
    }
    // The screen: any touch ends a lock countdown; the click toggles the controls, once per
    // tap (onClickEvent).
    resetLockUnLock();
    stopCountdownTicks();
}

int MoviePlayerScene::thumbPosition(engine::Touch* touch) const {
    Node* track = m_seekThumb->getParent();
    if (!track || !touch)
        return 0;
    const float width = track->getContentSize().width;
    if (width <= 0)
        return 0;
    // A finger beyond the track's ends seeks to the ends, never outside the video.
    const float x = std::clamp(track->convertTouchToNodeSpace(touch).x, 0.0f, width);
    // A track 500 wide and a duration of 200 give 125 x 200 / 500 = 50 for a finger at 125. A
    // negative duration counts as 0, so the result does not fall below 0.
    return static_cast<int>(x * static_cast<float>(std::max(m_duration, 0)) / width);
}

void MoviePlayerScene::onSeekThumbTouch(engine::Touch* touch, int phase) {
    if (areControlsHeld())
        return;
    switch (phase) {
    case kTouchBegan:
        m_draggingThumb = true;
        // m_draggingThumb keeps reports off the bar, this flag keeps them off the play and pause
        // buttons. A reset left from an earlier drag is dropped, or it would clear the flag under
        // the finger.
        m_ignorePlayInfo = true;
        unschedule(kSkipPlayInfoKey);
        stopAutoHide();
        m_seekThumb->setScale(kThumbHeldScale);
        break;
    case kTouchMoved:
        setSeekBar(thumbPosition(touch));
        break;
    case kTouchEnded:
    case kTouchCancelled: {
        m_draggingThumb = false;
        // A cancelled drag does not seek; the next playing report puts the bar back.
        if (phase == kTouchEnded) {
            const int position = thumbPosition(touch);
            setSeekBar(position);
            MoviePlayerProxy::seek(position);
        }
        startAutoHide();
        m_seekThumb->setScale(kThumbRestScale);
        ++m_cLogInfo.seekingCount;
        scheduleOnce([this](float) { m_ignorePlayInfo = false; }, kSkipPlayInfoKey,
                     kIgnorePlayInfoSeconds);
        break;
    }
    default:
        break;
    }
    resetLockUnLock();
    stopCountdownTicks();
}

// --- child lock ------------------------------------------------------------------------------

void MoviePlayerScene::showLockPicture(bool held) {
    m_lockPicture = playerpictures::lockPicture(m_locked, held);
    playerpictures::showPicture(m_lockButton.get(), m_lockPicture);
}

void MoviePlayerScene::showCountdown(const char* picture) {
    if (m_countdownPicture != picture) {
        m_countdownPicture = picture;
        playerpictures::showPicture(m_countdownSprite.get(), m_countdownPicture);
    }
}

// Works while locked, unlike the other buttons, because the same hold unlocks.
void MoviePlayerScene::onLockButtonTouch(int phase) {
    switch (phase) {
    case kTouchBegan:
        m_lockPressed = true;
        showLockPicture(true);
        stopAutoHide();
        startCountdownTicks();
        break;
    case kTouchEnded:
        m_countdownActive = true;
        resetLockUnLock();
        // hideControls and showControls settle the auto-hide timer that the press stopped; a
        // cancelled touch toggles nothing and so starts it itself.
        toggleControls();
        stopCountdownTicks();
        break;
    case kTouchCancelled:
        // No finger is left on the button: the countdown must not go on and flip the lock.
        resetLockUnLock();
        stopCountdownTicks();
        startAutoHide();
        break;
    default:
        break;
    }
}

void MoviePlayerScene::startCountdownTicks() {
    unschedule(kCountdownKey);
    schedule([this](float dt) { onCountdownTick(dt); }, kCountdownKey, kCountdownTickSeconds);
}

void MoviePlayerScene::stopCountdownTicks() {
    unschedule(kCountdownKey);
}

void MoviePlayerScene::onCountdownTick(float) {
    // After a flip m_countdownActive stays false until resetLockUnLock, so one long hold changes
    // the lock once.
    if (!m_lockPressed || !m_countdownActive)
        return;
    const int64_t now = LumoUtil::getMillisecondNow();
    // Zero means not started: the first tick, about 0.1 s after the press, only takes the time, so
    // the flip comes about 3.1 s after the press.
    if (m_countdownStart == 0) {
        m_countdownStart = now;
        return;
    }
    const int64_t elapsed = now - m_countdownStart;
    // Shows 3, 2, then 1, about a second each: 1500 ms shows 2, 3050 ms flips the lock. At exactly
    // 1000, 2000 or 3000 ms no branch applies and the picture stays until the next tick.
    if (elapsed >= 1 && elapsed <= 999) {
        showCountdown(playerpictures::kCount3);
        m_countdownSprite->setVisible(true);
    } else if (elapsed >= 1001 && elapsed <= 1999) {
        showCountdown(playerpictures::kCount2);
        m_countdownSprite->setVisible(true);
    } else if (elapsed >= 2001 && elapsed <= 2999) {
        showCountdown(playerpictures::kCount1);
        m_countdownSprite->setVisible(true);
    } else if (elapsed >= 3001 && m_countdownSprite->isVisible()) {
        // This branch also needs the countdown on screen: if the ticks stall from the start until
        // past 3 s, no number was shown and the lock stays as it is.
        m_countdownSprite->setVisible(false);
        m_countdownActive = false;
        stopCountdownTicks();
        m_locked = !m_locked;
        showLockPicture(false);
        engine::logPrint(engine::LogPriority::Debug, "MoviePlayerScene", "child lock %s",
                         m_locked ? "on" : "off");
        startAutoHide(kAutoHideAfterLockSeconds);
    }
}

// Puts the hold back to its start without changing m_locked. The tick timer is left running, so
// callers stop it too; a stray tick would return at once, as m_lockPressed is false.
void MoviePlayerScene::resetLockUnLock() {
    m_countdownActive = true;
    m_lockPressed = false;
    m_countdownStart = 0;
    showLockPicture(false);
    showCountdown(playerpictures::kCount3);
    m_countdownSprite->setVisible(false);
}
