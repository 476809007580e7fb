// CameraCaptureScene: the photo screen of the camera game.
//
// The host's live camera picture fills a square on the left (the scene leaves it transparent
// and tells the host its place through initCamera); black bars cover the rest, the right-hand
// one under the menu bar and the capture menu (close, capture, switch face, scale up, scale
// down). The chosen character stands in the square's bottom-right corner under a 3-second
// guide; the child drags it (its centre never leaves the square) and sizes it in 0.05 steps
// within 0.5-1.5.
//
// A capture: the screen flashes white on the host's state 5 and the loading popup shows after
// 0.7 s; the photo freezes in the square (its centred square when it is not square); a
// 512 x 512 thumbnail is written (a failure is only logged: nothing reads it back); the camera
// stops; the storage permission is asked; the photo and the character are merged exactly as
// they appeared (at the photo's resolution, at most 2048 px a side, smaller when so large a
// picture cannot be made) and written as a JPEG of its own name into the album folder (the
// writable directory, then the localised "app_title" as a safe folder name); the host is
// asked to put it into the photo album and the camera starts again for the next photo. The
// album's answer shows a toast (saved) or a message and the way back to the camera album
// (failed); the scene's own failures (no photo, nothing writable, storage denied) end the same
// way.
//
// While a capture is processed (isBusy) the close button, the back key and a second capture
// do nothing; a host that never answers a capture counts as a failure after kCaptureTimeout,
// so the child can always leave. Each capture has its own stage and workers: a late answer or
// a worker's completion that belongs to an earlier capture never changes the current one, and
// the album's answer for a photo never touches the capture that follows it.
//
// The pixels never touch the render thread: workers (framework/LumoWorker.h), polled once per
// frame, decode the photo and make its frozen preview's copy and the thumbnail, then merge the
// photo with the character and write it (camera/detail/PhotoComposer.h); the render thread
// only uploads the preview's copy, a picture of the preview's size, a strip a frame.
// Everything else runs on the render thread.
//
// Process-wide: saveRequestCount (the storage request's flag is set from the third request of
// the process on) and deniedMessageCount (the storage-denied message shows twice per process
// at most). Render thread only.
#pragma once

#include "camera/detail/PhotoComposer.h"
#include "camera/detail/StripUpload.h"
#include "engine/base/RefPtr.h"
#include "engine/permission/Permission.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoImageWriter.h"
#include "framework/LumoScene.h"
#include "framework/LumoWorker.h"
#include "host/CameraProxy.h"

#include <memory>
#include <optional>
#include <string>

class CameraCaptureScene : public LumoScene,
                           public CameraProxyHandler,
                           public engine::RequestPermissionHandler {
public:
    static constexpr int kStoragePermissionCode = 22136;
    static constexpr float kScaleStep = 0.05f;
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.5f;
    static constexpr float kGuideSeconds = 3.0f;
    static constexpr float kLoadingDelay = 0.7f;
    // How long the host may take to answer a capture before it counts as failed.
    static constexpr float kCaptureTimeout = 10.0f;
    static constexpr int kThumbnailSide = 512;
    // The frozen preview's copy goes up in this many frames.
    static constexpr int kPreviewStrips = 4;

    static constexpr const char* kMenuBarFile = "camera/camera_menu_bar.ccbi";
    static constexpr const char* kCaptureMenuFile = "camera/camera_capture_menu.ccbi";
    static constexpr const char* kCharacterFormat =
        "camera/img_charactor/original/charactor_%d.png";
    static constexpr const char* kGuideFile = "camera/img/camera_guide.png";
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";

    // Where a capture is.
    enum class Stage {
        Idle,            // live preview
        WaitingForPhoto, // capture sent, the host's answer not yet in
        LoadingPhoto,    // a worker decodes the photo, makes its preview and the thumbnail
        ShowingPhoto,    // the preview's copy goes up into a texture, a strip a frame
        AskingStorage,   // the photo is frozen in the square; the storage permission is asked
        WritingMerged,   // a worker merges the photo with the character and writes it
    };

    static int saveRequestCount;
    static int deniedMessageCount;

    // A new autoreleased scene of character `character` (1-based), or nullptr.
    static CameraCaptureScene* create(int character);
    virtual bool initWithIndex(int character);

    // --- buttons -------------------------------------------------------------------------
    void onClickCloseBtn(engine::Ref* sender);
    void onClickCaptureBtn(engine::Ref* sender);
    void onClickChangeFaceBtn(engine::Ref* sender);
    void onClickScaleUpBtn(engine::Ref* sender);
    void onClickScaleDownBtn(engine::Ref* sender);

    // --- the camera and the host's reports -----------------------------------------------
    // Live preview again: capture menu shown, frozen photo removed, the scene the camera's
    // handler, initCamera over the square, startCamera, "camera_start".
    void startCamera();
    void onCameraProxyState(int state) override;
    void onCameraProxyCaptureComplete(const char* text, bool success,
                                      const char* photoPath) override;
    // The host's album answer: the result table (toast, or message and back to the album).
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override;
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool secondFlag) override;

    // --- the character -------------------------------------------------------------------
    // The point lies on the character's rectangle (centred on it, sized by its scale).
    bool checkCharacterTouch(const engine::Vec2& point) const;
    // Moves by the point's offset from the last touch, the centre kept in the bounds.
    void moveCharacter(const engine::Vec2& point);
    void hideCharacterGuide();

    bool isBusy() const { return m_stage != Stage::Idle; }
    Stage getStage() const { return m_stage; }
    int getCharacterNumber() const { return m_characterNumber; }
    float getCharacterScale() const { return m_characterScale; }
    bool isCaptureLocked() const { return m_captureLocked; }
    bool getCameraFacing() const { return m_cameraFacing; }
    engine::Node* getPreviewFrame() const { return m_previewFrame.get(); }
    engine::Sprite* getCharacter() const { return m_character.get(); }
    engine::Sprite* getGuide() const { return m_guide.get(); }
    engine::Node* getCaptureMenu() const { return m_captureMenu.get(); }
    engine::LayerColor* getFlashLayer() const { return m_flashLayer.get(); }
    engine::LayerColor* getLeftBar() const { return m_leftBar.get(); }
    engine::LayerColor* getRightBar() const { return m_rightBar.get(); }
    engine::Vec2 getBoundsMin() const { return m_boundsMin; }
    engine::Vec2 getBoundsMax() const { return m_boundsMax; }
    // The merged photo of the last capture that was written ("" before the first).
    const std::string& getMergedPath() const { return m_mergedPath; }

    // How merged pictures get their memory (the device's limits); tests replace it. It runs on
    // the merging worker.
    void setCanvasMaker(camera_detail::CanvasMaker maker) { m_canvasMaker = std::move(maker); }

    // --- scene hooks ---------------------------------------------------------------------
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;

protected:
    CameraCaptureScene() = default;
    ~CameraCaptureScene() override;

private:
    void placeNodes();
    void hideGuideAtNextFrame();
    void setCharacterScale(float scale);
    void onShowWaitLoading();
    void onCaptureTimeout();
    void onLoadOriginalImageComplete(camera_detail::CapturedPhoto captured);
    void showFrozenPhoto(engine::Texture2D* preview);
    void onSaveThumbnailPicComplete(bool written);
    void askForStorage();
    void writeMergedPhoto();
    void onSaveMergedPicComplete(const LumoImageWriter::Outcome& outcome);
    // Once per frame while a worker runs: its poll.
    void onCheckSaveAsync(float dt);
    // The scene's own failure (1 or 2) of the capture in progress: the capture's state is
    // released, then the result table runs.
    void finishCapture(int result);
    void releaseCapture();
    void showAlbumResult(int result);
    void showSaveFailedMessage();

    int m_characterNumber = 0;
    engine::Size m_windowSize;
    engine::RefPtr<engine::Node> m_captureMenu;
    engine::RefPtr<engine::Node> m_menuBar;
    engine::RefPtr<engine::LayerColor> m_flashLayer;
    engine::RefPtr<engine::Node> m_previewFrame;
    engine::RefPtr<engine::Sprite> m_character;
    engine::RefPtr<engine::Sprite> m_guide;
    engine::RefPtr<engine::LayerColor> m_leftBar;
    engine::RefPtr<engine::LayerColor> m_rightBar;
    engine::Vec2 m_lastTouch;
    bool m_dragging = false;
    bool m_captureLocked = false;
    bool m_cameraFacing = true;
    float m_characterScale = 1.0f;
    engine::Vec2 m_boundsMin;
    engine::Vec2 m_boundsMax;
    bool m_leaving = false;

    // The capture in progress.
    Stage m_stage = Stage::Idle;
    std::string m_photoPath;
    std::optional<camera_detail::SquarePhoto> m_photo; // decoded, until it goes to the merge
    engine::RefPtr<engine::Sprite> m_previewPhoto;     // the frozen photo in the square
    camera_detail::StripUpload m_previewUpload;        // its copy going up
    bool m_thumbnailWritten = false;
    std::string m_mergedPath;
    // The workers of the capture; one that is reset while it runs is detached and finishes on
    // its own.
    std::unique_ptr<LumoWorker<camera_detail::CapturedPhoto>> m_photoJob;
    std::unique_ptr<LumoImageWriter> m_writer; // the merged photo being made and written

    std::string m_characterFile; // the character picture's full path ("" when there is none)
    camera_detail::CanvasMaker m_canvasMaker = camera_detail::makeCanvas;
};
