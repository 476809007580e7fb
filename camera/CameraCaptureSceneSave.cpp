// CameraCaptureScene: the capture sequence - capture, flash, the frozen photo, the thumbnail,
// the storage permission, the merged photo, the album registration and the result table.
#include "camera/CameraAlbumScene.h"
#include "camera/CameraCaptureScene.h"
#include "camera/detail/CameraText.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "framework/LumoPhotoFolder.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "scenes/LocalUtil.h"

#include <cmath>

using engine::Vec2;

namespace {

constexpr const char* kTag = "CameraCaptureScene";
constexpr const char* kTimeoutTimer = "captureTimeout";
// One timer name serves three stages in turn: the photo worker, the preview upload and the merged
// write. onCheckSaveAsync() looks at m_stage to know which of them to poll, so two of these waits
// can't overlap.
constexpr const char* kSavePoll = "onCheckSaveAsync";
constexpr float kToastSeconds = 2.0f;

} // namespace

void CameraCaptureScene::onClickCaptureBtn(engine::Ref*) {
    m_captureLocked = true;
    if (isBusy() || m_leaving)
        return;
    // The stage changes before the host is asked, so an answer that came during the call itself
    // would still find a capture waiting for it.
    m_stage = Stage::WaitingForPhoto;
    CameraProxy::capture(nullptr);
    scheduleOnce([this](float) { onCaptureTimeout(); }, kTimeoutTimer, kCaptureTimeout);
}

void CameraCaptureScene::onCaptureTimeout() {
    // The timer only counts while the photo is still awaited. Once an answer has moved the stage
    // on, a late firing must not fail a capture that is going well.
    if (m_stage != Stage::WaitingForPhoto)
        return;
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "the camera did not answer the capture within %.0f s: it counts as failed",
                     static_cast<double>(kCaptureTimeout));
    if (m_captureMenu)
        m_captureMenu->setVisible(false);
    // This returns the stage to Idle, so a host answer that comes after the timeout is dropped by
    // onCameraProxyCaptureComplete().
    finishCapture(CameraProxyAlbumFailed);
}

void CameraCaptureScene::onCameraProxyState(int state) {
    if (state != kCameraProxyStateCapturing)
        return;
    // The flash lasts 0.7 s in all: 0.25 s up to full opacity, 0.15 s held, 0.3 s back to clear.
    m_flashLayer->runAction(engine::Sequence::create({engine::FadeTo::create(0.25f, 255),
                                                      engine::DelayTime::create(0.15f),
                                                      engine::FadeTo::create(0.3f, 0)}));
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kLoadingDelay),
                                  engine::CallFunc::create([this] { onShowWaitLoading(); })}));
}

void CameraCaptureScene::onShowWaitLoading() {
    // Asked when the delay has passed, not when it was set: a capture that ended in the meantime
    // must not raise a loading display that nothing would then hide.
    if (isBusy())
        LocalUtil::showLoading();
}

void CameraCaptureScene::onCameraProxyCaptureComplete(const char*, bool success,
                                                      const char* photoPath) {
    // This drops an answer that comes after the timeout as well as a second answer for the same
    // photo, which would otherwise start another worker over the first.
    if (m_stage != Stage::WaitingForPhoto) {
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "a capture answer that no capture waits for: dropped");
        return;
    }
    unschedule(kTimeoutTimer);
    if (m_captureMenu)
        m_captureMenu->setVisible(false);
    // A reported success without a usable path counts as a failure, since the worker would have no
    // file to read.
    if (!success || !photoPath || !*photoPath) {
        ZelGameWebLog::log("camera_btn_capture_fail", nullptr);
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    ZelGameWebLog::log("camera_btn_capture_succ", nullptr);
    m_photoPath = photoPath;
    m_stage = Stage::LoadingPhoto;
    // The preview's copy at the square's size in pixels, so that its upload is all the render
    // thread does with the photo.
    const int previewSide =
        static_cast<int>(std::lround(m_previewFrame->getContentSize().width *
                                     engine::Director::getInstance()->getContentScaleFactor()));
    m_photoJob = std::make_unique<LumoWorker<camera_detail::CapturedPhoto>>();
    // The lambda holds copies of the path, the side and the thumbnail's path and no pointer to the
    // scene. releaseCapture() can therefore drop the job while the worker is still running.
    const bool started =
        m_photoJob->start([path = m_photoPath, previewSide,
                           thumbnail = CameraAlbumScene::getThumbPhotoPath(m_characterNumber)] {
            return camera_detail::prepareCapturedPhoto(path, previewSide, kThumbnailSide,
                                                       thumbnail);
        });
    if (!started) {
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

void CameraCaptureScene::onLoadOriginalImageComplete(camera_detail::CapturedPhoto captured) {
    // An unreadable photo ends the capture here. The preview and the thumbnail are made from the
    // decoded photo, so there is nothing else to go on with.
    if (!captured.photo) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "the photo %s cannot be read",
                         m_photoPath.c_str());
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    // The decoded square stays in memory through the permission question, until writeMergedPhoto()
    // moves it out.
    m_photo = std::move(captured.photo);
    m_thumbnailWritten = captured.thumbnailWritten;
    if (!m_previewUpload.start(std::move(captured.preview), kPreviewStrips)) {
        onSaveThumbnailPicComplete(
            m_thumbnailWritten); // logged: no still picture, the photo goes on
        return;
    }
    // The upload advances only while this stage is set, one step() for each call of the poll
    // timer.
    m_stage = Stage::ShowingPhoto;
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

// The still photo replaces the live picture: its centred square fills the preview square.
void CameraCaptureScene::showFrozenPhoto(engine::Texture2D* preview) {
    m_previewPhoto = engine::Sprite::createWithTexture(preview);
    if (!m_previewPhoto)
        return;
    const engine::Size frame = m_previewFrame->getContentSize();
    m_previewPhoto->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The copy's side was rounded to whole pixels, so its content size may differ slightly from
    // the frame's. Dividing the two widths makes it fill the frame whatever the rounding or the
    // content scale factor.
    m_previewPhoto->setScale(frame.width / m_previewPhoto->getContentSize().width);
    m_previewPhoto->setPosition(Vec2(frame.width / 2, frame.height / 2));
    m_previewFrame->addChild(m_previewPhoto.get());
}

void CameraCaptureScene::onSaveThumbnailPicComplete(bool written) {
    // Nothing reads the thumbnail back: a photo without one is still worth keeping.
    if (!written)
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the thumbnail %s was not written: the photo goes on",
                         CameraAlbumScene::getThumbPhotoPath(m_characterNumber).c_str());
    // On the usual path the still photo already covers the frame when the live camera ends.
    CameraProxy::endCamera();
    askForStorage();
}

void CameraCaptureScene::askForStorage() {
    // Set before the request goes out, because onRequestPermissionResult() ignores an answer in
    // any other stage.
    m_stage = Stage::AskingStorage;
    engine::RequestPermissionInfo request;
    request.requestCode = kStoragePermissionCode;
    request.permissionKind = engine::PermissionKindWriteStorage;
    // Compared before the increment below: a count of 0 or 1 gives false, 2 or more gives true.
    request.flag = saveRequestCount >= 2;
    request.handler = this;
    ++saveRequestCount;
    engine::requestPermission(request);
}

void CameraCaptureScene::onRequestPermissionResult(const engine::RequestPermissionInfo& info,
                                                   bool granted, bool) {
    if (info.requestCode != kStoragePermissionCode) {
        engine::logPrint(engine::LogPriority::Debug, "Classes/CameraCaptureScene",
                         "assertion failed: permission answer for code %d", info.requestCode);
        return;
    }
    // An answer for a capture that has been released meanwhile finds another stage and is ignored;
    // going on would use a photo that is no longer there.
    if (m_stage != Stage::AskingStorage)
        return;
    if (!granted) {
        finishCapture(CameraProxyAlbumAccessDenied);
        return;
    }
    writeMergedPhoto();
}

// Needs m_photo to hold a value, as it is dereferenced without a check.
// onLoadOriginalImageComplete() has stored it before the storage question is asked.
void CameraCaptureScene::writeMergedPhoto() {
    camera_detail::CharacterPlacement placement;
    placement.size = m_character->getContentSize();
    // The character's position is in its parent's space, so it goes through world space into the
    // preview frame's. The merge then needs to know nothing of the node tree.
    placement.centre = m_previewFrame->convertToNodeSpace(
        m_character->getParent()->convertToWorldSpace(m_character->getPosition()));
    // Kept apart from the size, which is the unscaled content size; drawCharacter() multiplies the
    // two.
    placement.scale = m_characterScale;
    placement.previewSide = m_previewFrame->getContentSize().width;
    // The worker owns all it uses: the photo, the character's file and place, the texts of
    // the folder and the name.
    auto photo = std::make_shared<camera_detail::SquarePhoto>(std::move(*m_photo));
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    m_photo.reset();
    // The photo is held by a shared pointer, so copying the lambda doesn't copy the decoded
    // pixels. It is mutable because the character's picture is decoded into its own copy of the
    // placement.
    LumoImageWriter::ImageMaker merge = [photo, placement, file = m_characterFile,
                                         makeCanvas = m_canvasMaker]() mutable {
        // Decoded on the worker, not on this thread. With no file the picture stays empty and
        // drawCharacter() leaves the photo as it is.
        if (!file.empty())
            placement.picture.initWithFile(file);
        return camera_detail::mergePhoto(*photo, placement, makeCanvas);
    };
    // Named by the local time, never the name of an earlier photo the host may still copy.
    LumoImageWriter::PathChooser choosePath =
        [writable = engine::FileUtils::getInstance().getWritablePath(),
         album = camera_detail::localized("app_title"),
         time = ZelGameUtils::getLocalTimeWithDelta(0)] {
            const std::string folder = LumoPhotoFolder::makeFolder(writable, album);
            // Without a folder the path stays empty, rather than becoming a bare file name in some
            // other place.
            return folder.empty() ? std::string()
                                  : LumoPhotoFolder::uniqueFilePath(folder, time, ".jpg");
        };
    m_stage = Stage::WritingMerged;
    m_writer = std::make_unique<LumoImageWriter>();
    if (!m_writer->start(std::move(merge), std::move(choosePath))) {
        m_writer.reset();
        // A writer that can't start ends through the same method as a finished write, with a
        // default outcome.
        onSaveMergedPicComplete(LumoImageWriter::Outcome());
        return;
    }
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

void CameraCaptureScene::onSaveMergedPicComplete(const LumoImageWriter::Outcome& outcome) {
    if (!outcome.written) {
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    // releaseCapture() leaves this path alone, unlike m_photoPath.
    m_mergedPath = outcome.path;
    engine::logPrint(engine::LogPriority::Debug, kTag, "merged photo -> %s", m_mergedPath.c_str());
    // The host answers later, through onCameraProxyRegisterPhotoAlbumComplete(), and only then is
    // the result shown. The temporary folder name lives until this call returns.
    CameraProxy::registerToPhotoAlbum(
        m_mergedPath.c_str(),
        LumoPhotoFolder::safeFolderName(camera_detail::localized("app_title")).c_str());
    // The host registers this photo while the child takes the next one.
    releaseCapture();
    LocalUtil::hideLoading();
    startCamera();
}

// --- workers and the preview's upload ------------------------------------------------------

void CameraCaptureScene::onCheckSaveAsync(float) {
    if (m_stage == Stage::LoadingPhoto && m_photoJob) {
        std::optional<camera_detail::CapturedPhoto> captured = m_photoJob->poll();
        if (!captured)
            return;
        // The timer stops before the handler runs, because the handler may schedule the same name
        // for the next stage. Unscheduling afterwards would cancel that new poll and leave the
        // capture waiting for ever.
        unschedule(kSavePoll);
        m_photoJob.reset();
        onLoadOriginalImageComplete(std::move(*captured));
        return;
    }
    if (m_stage == Stage::ShowingPhoto) {
        const camera_detail::StripUpload::Progress progress = m_previewUpload.step();
        if (progress == camera_detail::StripUpload::Progress::Working)
            return;
        unschedule(kSavePoll);
        // An upload that ended in any other way than Done only costs the still picture; the
        // capture goes on below.
        if (progress == camera_detail::StripUpload::Progress::Done)
            showFrozenPhoto(m_previewUpload.texture());
        // Cleared only after showFrozenPhoto() has given the texture to its sprite.
        m_previewUpload = camera_detail::StripUpload();
        onSaveThumbnailPicComplete(m_thumbnailWritten);
        return;
    }
    if (m_stage == Stage::WritingMerged && m_writer) {
        std::optional<LumoImageWriter::Outcome> outcome = m_writer->poll();
        if (!outcome)
            return;
        unschedule(kSavePoll);
        // The outcome is already a local value here, so the writer can go before the handler,
        // which may release the capture or start the camera again.
        m_writer.reset();
        onSaveMergedPicComplete(*outcome);
    }
}

// --- finishing -----------------------------------------------------------------------------

void CameraCaptureScene::releaseCapture() {
    // With the stage back at Idle, late photo and permission answers are ignored by the checks in
    // their handlers.
    m_stage = Stage::Idle;
    unschedule(kTimeoutTimer);
    unschedule(kSavePoll);
    m_photoJob.reset(); // a worker still running finishes on its own (the thumbnail)
    m_writer.reset();   // and so does a write still in flight
    m_photo.reset();
    m_previewUpload = camera_detail::StripUpload();
    m_photoPath.clear();
}

void CameraCaptureScene::finishCapture(int result) {
    // Released before the result is shown, since both failure results go on to close the scene.
    releaseCapture();
    LocalUtil::hideLoading();
    showAlbumResult(result);
}

void CameraCaptureScene::onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) {
    engine::logPrint(engine::LogPriority::Debug, kTag, "album answer %d for %s", result,
                     path ? path : "(no path)");
    // Only the answer: the capture that may be under way meanwhile is not this photo's.
    showAlbumResult(result);
}

// Reached both from finishCapture(), when the capture itself fails, and from the host's album
// answer. A saved photo only shows a toast and the scene stays open; a denial or a failure closes
// it.
void CameraCaptureScene::showAlbumResult(int result) {
    switch (result) {
    case CameraProxyAlbumSaved:
        ZelGameWebLog::log("camera_register_succ", nullptr);
        LocalUtil::showToast(this, camera_detail::localized("photo_saved_success_msg"),
                             kToastSeconds);
        return;
    case CameraProxyAlbumAccessDenied:
        ZelGameWebLog::log("camera_register_fail_access_denied", nullptr);
        // The message appears while the count is 0 or 1, so starting from 0 the first two denials
        // explain themselves and later ones close the scene silently.
        if (deniedMessageCount <= 1) {
            ++deniedMessageCount;
            showSaveFailedMessage();
        }
        onClickCloseBtn(nullptr);
        return;
    case CameraProxyAlbumFailed:
        ZelGameWebLog::log("camera_register_fail_unknown", nullptr);
        showSaveFailedMessage();
        onClickCloseBtn(nullptr);
        return;
    default:
        engine::logPrint(engine::LogPriority::Debug, kTag, "unknown album result %d", result);
        return;
    }
}

void CameraCaptureScene::showSaveFailedMessage() {
    // The texts are kept in named strings so that the pointers passed below stay valid during the
    // call.
    const std::string title = camera_detail::localized("title_confirm");
    const std::string message = camera_detail::localized("photo_saved_failed_msg");
    const std::string ok = camera_detail::localized("btn_ok");
    ZelGameMsgBox::show(nullptr, 0, title.c_str(), message.c_str(), ok.c_str(), nullptr);
}
