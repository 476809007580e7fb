// CameraTestPanel: the desktop test scene's row of camera, photo-album and permission buttons,
// so that a headless script drives the host's camera and album through the real bridge. Each
// item's selector:
//   onClickAskCamera   asks for the camera (request code kCameraRequest, kind camera); when
//                      granted, places the preview in kPreview and starts it
//   onClickAskStorage  asks to write to storage (kStorageRequest, kind write storage)
//   onClickCapture     takes a picture (a null path)
//   onClickSwitchFace  switches the camera
//   onClickEndCamera   stops the camera
//   onClickAlbum       registers the last photo taken in the album "Playroom Test" (before any
//                      photo: the environment member "test_album_source", else the resource
//                      "testscene/album_picture.png")
// Requests pass the flag false for the panel's first two requests of each kind, true after.
// Each report is handed to the scene's reporter with a string tag a script can wait for:
// "permission<N>Granted" / "permission<N>Denied" (N counts requests from 1), "cameraState5",
// "capture<N>Done" / "capture<N>Failed", "album<N>Result<R>"; the album's report also says
// after how many frames it came. Render thread.
#pragma once

#include "engine/permission/Permission.h"
#include "engine/scene/Node.h"
#include "host/CameraProxy.h"

#include <functional>
#include <string>

namespace desktop {

class CameraTestPanel : public engine::Node,
                        public CameraProxyHandler,
                        public engine::RequestPermissionHandler {
public:
    static constexpr int kCameraRequest = 4660;
    static constexpr int kStorageRequest = 22136;
    static constexpr const char* kAlbumName = "Playroom Test";
    // The preview: x, y, width, height as fractions of the screen.
    static constexpr float kPreview[4] = {0.23f, 0.38f, 0.22f, 0.28f};

    using Reporter = std::function<void(const std::string& text, const std::string& tag)>;

    static CameraTestPanel* create(Reporter reporter);
    bool init() override;
    void onExit() override;

    void onClickAskCamera();
    void onClickAskStorage();
    void onClickCapture();
    void onClickSwitchFace();
    void onClickEndCamera();
    void onClickAlbum();

    void onCameraProxyState(int state) override;
    void onCameraProxyCaptureComplete(const char* text, bool success,
                                      const char* photoPath) override;
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override;
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool secondFlag) override;

private:
    explicit CameraTestPanel(Reporter reporter) : m_reporter(std::move(reporter)) {}
    void ask(int code, int kind, int& count);
    std::string albumSource() const;

    Reporter m_reporter;
    std::string m_lastPhoto;
    int m_cameraRequests = 0;
    int m_storageRequests = 0;
    int m_answers = 0;
    int m_captures = 0;
    int m_albumAnswers = 0;
    unsigned long m_albumAskedAtFrame = 0;
};

} // namespace desktop
