package org.playroom.host;

/**
 * A host class whose methods do not match the bridge: getInt has the wrong signature and the
 * others are missing, so every lookup of ZelGameProperty's methods must fail at the method
 * step. It is the only host class on the lookup-failure tests' class path.
 */
public final class ZelGameProperty {
    private ZelGameProperty() {}

    public static long getInt(String key, int defaultValue) {
        return defaultValue;
    }
}
