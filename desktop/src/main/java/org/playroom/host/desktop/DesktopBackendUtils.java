package org.playroom.host.desktop;

import java.time.DateTimeException;
import java.time.Instant;
import java.time.LocalDateTime;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.time.format.DateTimeParseException;
import java.time.format.ResolverStyle;
import org.playroom.host.UtilsBackend;

/**
 * ZelGameUtils on the desktop: time from the DesktopClock, the backend's network state,
 * device facts of this machine. Local date-time texts are YYYYMMDDhhmmss in the clock's zone;
 * the deltas of getLocalTimeWithDelta and getTimeWithDelta are seconds. A text that is not a
 * valid date-time (or a moment outside the years 0000-9999) gives "" (or 0 seconds elapsed).
 */
final class DesktopBackendUtils implements UtilsBackend {
    private static final DateTimeFormatter TEXT =
        DateTimeFormatter.ofPattern("uuuuMMddHHmmss").withResolverStyle(ResolverStyle.STRICT);

    private final DesktopBackend m_backend;

    DesktopBackendUtils(DesktopBackend backend) { m_backend = backend; }

    @Override
    public double timeFrom1970() {
        return m_backend.clock().secondsSince1970();
    }

    @Override
    public String getLocalTimeWithDelta(int delta) {
        return convertTimeFrom1970Time(Math.floor(timeFrom1970()) + delta);
    }

    @Override
    public String convertTimeFrom1970Time(double time) {
        if (!Double.isFinite(time) || Math.abs(time) > 1e12) {
            return "";
        }
        try {
            LocalDateTime local =
                LocalDateTime.ofInstant(Instant.ofEpochSecond((long)Math.floor(time)), zone());
            if (local.getYear() < 0 || local.getYear() > 9999) {
                return "";
            }
            return local.format(TEXT);
        } catch (DateTimeException outOfRange) {
            return "";
        }
    }

    @Override
    public int getNetworkState() {
        return m_backend.network().hostValue;
    }

    @Override
    public int getTimeZoneOffsetInSec() {
        return zone().getRules().getOffset(m_backend.clock().instant()).getTotalSeconds();
    }

    @Override
    public String getTimeWithDelta(String time, int delta) {
        Long seconds = parse(time);
        return seconds != null ? convertTimeFrom1970Time((double)seconds + delta) : "";
    }

    @Override
    public int getElapsedTimeInSec(String from, String to) {
        Long start = parse(from);
        Long end = parse(to);
        if (start == null || end == null) {
            return 0;
        }
        long elapsed = end - start;
        return (int)Math.max(Integer.MIN_VALUE, Math.min(Integer.MAX_VALUE, elapsed));
    }

    @Override
    public void terminateApp() {
        m_backend.requestTermination();
    }

    @Override
    public String getAppVersion() {
        return m_backend.settings().appVersion();
    }

    /** The desktop has no mail client to hand a message to: nothing is sent. */
    @Override
    public boolean sendCSEmail(String address, String subject, String body, boolean attachInfo) {
        ServiceLog.warn("DesktopBackend", "no mail client on the desktop: support mail not sent");
        return false;
    }

    @Override
    public String getDevice() {
        return "desktop-" + System.getProperty("os.arch", "unknown");
    }

    @Override
    public String getOSVersion() {
        return System.getProperty("os.name", "") + " " + System.getProperty("os.version", "");
    }

    @Override
    public String getUniqueDeviceId() {
        return m_backend.deviceId();
    }

    @Override
    public void openWebPage(String url) {
        m_backend.apps().openWebPage(url);
    }

    @Override
    public boolean getIsTVMode() {
        return false;
    }

    @Override
    public String getCountryCode() {
        return m_backend.settings().countryCode();
    }

    private ZoneId zone() { return m_backend.clock().zone(); }

    private Long parse(String text) {
        if (text == null || text.length() != 14) {
            return null;
        }
        try {
            return LocalDateTime.parse(text, TEXT).atZone(zone()).toEpochSecond();
        } catch (DateTimeParseException bad) {
            return null;
        }
    }
}
