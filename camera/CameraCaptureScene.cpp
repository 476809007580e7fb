// CameraCaptureScene: set-up, the character and its guide, the buttons, the live camera and
// the stage hooks. The capture sequence is in CameraCaptureSceneSave.cpp.
#include "camera/CameraCaptureScene.h"

#include "camera/CameraAlbumScene.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameWebLog.h"
#include "scenes/LocalUtil.h"

#include <algorithm>
#include <cstdio>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kTag = "CameraCaptureScene";
constexpr float kAlbumFade = 0.3f;
constexpr const char* kGuideTimer = "hideCharacterGuide";

// A layer ignores its anchor point by default and would sit by its lower-left corner. Turning that
// off lets placeNodes give each bar by its centre.
engine::LayerColor* blackBar(float width, float height, Vec2 centre) {
    engine::LayerColor* bar =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, width, height);
    bar->ignoreAnchorPointForPosition(false);
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(centre);
    return bar;
}

} // namespace

int CameraCaptureScene::saveRequestCount = 0;
int CameraCaptureScene::deniedMessageCount = 0;

CameraCaptureScene* CameraCaptureScene::create(int character) {
    auto* scene = new CameraCaptureScene();
    return engine::finishCreate(scene, scene->initWithIndex(character));
}

CameraCaptureScene::~CameraCaptureScene() {
    // Clears the handler only while it is still this scene, so another scene that has registered
    // itself in the meantime keeps receiving the host's reports.
    if (CameraProxy::sharedInstance()->getHandler() == this)
        CameraProxy::sharedInstance()->setHandler(nullptr);
}

bool CameraCaptureScene::initWithIndex(int character) {
    if (!LumoScene::init())
        return false;
    m_characterNumber = character;
    m_windowSize = getContentSize();

    m_previewFrame = Node::create();
    m_previewFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The preview is a square whose side is the full window height. placeNodes gives it its
    // position once the menu width is known.
    m_previewFrame->setContentSize(Size(m_windowSize.height, m_windowSize.height));

    char file[80];
    // The format's fixed text takes 44 characters and an int at most 11, so the path always fits
    // in the 80 bytes.
    std::snprintf(file, sizeof(file), kCharacterFormat, character);
    m_character = engine::Sprite::create(file);
    if (m_character) {
        m_characterFile = engine::FileUtils::getInstance().fullPathForFilename(file);
    } else {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no character %s", file);
        // An empty sprite stands in for a missing picture because the layout, touch and scale code
        // uses m_character without a null check. m_characterFile then stays empty. The guide below
        // gets the same treatment.
        m_character = engine::Sprite::create();
    }
    m_guide = engine::Sprite::create(kGuideFile);
    if (!m_guide) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no guide %s", kGuideFile);
        m_guide = engine::Sprite::create();
    }
    m_character->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_guide->setAnchorPoint(Vec2(0.5f, 0.5f));

    m_menuBar = LumoUtil::loadLayout(kMenuBarFile, this);
    m_captureMenu = LumoUtil::loadLayout(kCaptureMenuFile, this);
    for (Node* menu : {m_menuBar.get(), m_captureMenu.get()})
        if (menu) {
            menu->setPosition(Vec2(m_windowSize.width - menu->getContentSize().width / 2,
                                   m_windowSize.height / 2));
            menu->setVisible(true);
        }
    if (!m_captureMenu)
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s", kCaptureMenuFile);
    // Must come after the layouts are loaded, since the capture menu's width decides the geometry,
    // and before the addChild loop, since it creates the two bars.
    placeNodes();

    m_flashLayer = engine::LayerColor::create(engine::Color4B{255, 255, 255, 0});
    // Siblings are drawn in the order they are added: the bars cover any part of the character
    // that sticks out of the square, the menus lie over the bars, and the flash layer, transparent
    // for now, lies over everything.
    for (Node* node : {m_previewFrame.get(), static_cast<Node*>(m_character.get()),
                       static_cast<Node*>(m_guide.get()), static_cast<Node*>(m_leftBar.get()),
                       static_cast<Node*>(m_rightBar.get()), m_menuBar.get(), m_captureMenu.get(),
                       static_cast<Node*>(m_flashLayer.get())})
        if (node)
            addChild(node);
    scheduleOnce([this](float) { hideCharacterGuide(); }, kGuideTimer, kGuideSeconds);
    return true;
}

// The square between the two bars, the character in its bottom-right corner, the bounds.
void CameraCaptureScene::placeNodes() {
    const float w = m_windowSize.width;
    const float h = m_windowSize.height;
    const float m = m_captureMenu ? m_captureMenu->getContentSize().width : 0;
    // What the square and the menu leave free is split evenly, and the right bar also takes the
    // menu's width. For a 1280 x 720 window and a 160 wide menu, s is 200: the left bar covers 0
    // to 200, the square 200 to 920 and the right bar 920 to 1280. Without a capture menu m is 0
    // and both bars are equally wide.
    const float s = (w - h - m) / 2;
    m_leftBar = blackBar(s, h, Vec2(s / 2, h / 2));
    m_rightBar = blackBar(s + m, h, Vec2(w - (s + m) / 2, h / 2));
    m_previewFrame->setPosition(Vec2((w - m) / 2, h / 2));

    const float rightBarLeft = w - (s + m);
    const Size character = m_character->getContentSize();
    // The position is the character's centre, so half its size is taken off the corner. A 200 x
    // 300 picture beside a bar starting at 920 stands at (820, 150). The unscaled size is right
    // because the scale is set to 1 here.
    m_character->setPosition(Vec2(rightBarLeft - character.width / 2, character.height / 2));
    m_characterScale = 1.0f;
    m_character->setScale(1.0f);
    m_guide->setPosition(m_character->getPosition());
    const float guideWidth = m_guide->getContentSize().width;
    m_guide->setScale(guideWidth > 0 ? character.width / guideWidth : 1.0f);

    m_dragging = false;
    // These limits apply to the character's centre, not its edges, so up to half of it may slide
    // under a bar or past the window edge.
    m_boundsMin = Vec2(s, 0);
    m_boundsMax = Vec2(rightBarLeft, h);
}

// --- the character -------------------------------------------------------------------------

void CameraCaptureScene::hideCharacterGuide() {
    if (m_guide->isVisible())
        m_guide->setVisible(false);
    // Drops the pending timer, so a guide hidden early is not visited again when the three seconds
    // are over.
    unschedule(kGuideTimer);
}

void CameraCaptureScene::hideGuideAtNextFrame() {
    if (!m_guide->isVisible())
        return;
    // The three-second timer uses the same key, so it is cancelled before the zero-delay one takes
    // its place.
    unschedule(kGuideTimer);
    scheduleOnce([this](float) { hideCharacterGuide(); }, kGuideTimer, 0);
}

// Works from the centre because the sprite's anchor is its middle. A 200 x 300 picture at scale
// 0.5 is hit within 50 points sideways and 75 up or down, edges included.
bool CameraCaptureScene::checkCharacterTouch(const Vec2& point) const {
    const Size size = m_character->getContentSize();
    const float width = size.width * m_characterScale;
    const float height = size.height * m_characterScale;
    const Vec2 centre = m_character->getPosition();
    return point.x >= centre.x - width / 2 && point.x <= centre.x + width / 2 &&
           point.y >= centre.y - height / 2 && point.y <= centre.y + height / 2;
}

void CameraCaptureScene::moveCharacter(const Vec2& point) {
    const Vec2 from = m_character->getPosition();
    const Vec2 to(std::clamp(from.x + point.x - m_lastTouch.x, m_boundsMin.x, m_boundsMax.x),
                  std::clamp(from.y + point.y - m_lastTouch.y, m_boundsMin.y, m_boundsMax.y));
    m_character->setPosition(to);
    // The finger's real position is kept even when the move was cut short. With the limit at 920,
    // a centre at 900 and a finger going from 880 to 950, the character stops at 920; when the
    // finger returns to 940, it moves back to 910 at once.
    m_lastTouch = point;
}

bool CameraCaptureScene::onTouchBegan(engine::Touch* touch) {
    // While a capture holds the lock no new drag can begin; startCamera releases it.
    if (m_captureLocked)
        return false;
    const Vec2 point = touch->getLocation();
    if (!checkCharacterTouch(point)) {
        m_dragging = false;
        return false;
    }
    hideGuideAtNextFrame();
    m_dragging = true;
    m_lastTouch = point;
    return true;
}

void CameraCaptureScene::onTouchMoved(engine::Touch* touch) {
    if (m_dragging)
        moveCharacter(touch->getLocation());
}

void CameraCaptureScene::onTouchEnded(engine::Touch*) {
    m_dragging = false;
}

void CameraCaptureScene::onTouchCancelled(engine::Touch*) {
    m_dragging = false;
}

void CameraCaptureScene::onClickEvent(Node*, LumoCommand*, engine::Touch*) {}

// --- buttons -------------------------------------------------------------------------------

void CameraCaptureScene::setCharacterScale(float scale) {
    m_characterScale = scale;
    m_character->setScale(scale);
    hideGuideAtNextFrame();
}

void CameraCaptureScene::onClickScaleUpBtn(engine::Ref*) {
    const float scale = m_characterScale + kScaleStep;
    // Going past the limit gives exactly the limit, so rounding errors from repeated steps cannot
    // push the scale beyond it: 1.48 plus 0.05 becomes 1.5, not 1.53.
    setCharacterScale(scale >= kMaxScale ? kMaxScale : scale);
    ZelGameWebLog::log("camera_btn_scale_up", nullptr);
}

void CameraCaptureScene::onClickScaleDownBtn(engine::Ref*) {
    const float scale = m_characterScale - kScaleStep;
    setCharacterScale(scale <= kMinScale ? kMinScale : scale);
    ZelGameWebLog::log("camera_btn_scale_down", nullptr);
}

void CameraCaptureScene::onClickChangeFaceBtn(engine::Ref*) {
    // The choice is kept in the member as well as sent to the host, because startCamera passes it
    // on again each time the camera is restarted.
    m_cameraFacing = !m_cameraFacing;
    LumoSoundManager::playEffect(kButtonSound);
    CameraProxy::switchFace();
    ZelGameWebLog::log("camera_btn_switch_face", nullptr);
}

void CameraCaptureScene::onClickCloseBtn(engine::Ref*) {
    if (isBusy() || m_leaving)
        return;
    LumoSoundManager::playEffect(kButtonSound);
    if (CameraAlbumScene* album = CameraAlbumScene::create()) {
        // Set only once the album exists, so a failed create leaves the button usable. After that,
        // further taps or back keys during the fade cannot replace the scene twice.
        m_leaving = true;
        LocalUtil::replaceSceneByDefaultTransition(kAlbumFade, album);
    }
}

void CameraCaptureScene::onBackClicked() {
    // The sender may be null because onClickCloseBtn never uses it; its busy and leaving checks
    // therefore hold for the back key too.
    if (isRunning())
        onClickCloseBtn(nullptr);
}

engine::MenuHandler CameraCaptureScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    using Handler = void (CameraCaptureScene::*)(engine::Ref*);
    static const std::pair<const char*, Handler> kSelectors[] = {
        {"onClickCloseBtn", &CameraCaptureScene::onClickCloseBtn},
        {"onClickCaptureBtn", &CameraCaptureScene::onClickCaptureBtn},
        {"onClickChangeFaceBtn", &CameraCaptureScene::onClickChangeFaceBtn},
        {"onClickScaleUpBtn", &CameraCaptureScene::onClickScaleUpBtn},
        {"onClickScaleDownBtn", &CameraCaptureScene::onClickScaleDownBtn},
    };
    for (const auto& [selector, handler] : kSelectors)
        if (name == selector)
            return [this, handler = handler](engine::Ref* sender) { (this->*handler)(sender); };
    // An unknown name yields an empty handler, which the caller can test for.
    return engine::MenuHandler();
}

// --- the camera ----------------------------------------------------------------------------

void CameraCaptureScene::startCamera() {
    m_captureLocked = false;
    if (m_captureMenu)
        m_captureMenu->setVisible(true);
    m_previewFrame->removeAllChildren();
    // The frozen photo is held both as a child of the frame and by this pointer; both must let go
    // before its sprite can be freed.
    m_previewPhoto.reset();
    // Registered before the camera is set up, so reports sent during start-up already reach this
    // scene.
    CameraProxy::sharedInstance()->setHandler(this);
    CameraProxyInitParam param;
    // The host receives the square as fractions of the window, not points. With a 200 wide left
    // bar in a 1280 x 720 window, x is 0.15625 and width 0.5625, at full height.
    param.x = m_leftBar->getContentSize().width / m_windowSize.width;
    param.y = 0;
    param.width = m_windowSize.height / m_windowSize.width;
    param.height = 1;
    param.facing = m_cameraFacing;
    CameraProxy::initCamera(param);
    CameraProxy::startCamera();
    ZelGameWebLog::log("camera_start", nullptr);
}

// --- stage ---------------------------------------------------------------------------------

void CameraCaptureScene::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    LumoSoundManager::preloadEffect(kButtonSound);
    // The camera starts only once the transition into the scene is over, not in initWithIndex.
    startCamera();
}

void CameraCaptureScene::onExit() {
    LumoScene::onExit();
    // The handler is removed before the camera is ended, so reports caused by the shutdown do not
    // come back to a scene that is leaving.
    CameraProxy::sharedInstance()->setHandler(nullptr);
    CameraProxy::endCamera();
    engine::forgetPermissionHandler(this);
    // A worker still writing is detached: it owns what it writes.
    releaseCapture();
}
