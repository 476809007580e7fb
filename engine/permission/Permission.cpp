/*
 * Keeps a table of unanswered permission requests keyed by request code and passes each answer to
 * the handler that asked. A request enters the table before the sender is called, and leaves it
 * before its handler is called, so both may call back into these functions. A handler that is
 * destroyed clears its pointers in the same table.
 */
#include "engine/permission/Permission.h"

#include "engine/base/Log.h"

#include <map>
#include <utility>

namespace engine {
namespace {

struct PermissionState {
    std::map<int, RequestPermissionInfo> pending;
    PermissionSender sender;
};

PermissionState& state() {
    static PermissionState* const s_state = new PermissionState(); // handlers die at exit too
    return *s_state;
}

} // namespace

RequestPermissionHandler::~RequestPermissionHandler() {
    forgetPermissionHandler(this);
}

std::string permissionNameForRequest(const RequestPermissionInfo& info) {
    switch (info.permissionKind) {
    case PermissionKindCamera:
        return "android.permission.CAMERA";
    case PermissionKindStorage:
    case PermissionKindWriteStorage:
        return "android.permission.WRITE_EXTERNAL_STORAGE";
    default:
        return info.permissionName;
    }
}

PermissionSender setPermissionSender(PermissionSender sender) {
    // After the swap the parameter holds the previous sender, which is what gets returned.
    std::swap(state().sender, sender);
    return sender;
}

bool requestPermission(const RequestPermissionInfo& info) {
    PermissionState& s = state();
    const auto pending = s.pending.find(info.requestCode);
    if (pending != s.pending.end()) {
        // A null handler means nobody waits for the answer. Only the handler is replaced then: the
        // sender is not called again, and the new asker later receives the first request's record.
        if (pending->second.handler) {
            logPrint(LogPriority::Debug, "permission",
                     "request %d is still pending: the new request is ignored", info.requestCode);
            return false;
        }
        // Its handler went away; the answer on its way goes to the new asker.
        pending->second.handler = info.handler;
        return true;
    }
    const std::string permission = permissionNameForRequest(info);
    // Stored before sending, so an answer delivered from inside the sender call finds its record.
    s.pending[info.requestCode] = info;
    // Calling a copy keeps the function object alive even if the sender installs another one while
    // it runs.
    const PermissionSender sender = s.sender;
    if (sender && sender(info, permission))
        return true;
    logPrint(LogPriority::Debug, "permission",
             "request %d for %s could not reach the host: answered as denied", info.requestCode,
             permission.c_str());
    deliverPermissionResult(info.requestCode, false, false);
    return false;
}

void deliverPermissionResult(int requestCode, bool granted, bool secondFlag) {
    PermissionState& s = state();
    const auto pending = s.pending.find(requestCode);
    if (pending == s.pending.end()) {
        logPrint(LogPriority::Debug, "permission", "answer for request %d that is not pending",
                 requestCode);
        return;
    }
    // Copied because the erase destroys the stored record, which the handler call still needs.
    const RequestPermissionInfo info = pending->second;
    s.pending.erase(pending);
    if (info.handler)
        info.handler->onRequestPermissionResult(info, granted, secondFlag);
}

bool isPermissionRequestPending(int requestCode) {
    return state().pending.count(requestCode) != 0;
}

void forgetPermissionHandler(RequestPermissionHandler* handler) {
    // The entries stay, so their codes remain pending until the answer arrives or a new request
    // takes them over.
    for (auto& [code, info] : state().pending)
        if (info.handler == handler)
            info.handler = nullptr;
}

} // namespace engine
