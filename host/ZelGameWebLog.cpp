/*
 * Hands an analytics event to the host as a run of key-value calls followed by one call naming the
 * event, so the pairs have to go out first. One atomic flag gates log and both exported calls,
 * which covers code that calls the C functions directly.
 */
#include "host/ZelGameWebLog.h"

#include "host/detail/HostCall.h"

#include <atomic>
#include <cstdarg>

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameWebLog", "ZelGameWebLog"};

// Relaxed order suffices because the flag guards no other data; a thread may just see a change
// slightly late.
std::atomic<bool> g_webLogSendingEnabled{true};

} // namespace

extern "C" {

void ZelGWLAddLogArgs(const char* key, const char* value) {
    if (!g_webLogSendingEnabled.load(std::memory_order_relaxed))
        return;
    HostCall call(kBinding, "addLogArgs", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jkey = call.string(key);
    jstring jvalue = call.string(value);
    call.callVoid(jkey, jvalue);
}

void ZelGWLSendLog(const char* event) {
    if (!g_webLogSendingEnabled.load(std::memory_order_relaxed))
        return;
    HostCall call(kBinding, "sendLog", "(Ljava/lang/String;)V");
    jstring jevent = call.string(event);
    call.callVoid(jevent);
}

} // extern "C"

ZelGameWebLog* ZelGameWebLog::sharedInstance() {
    static ZelGameWebLog s_instance;
    return &s_instance;
}

void ZelGameWebLog::setSendingEnabled(bool enabled) {
    g_webLogSendingEnabled.store(enabled, std::memory_order_relaxed);
}

bool ZelGameWebLog::isSendingEnabled() {
    return g_webLogSendingEnabled.load(std::memory_order_relaxed);
}

void ZelGameWebLog::log(const char* event, ...) {
    // Off, not even the pairs are read: nothing of the event is sent.
    if (!isSendingEnabled())
        return;
    va_list args;
    va_start(args, event);
    for (;;) {
        // Arguments are read blindly as const char*, so the list must end in nullptr, not a plain
        // 0. With "a", "1", "b", nullptr the pair a=1 is sent and b is dropped.
        const char* key = va_arg(args, const char*);
        if (!key)
            break;
        const char* value = va_arg(args, const char*);
        if (!value)
            break;
        ZelGWLAddLogArgs(key, value);
    }
    va_end(args);
    ZelGWLSendLog(event);
}
