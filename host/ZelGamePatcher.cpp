/*
 * Connects the game with the host's patcher in both directions. Outward, the static methods of
 * ZelGamePatcher forward to C functions that each make one HostCall, with text results travelling
 * through a std::string pointer and turned back into return values by textResult. Inward, the
 * exported Java callbacks convert their JNI arguments and go through the shared instance to the
 * one handler in m_handler. A handler has to be set before events arrive, since events without one
 * are dropped and not kept for later.
 */
#include "host/ZelGamePatcher.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;
using hostdetail::HostStringArg;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGamePatcher", "ZelGamePatcher"};

// A host method taking one text and returning a text.
void textToText(const char* name, const char* argument, std::string* result) {
    // One fixed signature serves every method called through this helper, so a host method with
    // other parameters or another result type needs a HostCall of its own.
    HostCall call(kBinding, name, "(Ljava/lang/String;)Ljava/lang/String;");
    jstring jargument = call.string(argument);
    *result = call.callString("", jargument);
}

} // namespace

extern "C" {

void ZelGPTInitPatcher(const char* cmsId, const char* marketId) {
    HostCall call(kBinding, "initPatcher", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jcmsId = call.string(cmsId);
    jstring jmarketId = call.string(marketId);
    call.callVoid(jcmsId, jmarketId);
}

void ZelGPTGetListConfig(std::string* result) {
    HostCall call(kBinding, "getListConfig", "()Ljava/lang/String;");
    *result = call.callString("");
}

void ZelGPTGetPatchFilePath(const char* url, std::string* result) {
    textToText("getPatchFilePath", url, result);
}

void ZelGPTCalcMD5(const char* path, std::string* result) {
    textToText("calcMD5", path, result);
}

void ZelGPTShowEvents() {
    HostCall call(kBinding, "showEvents", "()V");
    call.callVoid();
}

bool ZelGPTIsPatchFileExist(const char* path) {
    HostCall call(kBinding, "isPatchFileExist", "(Ljava/lang/String;)Z");
    jstring jpath = call.string(path);
    // The first argument is the value returned when the bridge fails, so a caller can't tell a
    // failed call from a file that does not exist.
    return call.callBool(false, jpath);
}

void ZelGPTGetTextDataFromUrl(const char* url, std::string* result) {
    textToText("getTextDataFromUrl", url, result);
}

void ZelGPTSetStartWithoutVersionInfo(bool enabled) {
    HostCall call(kBinding, "setStartWithoutVersionInfo", "(Z)V");
    // The cast gives the one-byte JNI type that Z in the signature stands for; true becomes 1,
    // which is JNI_TRUE.
    call.callVoid(static_cast<jboolean>(enabled));
}

} // extern "C"

namespace {

// Adapts the C functions, which write their text through a last pointer parameter, to a plain
// return value. textResult(ZelGPTCalcMD5, path) calls ZelGPTCalcMD5(path, &result) and returns
// result, so a function used here must take the result pointer last.
template <typename Function, typename... Args>
std::string textResult(Function function, Args... args) {
    std::string result;
    function(args..., &result);
    return result;
}

} // namespace

ZelGamePatcher* ZelGamePatcher::sharedInstance() {
    // Never destroyed: handlers unregister from it in their destructors, also during exit.
    static ZelGamePatcher* const s_instance = new ZelGamePatcher();
    return s_instance;
}

ZelGamePatcherHandler::~ZelGamePatcherHandler() {
    ZelGamePatcher* patcher = ZelGamePatcher::sharedInstance();
    // Only the current handler may clear the slot. If A was replaced by B and A is destroyed
    // afterwards, the comparison fails and B stays registered.
    if (patcher->getHandlerImpl() == this)
        patcher->setHandlerImpl(nullptr);
}

void ZelGamePatcher::initPatcher(const char* cmsId, const char* marketId) {
    ZelGPTInitPatcher(cmsId, marketId);
}
std::string ZelGamePatcher::getListConfig() {
    return textResult(ZelGPTGetListConfig);
}
std::string ZelGamePatcher::getPatchFilePath(const char* url) {
    return textResult(ZelGPTGetPatchFilePath, url);
}
std::string ZelGamePatcher::calcMD5(const char* path) {
    return textResult(ZelGPTCalcMD5, path);
}
void ZelGamePatcher::showEvents() {
    ZelGPTShowEvents();
}
bool ZelGamePatcher::isPatchFileExist(const char* path) {
    return ZelGPTIsPatchFileExist(path);
}
std::string ZelGamePatcher::getTextDataFromUrl(const char* url) {
    return textResult(ZelGPTGetTextDataFromUrl, url);
}
void ZelGamePatcher::setStartWithoutVersionInfo(bool enabled) {
    ZelGPTSetStartWithoutVersionInfo(enabled);
}

std::string ZelGamePatcher::onZelPatcherCheckToBeUpdatedFile(const char* config) {
    // No handler, a null answer and an empty answer all give the host the same empty text.
    if (!m_handler)
        return std::string();
    // The handler keeps ownership of the returned text, so it is copied at once. The null test is
    // needed because building a std::string from a null pointer is undefined.
    const char* answer = m_handler->onZelPatcherCheckToBeUpdatedFile(config);
    return answer ? std::string(answer) : std::string();
}

void ZelGamePatcher::onZelPatcherEventPopupClosed(bool closed) {
    if (m_handler)
        m_handler->onZelPatcherEventPopupClosed(closed);
}

void ZelGamePatcher::onZelPatcherPatchComplete() {
    // Without a handler the event is lost; one registered later is not told that the patch has
    // already completed.
    if (m_handler)
        m_handler->onZelPatcherPatchComplete();
}

void ZelGamePatcher::onZelPatcherDownloadStatus(float percent) {
    if (m_handler)
        m_handler->onZelPatcherDownloadStatus(percent);
}

void ZelGamePatcher::onZelPatcherFirstTimeAppInstall() {
    if (m_handler)
        m_handler->onZelPatcherFirstTimeAppInstall();
}

void ZelGamePatcher::onZelPatcherCheckToBeUpdatedFileUnity(const char* config) {
    if (m_handler)
        m_handler->onZelPatcherCheckToBeUpdatedFileUnity(config);
}

float ZelGamePatcher::downloadPercent(int done, int total) {
    // A total of 0 counts as finished, which also avoids dividing by zero.
    if (total == 0)
        return 100.0f;
    // Both values are converted before the division, since integer division would give 0 until
    // done reaches total. For 1 of 4 this is 0.25 * 100 = 25. The result is not clamped: 5 of 4
    // gives 125.
    return static_cast<float>(done) / static_cast<float>(total) * 100.0f;
}

// Host callbacks: static native methods of org.playroom.host.ZelGamePatcher.

extern "C" JNIEXPORT jstring JNICALL
Java_org_playroom_host_ZelGamePatcher_onCheckToBeUpdatedFile(JNIEnv* env, jclass, jstring config) {
    // Declared outside the block so that it outlives the borrowed config text.
    std::string answer;
    {
        // Lives only for this block, so the handler must not keep the config pointer after it
        // returns. The wrapper is gone before the answer string is created.
        const HostStringArg text(env, config);
        answer = ZelGamePatcher::sharedInstance()->onZelPatcherCheckToBeUpdatedFile(text.c_str());
    }
    bool made = true;
    return hostdetail::newHostString(env, answer.c_str(), made); // the host owns the string
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_ZelGamePatcher_onEventPopupClosed(JNIEnv*, jclass, jboolean closed) {
    // Comparing with JNI_FALSE turns any nonzero jboolean into true.
    ZelGamePatcher::sharedInstance()->onZelPatcherEventPopupClosed(closed != JNI_FALSE);
}

extern "C" JNIEXPORT void JNICALL Java_org_playroom_host_ZelGamePatcher_onPatchComplete(JNIEnv*,
                                                                                        jclass) {
    ZelGamePatcher::sharedInstance()->onZelPatcherPatchComplete();
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_ZelGamePatcher_onNotiDownloadStatus(JNIEnv*, jclass, jint done, jint total) {
    // The host reports two counts and the handler gets a percentage: 3 of 8 arrives as 37.5.
    ZelGamePatcher::sharedInstance()->onZelPatcherDownloadStatus(
        ZelGamePatcher::downloadPercent(done, total));
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_ZelGamePatcher_onFirstTimeAppInstall(JNIEnv*, jclass) {
    ZelGamePatcher::sharedInstance()->onZelPatcherFirstTimeAppInstall();
}
