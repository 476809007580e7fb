package org.playroom.host;

/** The persistent key-value store behind ZelGameProperty. */
public interface PropertyBackend {
    void setBool(String key, boolean value);

    void setString(String key, String value);

    void setInt(String key, int value);

    void setDouble(String key, double value);

    /** The stored value, or {@code defaultValue} for a key never set. */
    boolean getBool(String key, boolean defaultValue);

    String getString(String key, String defaultValue);

    int getInt(String key, int defaultValue);

    double getDouble(String key, double defaultValue);
}
