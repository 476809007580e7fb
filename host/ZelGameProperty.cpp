/*
 * Reads and writes the host's key-value store, one JNI call per operation and with no cache on
 * this side. Each static method of ZelGameProperty forwards to a C function, which names the Java
 * method, gives its signature, converts the key and makes the call. Value types are kept apart by
 * separate host methods, so the JNI type letter, the cast and the call variant must change
 * together. A getter carries two fallback values: the caller's default, which goes to the host,
 * and a fixed one for a failed bridge.
 */
#include "host/ZelGameProperty.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameProperty", "ZelGameProperty"};

} // namespace

extern "C" {

void ZelGPSetBool(const char* key, bool value) {
    HostCall call(kBinding, "setBool", "(Ljava/lang/String;Z)V");
    jstring jkey = call.string(key);
    // Setters return nothing, so a caller is not told when the value was not stored.
    call.callVoid(jkey, static_cast<jboolean>(value));
}

void ZelGPSetString(const char* key, const char* value) {
    HostCall call(kBinding, "setString", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jkey = call.string(key);
    jstring jvalue = call.string(value);
    call.callVoid(jkey, jvalue);
}

void ZelGPSetInt(const char* key, int value) {
    HostCall call(kBinding, "setInt", "(Ljava/lang/String;I)V");
    jstring jkey = call.string(key);
    call.callVoid(jkey, static_cast<jint>(value));
}

void ZelGPSetDouble(const char* key, double value) {
    HostCall call(kBinding, "setDouble", "(Ljava/lang/String;D)V");
    jstring jkey = call.string(key);
    // jdouble is a 64-bit type, so large values such as time stamps keep their full precision.
    call.callVoid(jkey, static_cast<jdouble>(value));
}

bool ZelGPGetBool(const char* key, bool defaultValue) {
    HostCall call(kBinding, "getBool", "(Ljava/lang/String;Z)Z");
    jstring jkey = call.string(key);
    // The leading false is the bridge failure value, while defaultValue is only an argument for
    // the host. With a default of true, a failed call therefore still returns false.
    return call.callBool(false, jkey, static_cast<jboolean>(defaultValue));
}

void ZelGPGetString(const char* key, const char* defaultValue, std::string* result) {
    HostCall call(kBinding, "getString",
                  "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring jkey = call.string(key);
    jstring jdefault = call.string(defaultValue);
    *result = call.callString("", jkey, jdefault);
}

int ZelGPGetInt(const char* key, int defaultValue) {
    HostCall call(kBinding, "getInt", "(Ljava/lang/String;I)I");
    jstring jkey = call.string(key);
    // A stored -1 looks the same as a failed call, so -1 alone does not prove a failure.
    return call.callInt(-1, jkey, static_cast<jint>(defaultValue));
}

double ZelGPGetDouble(const char* key, double defaultValue) {
    HostCall call(kBinding, "getDouble", "(Ljava/lang/String;D)D");
    jstring jkey = call.string(key);
    return call.callDouble(-1.0, jkey, static_cast<jdouble>(defaultValue));
}

} // extern "C"

ZelGameProperty* ZelGameProperty::sharedInstance() {
    static ZelGameProperty s_instance; // holds no state, so destroying it at exit is harmless
    return &s_instance;
}

void ZelGameProperty::setBool(const char* key, bool value) {
    ZelGPSetBool(key, value);
}
void ZelGameProperty::setString(const char* key, const char* value) {
    ZelGPSetString(key, value);
}
void ZelGameProperty::setInt(const char* key, int value) {
    ZelGPSetInt(key, value);
}
void ZelGameProperty::setDouble(const char* key, double value) {
    ZelGPSetDouble(key, value);
}
bool ZelGameProperty::getBool(const char* key, bool defaultValue) {
    return ZelGPGetBool(key, defaultValue);
}
std::string ZelGameProperty::getString(const char* key, const char* defaultValue) {
    std::string result;
    // The C function hands its text back through the pointer, and result is overwritten with an
    // empty text if the bridge fails.
    ZelGPGetString(key, defaultValue, &result);
    return result;
}
int ZelGameProperty::getInt(const char* key, int defaultValue) {
    return ZelGPGetInt(key, defaultValue);
}
double ZelGameProperty::getDouble(const char* key, double defaultValue) {
    return ZelGPGetDouble(key, defaultValue);
}
