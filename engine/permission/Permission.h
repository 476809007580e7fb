// Permission requests: the app asks for a device permission (camera, storage) under a request
// code and hears the answer later, asynchronously, through a RequestPermissionHandler.
//
// At most one request per code is pending; a new request with a code that is still pending is
// ignored. The kind picks the platform permission name (1: camera; 2 and 3: write external
// storage; 0 or anything else: the name given in the record). The request itself is carried
// to the platform by a sender that the host layer installs (host/PermissionProxy does, from
// JNI_OnLoad); its answer comes back through deliverPermissionResult. A request that cannot be
// sent (no sender, or the sender failed) is answered at once as denied, so it never stays
// pending for ever. A handler that is destroyed while its request is pending is forgotten
// automatically; a later request with the same code takes the pending answer over.
// Render thread only: nothing here is locked.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum PermissionKind {
    PermissionKindNamed = 0, // the record's permission name is used as it is
    PermissionKindCamera = 1,
    PermissionKindStorage = 2,
    PermissionKindWriteStorage = 3,
};

class RequestPermissionHandler;

struct RequestPermissionInfo {
    int requestCode = 0;
    int permissionKind = PermissionKindNamed;
    std::string permissionName; // used for PermissionKindNamed (and unknown kinds)
    std::string text;           // a second text handed to the host
    bool flag = false;          // handed to the host
    RequestPermissionHandler* handler = nullptr;
};

class RequestPermissionHandler {
public:
    virtual ~RequestPermissionHandler(); // forgets this handler's pending requests
    virtual void onRequestPermissionResult(const RequestPermissionInfo& info, bool granted,
                                           bool secondFlag) = 0;
};

// The platform permission a record asks for.
std::string permissionNameForRequest(const RequestPermissionInfo& info);

// Carries one request to the platform; true when the platform took it.
using PermissionSender =
    std::function<bool(const RequestPermissionInfo& info, const std::string& permission)>;
// Installs the sender (empty: none). Returns the one it replaces.
PermissionSender setPermissionSender(PermissionSender sender);

// Starts a request. False when it was ignored (its code is pending) or could not be sent
// (then the handler has already been told "denied").
bool requestPermission(const RequestPermissionInfo& info);
// The platform's answer for `requestCode`; an answer for a code with nothing pending is
// ignored. The record is no longer pending when the handler runs, so it may ask again.
void deliverPermissionResult(int requestCode, bool granted, bool secondFlag);
bool isPermissionRequestPending(int requestCode);
// Drops `handler` from every pending request (its answers are then dropped).
void forgetPermissionHandler(RequestPermissionHandler* handler);

} // namespace engine
