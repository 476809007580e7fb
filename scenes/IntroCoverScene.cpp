// IntroCoverScene: video, cover, the patch wait and the permission check.
#include "scenes/IntroCoverScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "framework/LumoShellServices.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "host/ZelGameMsgBox.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "scenes/detail/PermissionRefusal.h"
#include "scenes/detail/SceneText.h"

#include <cmath>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kTag = "IntroCoverScene";
constexpr const char* kCoverEndKey = "intro_cover_show_end";
// The extra 0.001 keeps an exact 16:9 window below the limit whatever the float rounding: 1920 x
// 1080 gives 1.7778, under 1.7788, so chooseVideo picks the 16:9 file.
constexpr float kWideRatio = 16.0f / 9.0f + 0.001f;
// Lies just above 16/9 (1.77777...), so the strict comparison in SetWinRatio leaves an exact 16:9
// window at its own design resolution.
constexpr float kShowAllRatio = 1.7778f;
constexpr int kIntroViewMode = 4;

// A zero height gives 0 instead of a division by zero; the choosers then fall to the narrowest
// cover, 1024 x 768, and to the 16:9 video.
float windowRatio() {
    const Size win = engine::Director::getInstance()->getWinSize();
    return win.height > 0 ? win.width / win.height : 0.0f;
}

} // namespace

IntroCoverScene* IntroCoverScene::create() {
    auto* scene = new IntroCoverScene();
    return engine::finishCreate(scene, scene->init());
}

IntroCoverScene::~IntroCoverScene() {
    engine::NotificationCenter::getInstance().removeObserver(this, engine::kComeToForeground);
}

// Linear search for the smallest difference in ratio. For 1.6 the distances are 0.1 (960 x 640 is
// 1.5), 0.267 (1.333) and 0.175 (1.775), so index 0 wins.
int IntroCoverScene::chooseCover(float ratio) {
    int best = 0;
    float bestDistance =
        std::fabs(ratio - static_cast<float>(kCovers[0].width) / kCovers[0].height);
    for (int i = 1; i < static_cast<int>(std::size(kCovers)); ++i) {
        const float distance =
            std::fabs(ratio - static_cast<float>(kCovers[i].width) / kCovers[i].height);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

const char* IntroCoverScene::chooseVideo(float ratio) {
    return ratio < kWideRatio ? kVideo16x9 : kVideo19x9;
}

bool IntroCoverScene::init() {
    if (!LumoScene::init())
        return false;
    // The ratio is taken once, before startCover may change the design resolution. The cover's
    // nominal size is kept because startCover divides by it to stretch the layout.
    const float ratio = windowRatio();
    const Cover& cover = kCovers[chooseCover(ratio)];
    m_coverLayoutPath = cover.layout;
    m_coverWidth = cover.width;
    m_coverHeight = cover.height;
    m_videoPath = chooseVideo(ratio);
    MoviePlayerProxy::setViewMode(kIntroViewMode);
    return true;
}

// --- video -----------------------------------------------------------------------------------

void IntroCoverScene::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    MoviePlayerProxy::sharedInstance()->setHandler(this);
    MoviePlayerProxy::startMoviePlayer();
    HostClientProxy::sharedInstance()->addHostClientProxyHandler(this);
    // The host wants the path relative to the packaged resources: from "intro_cover" on.
    const std::string full = engine::FileUtils::getInstance().fullPathForFilename(m_videoPath);
    // A full path such as "assets/intro_cover/intro_16_9.mp4" is cut to
    // "intro_cover/intro_16_9.mp4"; when the folder name is not found, the unresolved name is
    // used, which already starts there.
    const size_t at = full.find("intro_cover");
    const std::string path = at == std::string::npos ? m_videoPath : full.substr(at);
    // Set before the load, so that an error reported during loadMovie already passes the check in
    // onMoviePlayerComplete and brings up the cover.
    m_videoPlaying = true;
    MoviePlayerProxy::loadMovie(path.c_str());
    MoviePlayerProxy::play();
}

void IntroCoverScene::onMoviePlayerPrepared(bool, int, int) {}

void IntroCoverScene::onMoviePlayerPlayingInfo(bool, int, int) {}

// Common way out of the video: the player's end, its error and a return to the foreground all come
// here, and clearing the flag makes the later ones do nothing.
void IntroCoverScene::onMoviePlayerComplete() {
    if (!m_videoPlaying)
        return;
    m_videoPlaying = false;
    startCover();
}

void IntroCoverScene::onMoviePlayerError() {
    onMoviePlayerComplete();
}

void IntroCoverScene::onScreenShotReceived(const unsigned char*, int) {}

void IntroCoverScene::onComeToForeground() {
    // The video is not resumed after the app was away: the cover shows at once.
    if (m_videoPlaying)
        onMoviePlayerComplete();
    else if (m_permissionRefused)
        checkPermission(); // the user may have allowed them in the settings meanwhile
}

// --- cover -----------------------------------------------------------------------------------

void IntroCoverScene::SetWinRatio() {
    if (windowRatio() > kShowAllRatio)
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            1366, 768, engine::ResolutionPolicy::ShowAll);
}

void IntroCoverScene::startCover() {
    if (m_coverShown)
        return;
    m_coverShown = true;
    MoviePlayerProxy::endMoviePlayer();
    // The handler is given up only while it is still this scene, so one that another object has
    // set since is left alone.
    if (MoviePlayerProxy::sharedInstance()->getHandler() == this)
        MoviePlayerProxy::sharedInstance()->setHandler(nullptr);

    // Must come before the window size is read, so that the backdrop and the cover are laid out
    // for the new design resolution where it applies.
    SetWinRatio();
    const Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, win.width, win.height));

    // Each axis is stretched on its own to fill the window: at 1366 x 768 the 1136 x 640 cover
    // gets about 1.2025 by 1.2. Without the layout the black layer stays and the flow goes on.
    if (Node* cover = LumoUtil::loadLayout(m_coverLayoutPath, this, win)) {
        cover->setAnchorPoint(Vec2(0, 0));
        cover->setScaleX(win.width / static_cast<float>(m_coverWidth));
        cover->setScaleY(win.height / static_cast<float>(m_coverHeight));
        cover->setPosition(Vec2(0, 0));
        addChild(cover);
        m_cover = cover;
    } else {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no cover %s",
                         m_coverLayoutPath.c_str());
    }

    if (LumoShellServices* app = LumoShellServices::shared())
        app->startPatch();
    else
        engine::logWrite(engine::LogPriority::Debug, kTag, "no application object: no patch");
    scheduleOnce([this](float) { onCoverShowEnd(); }, kCoverEndKey, kCoverSeconds);
}

// Polls by scheduling itself again. m_patchWaited counts only the polls, not the first 2 s: 60
// steps of 0.5 reach 30, so the last call comes about 32 s after the cover. With no application
// object only this limit ends the wait.
void IntroCoverScene::onCoverShowEnd() {
    LumoShellServices* app = LumoShellServices::shared();
    const bool waitedEnough = m_patchWaited >= kPatchWaitLimitSeconds;
    if (waitedEnough)
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the configuration patch has not completed in %.0f s; going on",
                         static_cast<double>(m_patchWaited));
    if ((app && app->isPatchComplete()) || waitedEnough) {
        // Closed before the scene changes, because hideLoading acts only on an overlay that
        // belongs to the running scene.
        LocalUtil::hideLoading();
        goNextScene();
        return;
    }
    m_patchWaited += kPatchPollSeconds;
    LocalUtil::showLoading();
    scheduleOnce([this](float) { onCoverShowEnd(); }, kCoverEndKey, kPatchPollSeconds);
}

void IntroCoverScene::goNextScene() {
    checkPermission();
}

void IntroCoverScene::checkPermission() {
    m_permissionAsked = true;
    HostClientProxy::sendMessageToHost("check_permission", "");
}

void IntroCoverScene::onHostClientProxy_OnMessageFromHost(const char* name, const char* data) {
    if (!name || !data || !strutil::equalsIgnoreCase(name, "check_permission"))
        return;
    if (strutil::equalsIgnoreCase(data, "SUCCESS_ALL")) {
        m_permissionRefused = false;
        if (MainScene* home = MainScene::create())
            LocalUtil::replaceScene(home);
        return;
    }
    // A refusal counts only once this scene has asked, whereas SUCCESS_ALL above is acted on even
    // unasked.
    if (m_permissionAsked)
        showPermissionRefusal(data);
}

void IntroCoverScene::showPermissionRefusal(const std::string& answer) {
    // Without a word the cover would stand for good: say why, ask again when the user comes
    // back from the settings, and let the back key leave.
    m_permissionRefused = true;
    const std::string title = scenes_detail::localized("alert_title_info");
    const std::string message = scenes_detail::permissionRefusalMessage(answer);
    const std::string ok = scenes_detail::localized("btn_ok");
    ZelGameMsgBox::show(nullptr, 0, title.c_str(), message.c_str(), ok.c_str(), nullptr);
}

// --- stage and keys --------------------------------------------------------------------------

void IntroCoverScene::onBackClicked() {
    if (m_videoPlaying || m_permissionRefused)
        LumoScene::onBackClicked();
}

void IntroCoverScene::onEnter() {
    LumoScene::onEnter();
    // The callback holds a bare this, so the registration must not outlive the scene; onExit and
    // the destructor both remove it.
    engine::NotificationCenter::getInstance().addObserver(
        this, engine::kComeToForeground, [this](engine::Ref*) { onComeToForeground(); });
}

void IntroCoverScene::onExit() {
    LumoScene::onExit();
    // Repeats startCover's cleanup for a scene that is left while the video still plays, when
    // startCover has not run.
    MoviePlayerProxy::endMoviePlayer();
    if (MoviePlayerProxy::sharedInstance()->getHandler() == this)
        MoviePlayerProxy::sharedInstance()->setHandler(nullptr);
    engine::NotificationCenter::getInstance().removeObserver(this, engine::kComeToForeground);
    HostClientProxy::sharedInstance()->removeHostClientProxyHandler(this);
}
