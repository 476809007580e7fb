#include "host/HostClientProxy.h"

#include "host/detail/HostCall.h"

#include <vector>

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_COMMON_PACKAGE "/HostClientProxy",
                                 "HostClientProxy"};

} // namespace

extern "C" void sendMessageToHostJNI(const char* name, const char* data) {
    HostCall call(kBinding, "onMessageFromClient", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jname = call.string(name);
    jstring jdata = call.string(data);
    call.callVoid(jname, jdata);
}

HostClientProxy* HostClientProxy::sharedInstance() {
    // Never destroyed: a host callback may still arrive while the process exits.
    static HostClientProxy* const s_instance = new HostClientProxy();
    return s_instance;
}

void HostClientProxy::sendMessageToHost(const char* name, const char* data) {
    sendMessageToHostJNI(name, data);
}

HostClientProxyHandler::~HostClientProxyHandler() {
    HostClientProxy::sharedInstance()->removeHostClientProxyHandler(this);
}

void HostClientProxy::addHostClientProxyHandler(HostClientProxyHandler* handler) {
    if (handler)
        m_handlers.insert(handler);
}

void HostClientProxy::removeHostClientProxyHandler(HostClientProxyHandler* handler) {
    m_handlers.erase(handler);
}

void HostClientProxy::onMessageFromHost(const char* name, const char* data) {
    // Walk a copy: a handler that removes itself (or another) must not break the walk, and a
    // handler removed during the delivery is not called afterwards.
    const std::vector<HostClientProxyHandler*> handlers(m_handlers.begin(), m_handlers.end());
    for (HostClientProxyHandler* handler : handlers)
        if (m_handlers.count(handler))
            handler->onHostClientProxy_OnMessageFromHost(name, data);
}

// nativeSendMessageToClient(String name, String data): static native method of
// org.playroom.host.common.HostClientProxy.
extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_HostClientProxy_nativeSendMessageToClient(JNIEnv* env, jclass,
                                                                        jstring name,
                                                                        jstring data) {
    // Handlers compare the texts directly, so a null host string arrives as "".
    const std::string nameText = hostdetail::readHostString(env, name);
    const std::string dataText = hostdetail::readHostString(env, data);
    HostClientProxy::sharedInstance()->onMessageFromHost(nameText.c_str(), dataText.c_str());
}
