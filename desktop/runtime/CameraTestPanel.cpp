/*
 * Turns six buttons into calls on the camera bridge and the permission service, and turns the
 * answers into text and tags for the reporter. Presses go out through CameraProxy or ask();
 * answers come in through the handler overrides, so code that expects one from the camera
 * registers the panel as the proxy's handler first. The path of a successful capture is kept and
 * becomes the source of the next album request. onExit gives the handler up again.
 */
#include "desktop/runtime/CameraTestPanel.h"

#include "desktop/runtime/DesktopTestApp.h"
#include "engine/base/Create.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"

namespace desktop {

CameraTestPanel* CameraTestPanel::create(Reporter reporter) {
    auto* panel = new CameraTestPanel(std::move(reporter));
    return engine::finishCreate(panel, panel->init());
}

bool CameraTestPanel::init() {
    if (!engine::Node::init())
        return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The two arrays are matched by index, so an entry added or moved in one needs the same change
    // in the other.
    const std::pair<const char*, const char*> buttons[] = {
        {"Ask cam", "onClickAskCamera"}, {"Ask disk", "onClickAskStorage"},
        {"Shoot", "onClickCapture"},     {"Face", "onClickSwitchFace"},
        {"Stop", "onClickEndCamera"},    {"Album", "onClickAlbum"},
    };
    const std::function<void()> actions[] = {
        [this] { onClickAskCamera(); }, [this] { onClickAskStorage(); },
        [this] { onClickCapture(); },   [this] { onClickSwitchFace(); },
        [this] { onClickEndCamera(); }, [this] { onClickAlbum(); },
    };
    engine::Menu* menu = engine::Menu::create({});
    // A row across the lower part of the screen, right of the preview; the menu's origin is
    // the window's centre.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        // Each callback holds its own copy of the action, because the array is gone once init
        // returns.
        engine::MenuItem* item =
            testSceneButton(buttons[i].first, buttons[i].second, {70, 90, 160, 255}, {150, 60}, 24,
                            [action = actions[i]](engine::Ref*) { action(); });
        // Successive items go 75 units lower: with a height of 640 they stand at 224, 149, 74, -1,
        // -76 and -151.
        item->setPosition(win.width * 0.5f - 120, win.height * 0.35f - 75.0f * float(i));
        menu->addChild(item);
    }
    addChild(menu);
    return true;
}

void CameraTestPanel::onExit() {
    // Handler and camera are released only while this panel still holds the handler, so one that
    // has taken over keeps its running camera.
    if (CameraProxy::sharedInstance()->getHandler() == this) {
        CameraProxy::sharedInstance()->setHandler(nullptr);
        CameraProxy::endCamera();
    }
    engine::Node::onExit();
}

void CameraTestPanel::ask(int code, int kind, int& count) {
    engine::RequestPermissionInfo info;
    info.requestCode = code;
    info.permissionKind = kind;
    // Read before the increment below: counts 0 and 1 give false, 2 gives true.
    info.flag = count > 1;
    info.handler = this;
    ++count;
    engine::requestPermission(info);
}

void CameraTestPanel::onClickAskCamera() {
    ask(kCameraRequest, engine::PermissionKindCamera, m_cameraRequests);
}

void CameraTestPanel::onClickAskStorage() {
    ask(kStorageRequest, engine::PermissionKindWriteStorage, m_storageRequests);
}

void CameraTestPanel::onRequestPermissionResult(const engine::RequestPermissionInfo& info,
                                                bool granted, bool secondFlag) {
    (void)secondFlag;
    // One counter serves both kinds of request, so a storage answer after a first camera answer is
    // tagged permission2; the request code is only in the text.
    const std::string n = std::to_string(++m_answers);
    m_reporter("permission " + std::to_string(info.requestCode) +
                   (granted ? " granted" : " denied"),
               "permission" + n + (granted ? "Granted" : "Denied"));
    if (granted && info.requestCode == kCameraRequest) {
        CameraProxy::sharedInstance()->setHandler(this);
        CameraProxy::initCamera({kPreview[0], kPreview[1], kPreview[2], kPreview[3], true});
        CameraProxy::startCamera();
    }
}

void CameraTestPanel::onClickCapture() {
    CameraProxy::sharedInstance()->setHandler(this);
    CameraProxy::capture(nullptr);
}

void CameraTestPanel::onClickSwitchFace() {
    CameraProxy::switchFace();
}

void CameraTestPanel::onClickEndCamera() {
    CameraProxy::endCamera();
}

std::string CameraTestPanel::albumSource() const {
    if (!m_lastPhoto.empty())
        return m_lastPhoto;
    // The cast gives null for another kind of application, and the search then goes on to the
    // resource.
    if (auto* app = dynamic_cast<DesktopTestApp*>(engine::Application::sharedApplication())) {
        const char* source = app->getKey2Str("test_album_source", nullptr);
        if (source && *source)
            return source;
    }
    const engine::FileLookup found =
        engine::FileUtils::getInstance().lookup("testscene/album_picture.png");
    return found.found() ? found.fullPath : std::string();
}

void CameraTestPanel::onClickAlbum() {
    CameraProxy::sharedInstance()->setHandler(this);
    // Noted before the request, so that an answer given during the call counts 0 frames.
    m_albumAskedAtFrame = engine::Director::getInstance()->getTotalFrames();
    // The temporary string lives until the call returns, so the pointer is valid just that long.
    CameraProxy::registerToPhotoAlbum(albumSource().c_str(), kAlbumName);
}

void CameraTestPanel::onCameraProxyState(int state) {
    m_reporter("camera state " + std::to_string(state),
               state == kCameraProxyStateCapturing ? "cameraState5" : "");
}

void CameraTestPanel::onCameraProxyCaptureComplete(const char* text, bool success,
                                                   const char* photoPath) {
    (void)text;
    const std::string n = std::to_string(++m_captures);
    // A failed capture leaves the earlier photo in place as the album's source.
    if (success && photoPath)
        m_lastPhoto = photoPath;
    m_reporter("capture " + n + (success ? " done: " + m_lastPhoto : std::string(" failed")),
               "capture" + n + (success ? "Done" : "Failed"));
}

void CameraTestPanel::onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) {
    const unsigned long frames =
        engine::Director::getInstance()->getTotalFrames() - m_albumAskedAtFrame;
    const std::string n = std::to_string(++m_albumAnswers);
    m_reporter("album " + n + " result " + std::to_string(result) + " after " +
                   std::to_string(frames) + " frames for " + (path ? path : "(null)"),
               "album" + n + "Result" + std::to_string(result));
}

} // namespace desktop
