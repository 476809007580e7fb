package org.playroom.host;

/** Clock, network state and device queries behind ZelGameUtils. */
public interface UtilsBackend {
    /** Seconds since 1 January 1970, with fraction. */
    double timeFrom1970();

    /** The local time as YYYYMMDDhhmmss; the system passes delta 0. */
    String getLocalTimeWithDelta(int delta);

    /** The local date-time text (YYYYMMDDhhmmss) of a moment in seconds since 1970. */
    String convertTimeFrom1970Time(double time);

    /** 1: no connection, 2: Wi-Fi, 3: mobile data. */
    int getNetworkState();

    int getTimeZoneOffsetInSec();

    String getTimeWithDelta(String time, int delta);

    int getElapsedTimeInSec(String from, String to);

    void terminateApp();

    String getAppVersion();

    boolean sendCSEmail(String address, String subject, String body, boolean attachInfo);

    String getDevice();

    String getOSVersion();

    String getUniqueDeviceId();

    void openWebPage(String url);

    boolean getIsTVMode();

    String getCountryCode();
}
