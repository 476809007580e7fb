package org.playroom.host.common;

import org.playroom.host.Host;

/**
 * Named messages between the app and the host.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class HostClientProxy {
    private HostClientProxy() {}

    public static void onMessageFromClient(String name, String data) {
        Host.backend().hostMessage().onMessageFromClient(name, data);
    }

    public static native void nativeSendMessageToClient(String name, String data);
}
