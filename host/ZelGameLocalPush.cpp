/*
 * Turns reminder requests into JNI calls on the host's Java class: the static methods unpack their
 * arguments and forward to the C functions, and each of those builds one HostCall from a method
 * name and a JNI signature, converts its texts to jstring and makes the call. Nothing is
 * remembered on this side, so a caller must keep the key to remove that reminder later.
 */
#include "host/ZelGameLocalPush.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameLocalPush", "ZelGameLocalPush"};

} // namespace

extern "C" {

void ZelGLPAddLocalPush(const char* key, const char* fireTime, const char* message, int extraNumber,
                        const char* extraText) {
    // The signature has to agree with both the Java method and the argument order below: three
    // texts, the int (I) in fourth place, then the last text.
    HostCall call(kBinding, "addLocalPush",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V");
    jstring jkey = call.string(key);
    jstring jfireTime = call.string(fireTime);
    jstring jmessage = call.string(message);
    jstring jextraText = call.string(extraText);
    call.callVoid(jkey, jfireTime, jmessage, static_cast<jint>(extraNumber), jextraText);
}

void ZelGLPRemoveLocalPush(const char* key) {
    HostCall call(kBinding, "removeLocalPush", "(Ljava/lang/String;)V");
    jstring jkey = call.string(key);
    call.callVoid(jkey);
}

void ZelGLPRemoveAllLocalPushes() {
    HostCall call(kBinding, "removeAllLocalPushes", "()V");
    call.callVoid();
}

} // extern "C"

ZelGameLocalPush* ZelGameLocalPush::sharedInstance() {
    static ZelGameLocalPush s_instance;
    return &s_instance;
}

void ZelGameLocalPush::addLocalPush(const ZelGameLocalPushItem& item) {
    // The pointers borrow the item's buffers, which stay valid for the whole call.
    ZelGLPAddLocalPush(item.key.c_str(), item.fireTime.c_str(), item.message.c_str(),
                       item.extraNumber, item.extraText.c_str());
}

void ZelGameLocalPush::removeLocalPush(const char* key) {
    ZelGLPRemoveLocalPush(key);
}

void ZelGameLocalPush::removeAllLocalPushes() {
    ZelGLPRemoveAllLocalPushes();
}
