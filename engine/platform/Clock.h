// Clock: the engine's one source of time, for frame time and time of day alike.
//
// Everything that needs the time (the director's frame step, timers, "seconds since 1970" and
// local date-time texts given to the app) reads Clock::current(), so that installing a
// VirtualClock makes a whole run deterministic: the director advances it by exactly 1/60 s per
// frame and a 3-second hold takes no real 3 seconds.
//
//   RealClock     system time (CLOCK_REALTIME) and a monotonic frame time (CLOCK_MONOTONIC);
//                 the process-wide default.
//   VirtualClock  starts at a settable date-time (default 2026-01-01 00:00:00 UTC) and moves
//                 only when advance() is called; time of day and frame time move together.
//
// Clocks are not owned by the engine: whoever installs one keeps it alive while it is
// current (ScopedClock does both). Reading is thread-safe; install clocks and advance a
// virtual clock from one thread (the render thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// A moment as whole seconds since 1970 plus microseconds (0 to 999999).
struct TimeOfDay {
    int64_t seconds = 0;
    int32_t microseconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1 January 1970 (UTC), with fraction.
    virtual double now() const = 0;
    // The same moment split into seconds and microseconds.
    virtual TimeOfDay timeOfDay() const = 0;
    // Monotonic seconds from an arbitrary origin; never goes back, not even when the date
    // is changed. Differences are elapsed time.
    virtual double frameTime() const = 0;

    // The clock in use (a process-wide RealClock until another is installed).
    static Clock& current();
    // Installs `clock` (nullptr: the process-wide RealClock); returns the one it replaces.
    static Clock* setCurrent(Clock* clock);
};

class RealClock : public Clock {
public:
    double now() const override;
    TimeOfDay timeOfDay() const override;
    double frameTime() const override;
};

class VirtualClock : public Clock {
public:
    static constexpr double kDefaultStart = 1767225600.0; // 2026-01-01 00:00:00 UTC

    explicit VirtualClock(double startSecondsSince1970 = kDefaultStart);

    double now() const override;
    TimeOfDay timeOfDay() const override;
    double frameTime() const override { return m_elapsed.load(); }

    // Moves the time of day and the frame time forward; a negative or non-finite step is
    // refused (logged) so that frame time stays monotonic.
    void advance(double seconds);
    // Sets the date-time (seconds since 1970); frame time is unchanged.
    void setNow(double secondsSince1970);

private:
    std::atomic<int64_t> m_startMicroseconds{0}; // the date-time at frame time 0, in µs
    std::atomic<double> m_elapsed{0};            // seconds advanced since then
};

// Installs a clock for the lifetime of this object and restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : m_previous(Clock::setCurrent(&clock)) {}
    ~ScopedClock() { Clock::setCurrent(m_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

// Milliseconds since 1970 of the current clock: seconds × 1000 + microseconds / 1000.
int64_t millisecondsNow();

// The local date-time text YYYYMMDDhhmmss of a moment (seconds since 1970, fraction dropped)
// in the process's local time zone ($TZ). Texts of this form sort in time order.
std::string localDateTimeText(double secondsSince1970);
// The local date-time text of Clock::current().now().
std::string localDateTimeTextNow();
// The moment of a local date-time text; false for a text that is not 14 digits of a valid
// date and time.
bool parseLocalDateTimeText(const std::string& text, double& secondsSince1970);

} // namespace engine
