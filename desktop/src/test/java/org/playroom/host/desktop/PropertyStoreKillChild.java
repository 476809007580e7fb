package org.playroom.host.desktop;

import java.nio.file.Paths;

/**
 * Child process for PropertyStoreTest: writes a first state, then is killed (Runtime.halt)
 * after the second state's temporary file is on the disk and before it is renamed into place.
 */
public final class PropertyStoreKillChild {
    public static final int KILLED = 9;

    public static void main(String[] args) {
        PropertyStore store = new PropertyStore(Paths.get(args[0]));
        store.setInt("count", 1);
        store.setString("name", "first");
        store.setBeforeRenameHook(temporary -> Runtime.getRuntime().halt(KILLED));
        store.setInt("count", 2);
        System.exit(0);
    }
}
