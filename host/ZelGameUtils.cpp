/*
 * Asks the host for times, device facts and network state, and has it perform actions such as
 * opening a page or ending the app. Each static method of ZelGameUtils forwards to a C function
 * that makes a single HostCall; textQuery covers the host methods that take nothing and return
 * text. Text results are written through a pointer and turned into return values by textResult. No
 * answer is cached here, so each query goes to the host again.
 */
#include "host/ZelGameUtils.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameUtils", "ZelGameUtils"};

// A host method with no arguments and a text result.
void textQuery(const char* name, std::string* result) {
    // The signature is fixed to no arguments and a String result; only the method name varies
    // between the callers.
    HostCall call(kBinding, name, "()Ljava/lang/String;");
    *result = call.callString("");
}

} // namespace

extern "C" {

double ZelGUTimeFrom1970() {
    HostCall call(kBinding, "timeFrom1970", "()D");
    // 0.0 stands for a failed call, so a caller computing with the time should check for it first:
    // subtracting an earlier time from it would give a large negative span.
    return call.callDouble(0.0);
}

void ZelGUGetLocalTimeWithDelta(int delta, std::string* result) {
    HostCall call(kBinding, "getLocalTimeWithDelta", "(I)Ljava/lang/String;");
    *result = call.callString("", static_cast<jint>(delta));
}

void ZelGUConvertTimeFrom1970Time(double time, std::string* result) {
    HostCall call(kBinding, "convertTimeFrom1970Time", "(D)Ljava/lang/String;");
    *result = call.callString("", static_cast<jdouble>(time));
}

int ZelGUGetNetworkState() {
    HostCall call(kBinding, "getNetworkState", "()I");
    // The failure value 0 can't be told from a 0 that the host itself returned.
    return call.callInt(0);
}

int ZelGUGetTimeZoneOffsetInSec() {
    HostCall call(kBinding, "getTimeZoneOffsetInSec", "()I");
    // A failed call gives an offset of 0, the same as a zone without any offset from UTC.
    return call.callInt(0);
}

void ZelGUGetTimeWithDelta(const char* time, int delta, std::string* result) {
    HostCall call(kBinding, "getTimeWithDelta", "(Ljava/lang/String;I)Ljava/lang/String;");
    jstring jtime = call.string(time);
    *result = call.callString("", jtime, static_cast<jint>(delta));
}

int ZelGUGetElapsedTimeInSec(const char* from, const char* to) {
    HostCall call(kBinding, "getElapsedTimeInSec", "(Ljava/lang/String;Ljava/lang/String;)I");
    jstring jfrom = call.string(from);
    jstring jto = call.string(to);
    // The order is from, then to; both have the same JNI type, so swapping them would go unnoticed
    // by the signature. A failed call returns 0, just like an elapsed time of zero.
    return call.callInt(0, jfrom, jto);
}

void ZelGUTerminateApp() {
    HostCall call(kBinding, "terminateApp", "()V");
    // This side does not end the process itself but leaves that to the host, so callers should be
    // prepared for code after this call to run.
    call.callVoid();
}

void ZelGUGetAppVersion(std::string* result) {
    textQuery("getAppVersion", result);
}

bool ZelGUSendCSEmail(const char* address, const char* subject, const char* body, bool attachInfo) {
    HostCall call(kBinding, "sendCSEmail",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)Z");
    jstring jaddress = call.string(address);
    jstring jsubject = call.string(subject);
    jstring jbody = call.string(body);
    // false covers both a failed bridge call and a false returned by the host.
    return call.callBool(false, jaddress, jsubject, jbody, static_cast<jboolean>(attachInfo));
}

void ZelGUGetDevice(std::string* result) {
    textQuery("getDevice", result);
}
void ZelGUGetOSVersion(std::string* result) {
    textQuery("getOSVersion", result);
}
void ZelGUGetUniqueDeviceId(std::string* result) {
    textQuery("getUniqueDeviceId", result);
}

void ZelGUOpenWebPage(const char* url) {
    HostCall call(kBinding, "openWebPage", "(Ljava/lang/String;)V");
    jstring jurl = call.string(url);
    call.callVoid(jurl);
}

bool ZelGUGetIsTVMode() {
    HostCall call(kBinding, "getIsTVMode", "()Z");
    // If the bridge fails, the app is treated as not being in TV mode.
    return call.callBool(false);
}

void ZelGUGetCountryCode(std::string* result) {
    textQuery("getCountryCode", result);
}

} // extern "C"

ZelGameUtils* ZelGameUtils::sharedInstance() {
    // Built on the first call; the language makes the initialisation of a local static
    // thread-safe.
    static ZelGameUtils s_instance;
    return &s_instance;
}

namespace {

// The result pointer is appended after the caller's arguments, so each function passed in must
// take it last: textResult(ZelGUGetLocalTimeWithDelta, 60) calls ZelGUGetLocalTimeWithDelta(60,
// &result). Arguments are taken by value, which for a const char* copies only the pointer; the
// text behind it must live until the call returns.
template <typename Function, typename... Args>
std::string textResult(Function function, Args... args) {
    std::string result;
    function(args..., &result);
    return result;
}

} // namespace

double ZelGameUtils::timeFrom1970() {
    return ZelGUTimeFrom1970();
}
std::string ZelGameUtils::getLocalTimeWithDelta(int delta) {
    return textResult(ZelGUGetLocalTimeWithDelta, delta);
}
std::string ZelGameUtils::convertTimeFrom1970Time(double time) {
    return textResult(ZelGUConvertTimeFrom1970Time, time);
}
int ZelGameUtils::getNetworkState() {
    return ZelGUGetNetworkState();
}
int ZelGameUtils::getTimeZoneOffsetInSec() {
    return ZelGUGetTimeZoneOffsetInSec();
}
std::string ZelGameUtils::getTimeWithDelta(std::string time, int delta) {
    // time is this method's own copy, so the pointer from c_str stays valid until textResult has
    // returned.
    return textResult(ZelGUGetTimeWithDelta, time.c_str(), delta);
}
int ZelGameUtils::getElapsedTimeInSec(std::string from, std::string to) {
    // Both strings are by-value parameters and outlive the call that borrows their buffers.
    return ZelGUGetElapsedTimeInSec(from.c_str(), to.c_str());
}
void ZelGameUtils::terminateApp() {
    ZelGUTerminateApp();
}
std::string ZelGameUtils::getAppVersion() {
    return textResult(ZelGUGetAppVersion);
}
bool ZelGameUtils::sendCSEmail(const char* address, const char* subject, const char* body,
                               bool attachInfo) {
    return ZelGUSendCSEmail(address, subject, body, attachInfo);
}
std::string ZelGameUtils::getDevice() {
    return textResult(ZelGUGetDevice);
}
std::string ZelGameUtils::getOSVersion() {
    return textResult(ZelGUGetOSVersion);
}
std::string ZelGameUtils::getUniqueDeviceId() {
    return textResult(ZelGUGetUniqueDeviceId);
}
void ZelGameUtils::openWebPage(const char* url) {
    ZelGUOpenWebPage(url);
}
bool ZelGameUtils::getIsTVMode() {
    return ZelGUGetIsTVMode();
}
std::string ZelGameUtils::getCountryCode() {
    return textResult(ZelGUGetCountryCode);
}
