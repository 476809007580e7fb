package org.playroom.host.desktop;

import java.nio.file.Paths;

/**
 * Child process for PropertyStoreTest: writes a first state, then is killed (Runtime.halt)
 * after the second state's temporary file is on the disk and before it is renamed into place.
 * With a second argument "behind" the store writes behind, and the second state is a thousand
 * keys set at once and flushed in one write.
 */
public final class PropertyStoreKillChild {
    public static final int KILLED = 9;

    public static void main(String[] args) {
        PropertyStore store = new PropertyStore(Paths.get(args[0]));
        boolean behind = args.length > 1 && args[1].equals("behind");
        store.setWriteBehind(behind);
        store.setInt("count", 1);
        store.setString("name", "first");
        store.flush();
        store.setBeforeRenameHook(temporary -> Runtime.getRuntime().halt(KILLED));
        if (behind) {
            for (int i = 0; i < 1000; ++i) {
                store.setInt("key" + i, i);
            }
        }
        store.setInt("count", 2);
        store.flush();
        System.exit(0);
    }
}
