package org.playroom.host;

/**
 * Holds the one HostBackend of the process. The host installs it once at start-up, before the
 * native library runs; a host class called with no backend installed throws
 * IllegalStateException, which the native bridge turns into the operation's failure result.
 */
public final class Host {
    private static volatile HostBackend backend;

    private Host() {}

    /** Installs the backend; a later call replaces it (tests install a fresh one). */
    public static void install(HostBackend newBackend) {
        backend = newBackend;
    }

    /** The installed backend. */
    public static HostBackend backend() {
        HostBackend current = backend;
        if (current == null) {
            throw new IllegalStateException("no host backend installed: call Host.install first");
        }
        return current;
    }

    /** Loads libplayroom; the VM then calls its JNI_OnLoad, which hands the VM to the bridge. */
    public static void loadNativeLibrary() {
        System.loadLibrary("playroom");
    }
}
