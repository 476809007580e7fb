package org.playroom.host.common;

/**
 * The named-message channel behind HostClientProxy ("toast", "check_permission", ...). Answers
 * go back through HostClientProxy.nativeSendMessageToClient on the render thread.
 */
public interface HostMessageBackend {
    void onMessageFromClient(String name, String data);
}
