// HostClientProxy: the named-message channel between the app and the host ("toast",
// "check_permission", ...). sendMessageToHost is fire and forget (a bridge failure is logged
// under "HostClientProxy" and the message dropped); messages from the host reach every
// registered handler, in ascending address order, before the host's call returns. Handlers are
// not owned (a destroyed handler leaves the set by itself); a handler may add or remove
// handlers while a message is being delivered. Render thread only.
#pragma once

#include <set>

class HostClientProxyHandler {
public:
    // Leaves the handler set, so no message reaches a destroyed handler.
    virtual ~HostClientProxyHandler();
    virtual void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) = 0;
};

class HostClientProxy {
public:
    static HostClientProxy* sharedInstance();

    static void sendMessageToHost(const char* name, const char* data);

    void addHostClientProxyHandler(HostClientProxyHandler* handler);    // twice: no effect
    void removeHostClientProxyHandler(HostClientProxyHandler* handler); // absent: no effect

    // The host callback's work: hand one message to every registered handler.
    void onMessageFromHost(const char* name, const char* data);

private:
    HostClientProxy() = default;

    std::set<HostClientProxyHandler*> m_handlers;
};

extern "C" void sendMessageToHostJNI(const char* name, const char* data);
