package org.playroom.host;

/** Analytics events behind ZelGameWebLog: addLogArgs per pair, then sendLog with the event. */
public interface WebLogBackend {
    void addLogArgs(String key, String value);

    void sendLog(String event);
}
