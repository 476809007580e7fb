/*
 * Runs a small application whose one scene tries out the host's services: dialog, web log, sound,
 * video, permission check and camera panel. DesktopTestApp keeps the environment values and
 * launches DesktopTestScene. The scene takes its buttons from a layout file or builds them in
 * code, and both ways lead to the same click handlers. Answers come back through the handler
 * callbacks and go to report(), which logs them, shows them in the status label and can tag that
 * label with the state reached. onExit() undoes the registrations made in onEnter() and
 * onClickVideo().
 */
#include "desktop/runtime/DesktopTestApp.h"

#include "app/detail/EnvironmentDocument.h"

#include "desktop/runtime/CameraTestPanel.h"
#include "desktop/runtime/SceneQueries.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "host/ZelGameWebLog.h"

#include <memory>

namespace desktop {

namespace {

constexpr const char* kTag = "DesktopTestScene";

std::string resolved(const std::string& name) {
    const engine::FileLookup found = engine::FileUtils::getInstance().lookup(name);
    if (!found.found()) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "%s is not in the resources",
                         name.c_str());
        // The bare name goes back instead of an error, so the click handler still carries out its
        // remaining steps.
        return name;
    }
    return found.fullPath;
}

} // namespace

engine::MenuItem* testSceneButton(const std::string& caption, const std::string& selector,
                                  const engine::Color4B& color, const engine::Size& size,
                                  float fontSize, engine::MenuHandler handler) {
    engine::MenuItem* item = engine::MenuItem::create(std::move(handler));
    item->setContentSize(size);
    item->setAnchorPoint({0.5f, 0.5f});
    item->addChild(engine::LayerColor::create(color, size.width, size.height));
    engine::Label* label = engine::Label::create(caption, "DejaVuSans-Bold", fontSize);
    // Children are placed from the item's lower left corner, so half the size is the middle: (150,
    // 55) for a 300 x 110 button.
    label->setPosition(size.width / 2, size.height / 2);
    label->setAnchorPoint({0.5f, 0.5f});
    item->addChild(label);
    // A lambda carries no name, so the selector is recorded next to the item, and buttons built in
    // code can be told apart like those from the layout.
    recordSelectorName(item, selector);
    return item;
}

// --- the application -----------------------------------------------------------------------

DesktopTestApp::~DesktopTestApp() {
    // DesktopRuntime::shutdown() destroys the application before it replaces the audio backend, so
    // sound ends on the backend it was played with.
    engine::AudioEngine::getInstance().end();
}

bool DesktopTestApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The height is held at 768 and the width follows the window's shape: 1600 x 800 gives 1536 x
    // 768. Positions are therefore worked out from getWinSize() and not from 1366.
    director->getOpenGLView()->setDesignResolutionSize(1366, 768,
                                                       engine::ResolutionPolicy::FixedHeight);
    director->setAnimationInterval(1.0 / 60);
    DesktopTestScene* scene = DesktopTestScene::create();
    ENGINE_FAIL_IF(!scene, false, "the test scene could not be made");
    director->runWithScene(scene);
    return true;
}

void DesktopTestApp::applicationDidEnterBackground() {
    // While the director stands still, DesktopRuntime::frame() moves the virtual clock itself.
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    // Posted last, so observers find the animation and the music already stopped.
    engine::NotificationCenter::getInstance().postNotification(engine::kComeToBackground);
}

void DesktopTestApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    engine::NotificationCenter::getInstance().postNotification(engine::kComeToForeground);
}

void DesktopTestApp::setEnvJson(const std::string& json) {
    std::vector<std::pair<std::string, std::string>> members;
    // An unreadable document changes nothing; values set earlier stay.
    if (!appdetail::readEnvironmentDocument(json, members)) {
        engine::logPrint(engine::LogPriority::Warn, "main",
                         "the environment document is not a JSON object; nothing kept");
        return;
    }
    // The members are merged into what is there. If a name comes twice, the later value wins, and
    // keys the document lacks are kept.
    for (const auto& [name, value] : members)
        setKey2Str(name, value);
}

void DesktopTestApp::setKey2Str(const std::string& key, const std::string& value) {
    m_environment[key] = value;
}

const char* DesktopTestApp::getKey2Str(const std::string& key, const char* fallback) const {
    auto found = m_environment.find(key);
    // The pointer leads into the stored string, so it holds only until that key is set again or
    // the application goes. An unknown key gives the caller's fallback, which may be null.
    return found != m_environment.end() ? found->second.c_str() : fallback;
}

// --- the scene -----------------------------------------------------------------------------

DesktopTestScene* DesktopTestScene::create() {
    auto* scene = new DesktopTestScene();
    return engine::finishCreate(scene, scene->init());
}

bool DesktopTestScene::init() {
    if (!engine::Scene::init())
        return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    bool fromFile = false;
    // Looked up first, so a missing layout goes quietly to buildInCode(), while one that exists
    // but cannot be read is logged.
    if (engine::FileUtils::getInstance().lookup(kLayoutFile).found()) {
        engine::LayoutReader reader;
        // Passing the scene lets the reader ask resolveMenuSelector() for the click handlers.
        if (engine::Node* root = reader.read(kLayoutFile, this, win)) {
            addChild(root);
            fromFile = true;
        } else {
            engine::logPrint(engine::LogPriority::Warn, kTag, "%s: %s; built in code instead",
                             kLayoutFile, reader.getLastError().c_str());
        }
    }
    if (!fromFile)
        buildInCode();
    m_status = engine::Label::create("Playroom desktop test scene", "DejaVuSans", 30);
    m_status->setAnchorPoint({0.5f, 1.0f});
    // The anchor is the middle of the top edge, so in a window 768 high the text starts at 744 and
    // grows downwards.
    m_status->setPosition(win.width / 2, win.height - 24);
    m_status->setColor({20, 50, 120});
    m_status->addTagStr("status");
    // Order 10 keeps the status text above the layout and the buttons.
    addChild(m_status, 10);
    addChild(CameraTestPanel::create([this](const std::string& text, const std::string& tag) {
        // The panel marks "no tag" with an empty string, report() with null, so one is turned into
        // the other.
        report(text, tag.empty() ? nullptr : tag.c_str());
    }));
    return true;
}

void DesktopTestScene::buildInCode() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Size size(300, 110);
    engine::MenuItem* dialog = testSceneButton("Dialog", "onClickDialog", {240, 120, 40, 255}, size,
                                               40, [this](engine::Ref*) { onClickDialog(); });
    engine::MenuItem* video = testSceneButton("Video", "onClickVideo", {60, 170, 80, 255}, size, 40,
                                              [this](engine::Ref*) { onClickVideo(); });
    // The menu's origin is the window's centre.
    dialog->setPosition(-win.width / 2 + 220, -win.height / 2 + 100);
    // In a 1366 x 768 window this is (463, -284) from the centre, or (1146, 100) from the lower
    // left corner; the dialog button mirrors it at (220, 100).
    video->setPosition(win.width / 2 - 220, -win.height / 2 + 100);
    addChild(engine::Menu::create({dialog, video}));
}

engine::MenuHandler DesktopTestScene::resolveMenuSelector(engine::Node* target, engine::Node* item,
                                                          const std::string& name) {
    (void)target, (void)item; // the reader keeps the name on the item
    if (name == "onClickDialog")
        return [this](engine::Ref*) { onClickDialog(); };
    if (name == "onClickVideo")
        return [this](engine::Ref*) { onClickVideo(); };
    // An empty handler stands for a name this scene does not know.
    return engine::MenuHandler();
}

void DesktopTestScene::onEnter() {
    engine::Scene::onEnter();
    // The proxy is given this scene itself, so onExit() must take it out again before the scene
    // goes.
    HostClientProxy::sharedInstance()->addHostClientProxyHandler(this);
    // Not in the first frame: the host's services may still be starting then.
    scheduleOnce([](float) { HostClientProxy::sendMessageToHost("check_permission", ""); },
                 "checkPermission", 0.5f);
}

void DesktopTestScene::onHostClientProxy_OnMessageFromHost(const char* name, const char* data) {
    // Null is tested first, because a std::string must not be built from it. Other messages are
    // ignored.
    if (!name || std::string(name) != "check_permission")
        return;
    // Missing data becomes an empty answer and so counts as denied; only the exact text
    // SUCCESS_ALL counts as granted.
    const std::string answer = data ? data : "";
    report("permission check: " + answer,
           answer == "SUCCESS_ALL" ? "permissionsGranted" : "permissionsDenied");
}

void DesktopTestScene::onExit() {
    HostClientProxy::sharedInstance()->removeHostClientProxyHandler(this);
    // Ends the player only if this scene started it.
    if (m_playerStarted) {
        MoviePlayerProxy::endMoviePlayer();
        m_playerStarted = false;
    }
    // Cleared only while it is still this scene, since another one may have registered itself in
    // the meantime.
    if (MoviePlayerProxy::sharedInstance()->getHandler() == this)
        MoviePlayerProxy::sharedInstance()->setHandler(nullptr);
    engine::Scene::onExit();
}

void DesktopTestScene::report(const std::string& text, const char* tag) {
    // The text is passed as an argument and not as the format, so a percent sign in it does no
    // harm.
    engine::logPrint(engine::LogPriority::Info, kTag, "%s", text.c_str());
    // The label is made late in init(), so a report before that is only logged.
    if (m_status) {
        m_status->setString(text);
        if (tag)
            m_status->addTagStr(tag);
    }
}

void DesktopTestScene::onClickDialog() {
    ZelGameMsgBox::show(this, kDialogId, "Hello", "This dialog is drawn by the host.", "OK",
                        "Cancel", nullptr);
    ZelGameWebLog::log("test_dialog", "scene", "DesktopTestScene", nullptr);
    // The sound starts when the dialog is asked for, not when it is answered; the answer arrives
    // in onZelGameMsgBoxResult().
    const unsigned id = engine::AudioEngine::getInstance().playEffect(resolved(kSoundFile));
    report("dialog shown, sound " + std::to_string(id), nullptr);
}

void DesktopTestScene::onClickVideo() {
    // Set before the player starts, because a report that finds no handler is lost.
    MoviePlayerProxy::sharedInstance()->setHandler(this);
    // A second click keeps the running player and just loads the movie into it again.
    if (!m_playerStarted) {
        MoviePlayerProxy::startMoviePlayer();
        m_playerStarted = true;
    }
    MoviePlayerProxy::setViewMode(5);
    m_playingInfos = 0;
    // The temporary string lives until the end of this statement, so the pointer is good for the
    // duration of the call.
    MoviePlayerProxy::loadMovie(resolved(kVideoFile).c_str());
    // Asked for right after the load, without waiting for onMoviePlayerPrepared().
    MoviePlayerProxy::play();
    report("video loading", nullptr);
}

void DesktopTestScene::onMoviePlayerPrepared(bool prepared, int position, int duration) {
    // With position 0 and duration 5000 the label reads "video prepared yes 0/5000 ms".
    report("video prepared " + std::string(prepared ? "yes" : "no") + " " +
               std::to_string(position) + "/" + std::to_string(duration) + " ms",
           "videoPrepared");
}

void DesktopTestScene::onMoviePlayerPlayingInfo(bool playing, int position, int duration) {
    // Counts reports with playing false as well; onClickVideo() starts the count again at 0.
    ++m_playingInfos;
    engine::logPrint(engine::LogPriority::Debug, kTag, "video playing info %d %d/%d ms",
                     playing ? 1 : 0, position, duration);
    // The label gets only the tag and keeps its text, so repeated reports do not overwrite the
    // last message.
    if (playing && m_status)
        m_status->addTagStr("videoPlaying");
}

void DesktopTestScene::onMoviePlayerComplete() {
    report("video complete after " + std::to_string(m_playingInfos) + " playing reports",
           "videoComplete");
    HostClientProxy::sendMessageToHost("toast", "The video has ended");
}

void DesktopTestScene::onMoviePlayerError() {
    // The player stays started after an error, so the next click loads into the same one and
    // onExit() still ends it.
    report("video error", "videoError");
}

void DesktopTestScene::onScreenShotReceived(const unsigned char* bytes, int length) {
    (void)bytes;
    // Only the length is used; the picture is neither kept nor decoded.
    report("video still received, " + std::to_string(length) + " bytes", nullptr);
}

void DesktopTestScene::onZelGameMsgBoxResult(int dialogId, int button) {
    // The id is the one given to ZelGameMsgBox::show(), so the text tells which dialog was
    // answered.
    report("dialog " + std::to_string(dialogId) + " answered with button " + std::to_string(button),
           "dialogAnswered");
}

} // namespace desktop
