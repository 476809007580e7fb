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
#include "engine/renderer/TextureCache.h"
#include "framework/LumoPhotoFolder.h"
#include "framework/detail/SceneHandle.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "scenes/LocalUtil.h"

using engine::Vec2;

namespace {

constexpr const char* kTag = "CameraCaptureScene";
constexpr const char* kTimeoutTimer = "captureTimeout";
constexpr const char* kSavePoll = "onCheckSaveAsync";
constexpr float kToastSeconds = 2.0f;

} // namespace

void CameraCaptureScene::onClickCaptureBtn(engine::Ref*) {
    m_captureLocked = true;
    if (isBusy() || m_leaving)
        return;
    m_stage = Stage::WaitingForPhoto;
    ++m_captureNumber;
    CameraProxy::capture(nullptr);
    scheduleOnce([this](float) { onCaptureTimeout(); }, kTimeoutTimer, kCaptureTimeout);
}

void CameraCaptureScene::onCaptureTimeout() {
    if (m_stage != Stage::WaitingForPhoto)
        return;
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "the camera did not answer the capture within %.0f s: it counts as failed",
                     static_cast<double>(kCaptureTimeout));
    if (m_captureMenu)
        m_captureMenu->setVisible(false);
    finishCapture(CameraProxyAlbumFailed);
}

void CameraCaptureScene::onCameraProxyState(int state) {
    if (state != kCameraProxyStateCapturing)
        return;
    m_flashLayer->runAction(engine::Sequence::create({engine::FadeTo::create(0.25f, 255),
                                                      engine::DelayTime::create(0.15f),
                                                      engine::FadeTo::create(0.3f, 0)}));
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kLoadingDelay),
                                  engine::CallFunc::create([this] { onShowWaitLoading(); })}));
}

void CameraCaptureScene::onShowWaitLoading() {
    if (isBusy())
        LocalUtil::showLoading();
}

void CameraCaptureScene::onCameraProxyCaptureComplete(const char*, bool success,
                                                      const char* photoPath) {
    if (m_stage != Stage::WaitingForPhoto) {
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "a capture answer that no capture waits for: dropped");
        return;
    }
    unschedule(kTimeoutTimer);
    if (m_captureMenu)
        m_captureMenu->setVisible(false);
    if (!success || !photoPath || !*photoPath) {
        ZelGameWebLog::log("camera_btn_capture_fail", nullptr);
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    ZelGameWebLog::log("camera_btn_capture_succ", nullptr);
    m_photoPath = photoPath;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.removeTextureForKey(m_photoPath);
    m_stage = Stage::LoadingPhoto;
    // The scene may be gone when the picture is decoded: the callback holds a weak handle and
    // the capture's number.
    engine::RefPtr<lumo_detail::SceneHandle> handle(getHandle());
    const int capture = m_captureNumber;
    cache.addImageAsync(m_photoPath, [handle, capture](engine::Texture2D* photo) {
        auto* scene = static_cast<CameraCaptureScene*>(handle->get());
        if (scene && scene->m_captureNumber == capture && scene->m_stage == Stage::LoadingPhoto)
            scene->onLoadOriginalImageComplete(photo);
    });
}

void CameraCaptureScene::onLoadOriginalImageComplete(engine::Texture2D* photo) {
    m_photoSprite = photo ? engine::Sprite::createWithTexture(photo) : nullptr;
    if (!m_photoSprite) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "the photo %s cannot be read",
                         m_photoPath.c_str());
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    // The still photo replaces the live picture: its centred square fills the preview square.
    const engine::Rect square = camera_detail::centredSquare(photo->getContentSize());
    m_previewPhoto = engine::Sprite::createWithTexture(photo, square);
    if (m_previewPhoto && square.size.width > 0) {
        const engine::Size frame = m_previewFrame->getContentSize();
        m_previewPhoto->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_previewPhoto->setScale(frame.width / square.size.width);
        m_previewPhoto->setPosition(Vec2(frame.width / 2, frame.height / 2));
        m_previewFrame->addChild(m_previewPhoto.get());
    }
    // The frame that uploaded the photo has done enough: the thumbnail follows at the next.
    m_stage = Stage::DrawingThumbnail;
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

void CameraCaptureScene::writeThumbnail() {
    std::unique_ptr<engine::Image> thumbnail =
        camera_detail::drawPhotoSquare(m_photoSprite->getTexture(), kThumbnailSide, m_targetMaker);
    if (!thumbnail) {
        onSaveThumbnailPicComplete(false);
        return;
    }
    startJob(std::move(thumbnail), CameraAlbumScene::getThumbPhotoPath(m_characterNumber),
             Stage::WritingThumbnail);
}

void CameraCaptureScene::onSaveThumbnailPicComplete(bool written) {
    // Nothing reads the thumbnail back: a photo without one is still worth keeping.
    if (!written)
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the thumbnail %s was not written: the photo goes on",
                         CameraAlbumScene::getThumbPhotoPath(m_characterNumber).c_str());
    CameraProxy::endCamera();
    askForStorage();
}

void CameraCaptureScene::askForStorage() {
    m_stage = Stage::AskingStorage;
    engine::RequestPermissionInfo request;
    request.requestCode = kStoragePermissionCode;
    request.permissionKind = engine::PermissionKindWriteStorage;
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
    if (m_stage != Stage::AskingStorage)
        return;
    if (!granted) {
        finishCapture(CameraProxyAlbumAccessDenied);
        return;
    }
    writeMergedPhoto();
}

void CameraCaptureScene::writeMergedPhoto() {
    camera_detail::CharacterPlacement placement;
    placement.texture = m_character->getTexture();
    placement.centre = m_previewFrame->convertToNodeSpace(
        m_character->getParent()->convertToWorldSpace(m_character->getPosition()));
    placement.scale = m_characterScale;
    placement.previewSide = m_previewFrame->getContentSize().width;
    m_merge = std::make_unique<camera_detail::PhotoMerge>(m_photoSprite->getTexture(), placement,
                                                          m_targetMaker);
    m_stage = Stage::MergingPhoto;
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

void CameraCaptureScene::stepMerge() {
    switch (m_merge->step()) {
    case camera_detail::PhotoMerge::Progress::Working:
        return;
    case camera_detail::PhotoMerge::Progress::Failed:
        m_merge.reset();
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "no picture for the merged photo could be made");
        finishCapture(CameraProxyAlbumFailed);
        return;
    case camera_detail::PhotoMerge::Progress::Done:
        break;
    }
    const int side = m_merge->side();
    std::unique_ptr<engine::Image> merged = m_merge->takeImage();
    m_merge.reset();
    writeMerged(std::move(merged), side);
}

void CameraCaptureScene::writeMerged(std::unique_ptr<engine::Image> merged, int side) {
    const std::string folder = LumoPhotoFolder::makeFolder(
        engine::FileUtils::getInstance().getWritablePath(), camera_detail::localized("app_title"));
    // Named by the local time, never the name of an earlier photo the host may still copy.
    m_mergedPath = folder.empty() ? std::string()
                                  : LumoPhotoFolder::uniqueFilePath(
                                        folder, ZelGameUtils::getLocalTimeWithDelta(0), ".jpg");
    if (m_mergedPath.empty()) {
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    engine::logPrint(engine::LogPriority::Debug, kTag, "merged photo %d x %d -> %s", side, side,
                     m_mergedPath.c_str());
    startJob(std::move(merged), m_mergedPath, Stage::WritingMerged);
}

void CameraCaptureScene::onSaveMergedPicComplete(bool written) {
    if (!written) {
        finishCapture(CameraProxyAlbumFailed);
        return;
    }
    CameraProxy::registerToPhotoAlbum(
        m_mergedPath.c_str(),
        LumoPhotoFolder::safeFolderName(camera_detail::localized("app_title")).c_str());
    // The host registers this photo while the child takes the next one.
    releaseCapture();
    LocalUtil::hideLoading();
    startCamera();
}

// --- workers -------------------------------------------------------------------------------

void CameraCaptureScene::startJob(std::unique_ptr<engine::Image> image, const std::string& path,
                                  Stage stage) {
    m_stage = stage;
    m_writer = std::make_unique<LumoImageWriter>();
    if (!m_writer->start(std::move(*image), path)) {
        m_writer.reset();
        stage == Stage::WritingThumbnail ? onSaveThumbnailPicComplete(false)
                                         : onSaveMergedPicComplete(false);
        return;
    }
    schedule([this](float dt) { onCheckSaveAsync(dt); }, kSavePoll);
}

void CameraCaptureScene::onCheckSaveAsync(float) {
    if (m_stage == Stage::DrawingThumbnail) {
        unschedule(kSavePoll);
        writeThumbnail();
        return;
    }
    if (m_stage == Stage::MergingPhoto) {
        stepMerge();
        return;
    }
    std::optional<LumoImageWriter::Outcome> outcome = m_writer ? m_writer->poll() : std::nullopt;
    if (!outcome)
        return;
    unschedule(kSavePoll);
    m_writer.reset();
    const bool written = outcome->written;
    if (m_stage == Stage::WritingThumbnail)
        onSaveThumbnailPicComplete(written);
    else if (m_stage == Stage::WritingMerged)
        onSaveMergedPicComplete(written);
}

// --- finishing -----------------------------------------------------------------------------

void CameraCaptureScene::releaseCapture() {
    m_stage = Stage::Idle;
    unschedule(kTimeoutTimer);
    unschedule(kSavePoll);
    m_merge.reset();
    m_writer.reset(); // a write still in flight finishes on its own
    m_photoSprite.reset();
    if (!m_photoPath.empty())
        engine::TextureCache::getInstance().removeTextureForKey(m_photoPath);
    m_photoPath.clear();
}

void CameraCaptureScene::finishCapture(int result) {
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

void CameraCaptureScene::showAlbumResult(int result) {
    switch (result) {
    case CameraProxyAlbumSaved:
        ZelGameWebLog::log("camera_register_succ", nullptr);
        LocalUtil::showToast(this, camera_detail::localized("photo_saved_success_msg"),
                             kToastSeconds);
        return;
    case CameraProxyAlbumAccessDenied:
        ZelGameWebLog::log("camera_register_fail_access_denied", nullptr);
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
    const std::string title = camera_detail::localized("title_confirm");
    const std::string message = camera_detail::localized("photo_saved_failed_msg");
    const std::string ok = camera_detail::localized("btn_ok");
    ZelGameMsgBox::show(nullptr, 0, title.c_str(), message.c_str(), ok.c_str(), nullptr);
}
