package org.playroom.host.desktop;

import java.time.Instant;
import java.time.ZoneId;

/**
 * The clock behind the host's time answers (seconds since 1970, local date-time texts, event
 * time stamps).
 *
 * <p>The engine owns one clock for frame time and time of day (a real one, or a virtual one that
 * advances exactly one frame step per frame in headless runs). The host answers from this
 * clock, so the two must agree: in a window the app uses {@link #system()}, which reads the same
 * system time the engine's real clock reads; in a headless run it uses a {@link Settable} that
 * starts at the engine's virtual start moment and that the render loop advances by the same
 * step it gives the engine, right before each frame. Reading is thread-safe.
 */
public interface DesktopClock {
    /** The engine's virtual clock starts here (2026-01-01 00:00:00 UTC). */
    double VIRTUAL_START = 1767225600.0;

    /** Seconds since 1 January 1970 (UTC), with fraction. */
    double secondsSince1970();

    /** The time zone of local date-time texts. */
    default ZoneId zone() { return ZoneId.systemDefault(); }

    default Instant instant() {
        double seconds = secondsSince1970();
        long whole = (long)Math.floor(seconds);
        long nanos = Math.round((seconds - whole) * 1e9);
        return Instant.ofEpochSecond(whole, Math.min(nanos, 999_999_999L));
    }

    /** System time, in the process's time zone. */
    static DesktopClock system() { return () -> System.currentTimeMillis() / 1000.0; }

    /**
     * A clock that moves only when told to; set and advance from the render thread. Made with
     * no zone, it answers the process's zone, looked up when first asked: reading the zone
     * rules takes a noticeable part of the app's start-up, and the clock is made on the render
     * thread before anything is drawn.
     */
    final class Settable implements DesktopClock {
        private volatile double m_now;
        private final ZoneId m_zone; // null: the process's

        public Settable() { this(VIRTUAL_START, null); }

        public Settable(double secondsSince1970, ZoneId zone) {
            m_now = secondsSince1970;
            m_zone = zone;
        }

        @Override
        public double secondsSince1970() {
            return m_now;
        }

        @Override
        public ZoneId zone() {
            return m_zone != null ? m_zone : ZoneId.systemDefault();
        }

        public void set(double secondsSince1970) {
            if (Double.isFinite(secondsSince1970)) {
                m_now = secondsSince1970;
            }
        }

        /** Moves forward; a negative or non-finite step is ignored, so time never goes back. */
        public void advance(double seconds) {
            if (Double.isFinite(seconds) && seconds > 0) {
                m_now = m_now + seconds;
            }
        }
    }
}
