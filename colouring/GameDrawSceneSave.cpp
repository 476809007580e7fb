// GameDrawScene: saving the drawing. The permission request, the saved picture composed on the
// GPU, the PNG encoded and written on a worker, the registration in the photo album with its
// time limit, and the results with their events and messages.
#include "colouring/GameDrawScene.h"

#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/SavedPicture.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoPhotoFolder.h"
#include "framework/LumoSoundManager.h"
#include "framework/R.h"
#include "framework/StringUtil.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "scenes/LocalUtil.h"

// Takes a save from the button to the ending scene as a chain of steps that wait for answers. The
// button asks for permission, a grant composes the picture and hands it to a worker, and a
// scheduled check polls that worker and then passes the file to the photo album. The album's
// answer, a timeout or an earlier failure all end in finishSave, which resets the state and
// reports. saveStarted bars a second save, while a filled registeringPath means that the album's
// answer is awaited.
int GameDrawScene::saveRequestCount = 0;
// Static, so the count carries over from one scene to the next while the program runs.
int GameDrawScene::deniedMessageCount = 0;

namespace {

constexpr const char* kTag = "GameDrawScene";
constexpr const char* kButtonSound = "sound/game/button.wav";
constexpr const char* kSaveCheckKey = "onCheckSaveAsync";
constexpr float kEndingTransitionSeconds = 0.3f;
constexpr int kEndingScene = 3;

void logLine(engine::LogPriority priority, const std::string& text) {
    engine::logWrite(priority, kTag, text);
}

// The album (and folder) name: the localised app title.
std::string albumTitle() {
    // A missing title becomes an empty string, as building a std::string from null is undefined.
    const char* title = LumoLocalizedString::sharedInstance()->getString("app_title");
    return title ? title : "";
}

void showSaveFailedMessage() {
    ZelGameMsgBox::show(nullptr, 0, R::title_confirm(), R::photo_saved_failed_msg(), R::btn_ok(),
                        nullptr);
}

} // namespace

void GameDrawScene::onClickSaveBtn(engine::Ref*) {
    sendLog("btnsave");
    LumoSoundManager::playEffect(kButtonSound);
    bool flag = true;
    // The first two requests carry flag false and later ones true. The count is static, so a new
    // scene does not start it afresh.
    if (saveRequestCount <= 1) {
        ++saveRequestCount;
        flag = false;
    }
    engine::RequestPermissionInfo info;
    info.requestCode = kSavePermissionCode;
    info.permissionKind = engine::PermissionKindWriteStorage;
    info.flag = flag;
    info.handler = this;
    engine::requestPermission(info);
}

void GameDrawScene::onRequestPermissionResult(const engine::RequestPermissionInfo& info,
                                              bool granted, bool) {
    if (info.requestCode != kSavePermissionCode)
        logLine(engine::LogPriority::Error,
                strutil::format("assertion failed: permission answer for request %d, not %d",
                                info.requestCode, kSavePermissionCode));
    if (!granted) {
        reportSaveResult(CameraProxyAlbumAccessDenied); // a save in flight goes on
        return;
    }
    // A second grant during a save is ignored. After a success the flag stays set, so this scene
    // saves once; a failure clears it for another try.
    if (!saveStarted)
        startSave();
}

// Composes the picture here and leaves encoding and writing to the worker. A failure on the way
// goes through finishSave, even before the check is scheduled.
void GameDrawScene::startSave() {
    saveStarted = true;
    engine::Image picture;
    const colouring_detail::SavedPictureParts parts{
        kPaperPicture, canvasTexture ? canvasTexture->getTexture() : nullptr,
        strutil::format(kSketchPicture, pictureId), kBorderPicture};
    if (!colouring_detail::composeSavedPicture(parts, picture)) {
        finishSave(CameraProxyAlbumFailed);
        return;
    }
    // The folder and the file's name are disk work: the worker does them. The name is the
    // moment of the grant, the host's local time or else the engine clock's.
    std::string timeText = ZelGameUtils::getLocalTimeWithDelta(0);
    if (timeText.empty())
        timeText = engine::localDateTimeTextNow();
    // Path, title and time are copied into the closure now, so the worker needs neither the scene
    // nor the singletons. An empty result means that no folder could be made.
    const auto chooseFile = [writable = engine::FileUtils::getInstance().getWritablePath(),
                             title = albumTitle(), timeText] {
        const std::string folder = LumoPhotoFolder::makeFolder(writable, title);
        return folder.empty() ? std::string()
                              : LumoPhotoFolder::uniqueFilePath(folder, timeText, ".png");
    };
    if (!saveWriter.start(std::move(picture), chooseFile)) {
        finishSave(CameraProxyAlbumFailed);
        return;
    }
    // Scheduled only once the worker has started, because isSaveInFlight takes the presence of
    // this key as its answer.
    schedule([this](float) { onCheckSaveAsync(); }, kSaveCheckKey);
}

// True while the file is being written and also while the album's answer is awaited, since
// finishSave is what removes the check.
bool GameDrawScene::isSaveInFlight() const {
    return isScheduled(kSaveCheckKey);
}

// Works in two phases told apart by registeringPath: while it is empty the worker is polled,
// afterwards only the time limit is watched.
void GameDrawScene::onCheckSaveAsync() {
    if (!registeringPath.empty()) {
        // The host's answer is awaited; the engine clock's frame time measures how long.
        if (engine::Clock::current().frameTime() - registrationStart > kRegistrationTimeout)
            onRegistrationTimeout();
        return;
    }
    const std::optional<LumoImageWriter::Outcome> outcome = saveWriter.poll();
    if (!outcome)
        return;
    if (!outcome->written) {
        finishSave(CameraProxyAlbumFailed); // the writer has logged why
        return;
    }
    GameDrawSettingManager::shareInstance()->setSavePath(outcome->path);
    // Path, start time and handler must be set before the album is called. An answer arriving
    // during that call would otherwise find registeringPath empty and be dropped as unexpected.
    registeringPath = outcome->path;
    registrationStart = engine::Clock::current().frameTime();
    CameraProxy::sharedInstance()->setHandler(this);
    CameraProxy::registerToPhotoAlbum(outcome->path.c_str(), albumTitle().c_str());
}

// An answer that comes after the timeout lands in the first branch, because finishSave has cleared
// the path; it is logged and does not report the save twice.
void GameDrawScene::onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) {
    if (registeringPath.empty()) {
        logLine(engine::LogPriority::Warn,
                strutil::format("album answer %d for \"%s\" comes when none is awaited", result,
                                path ? path : "(null)"));
        return;
    }
    finishSave(result);
}

void GameDrawScene::onRegistrationTimeout() {
    // The path has to be logged before finishSave, which empties it.
    logLine(engine::LogPriority::Error,
            strutil::format("the host did not answer the registration of \"%s\" within %.0f s",
                            registeringPath.c_str(), kRegistrationTimeout));
    finishSave(CameraProxyAlbumFailed);
}

// The common end of a started save, whatever its result. State is reset before the report.
void GameDrawScene::finishSave(int result) {
    unschedule(kSaveCheckKey);
    // A filled path shows that this scene had set itself as the album's handler. It withdraws only
    // if it is still the one registered, so another's handler is left in place.
    if (!registeringPath.empty()) {
        registeringPath.clear();
        if (CameraProxy::sharedInstance()->getHandler() == this)
            CameraProxy::sharedInstance()->setHandler(nullptr);
    }
    if (result != CameraProxyAlbumSaved)
        saveStarted = false;
    reportSaveResult(result);
}

// Also called directly for a refused permission, without finishSave, so it must not touch the
// state of a running save.
void GameDrawScene::reportSaveResult(int result) {
    switch (result) {
    case CameraProxyAlbumSaved:
        ZelGameWebLog::log("game_draw_register_succ", nullptr);
        // The ending waits for kEndingDelay as an action of this scene.
        runAction(engine::Sequence::create({engine::DelayTime::create(kEndingDelay),
                                            engine::CallFunc::create([this] { showEnding(); })}));
        return;
    case CameraProxyAlbumAccessDenied:
        ZelGameWebLog::log("game_draw_register_fail_access_denied", nullptr);
        // The event is logged for each refusal, but the message appears for the first two only:
        // the count goes from 0 to 1 to 2, and from then on the method returns here.
        if (deniedMessageCount > 1)
            return;
        ++deniedMessageCount;
        showSaveFailedMessage();
        return;
    default:
        if (result != CameraProxyAlbumFailed)
            logLine(engine::LogPriority::Error,
                    strutil::format("unknown album result %d counts as a failure", result));
        ZelGameWebLog::log("game_draw_register_fail_unknown", nullptr);
        showSaveFailedMessage();
        return;
    }
}

void GameDrawScene::showEnding() {
    LocalUtil::replaceSceneByDefaultTransition(kEndingTransitionSeconds,
                                               GameBase::createGame(kEndingScene));
}
