/*
 * Serves time through one process-wide pointer to the installed clock, and converts moments to and
 * from local date-time texts. A null pointer stands for the system clock, which is created on
 * first use, so reads work before anything is installed. The virtual clock keeps a start date in
 * whole microseconds and the seconds advanced since, and its date is the sum of the two. The
 * helpers that ask for the present moment go through the installed clock, so they follow a virtual
 * one too.
 */
#include "engine/platform/Clock.h"

#include "engine/base/Log.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

RealClock& processRealClock() {
    static RealClock* const s_clock = new RealClock(); // never destroyed: read until exit
    return *s_clock;
}

std::atomic<Clock*> g_currentClock{nullptr};

// Integer division truncates toward zero, so a moment before 1970 can leave a negative remainder,
// which then borrows a second: -1500000 splits into -1 and -500000, and becomes -2 seconds and
// 500000 microseconds.
TimeOfDay fromMicroseconds(int64_t total) {
    int64_t seconds = total / 1000000;
    int64_t micros = total % 1000000;
    if (micros < 0) { // before 1970: keep the microseconds positive
        micros += 1000000;
        seconds -= 1;
    }
    return {seconds, static_cast<int32_t>(micros)};
}

} // namespace

Clock& Clock::current() {
    Clock* clock = g_currentClock.load();
    return clock ? *clock : processRealClock();
}

// The result is never null: with nothing installed it is the real clock, so a caller can pass it
// back later to restore the earlier state.
Clock* Clock::setCurrent(Clock* clock) {
    Clock* previous = g_currentClock.exchange(clock);
    return previous ? previous : &processRealClock();
}

double RealClock::now() const {
    timespec value{};
    clock_gettime(CLOCK_REALTIME, &value);
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) * 1e-9;
}

TimeOfDay RealClock::timeOfDay() const {
    timespec value{};
    clock_gettime(CLOCK_REALTIME, &value);
    return {static_cast<int64_t>(value.tv_sec), static_cast<int32_t>(value.tv_nsec / 1000)};
}

double RealClock::frameTime() const {
    timespec value{};
    clock_gettime(CLOCK_MONOTONIC, &value);
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) * 1e-9;
}

VirtualClock::VirtualClock(double startSecondsSince1970) {
    setNow(startSecondsSince1970);
}

double VirtualClock::now() const {
    return static_cast<double>(m_startMicroseconds.load()) * 1e-6 + m_elapsed.load();
}

TimeOfDay VirtualClock::timeOfDay() const {
    // Rounded to the microsecond, so that 60 steps of 1/60 s make exactly one second.
    return fromMicroseconds(m_startMicroseconds.load() + std::llround(m_elapsed.load() * 1e6));
}

void VirtualClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        logPrint(LogPriority::Error, "engine",
                 "virtual clock advance by %g s refused: time only moves forward", seconds);
        return;
    }
    m_elapsed.store(m_elapsed.load() + seconds);
}

void VirtualClock::setNow(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) {
        logPrint(LogPriority::Error, "engine", "virtual clock date %g refused", secondsSince1970);
        return;
    }
    // The time already advanced is subtracted because now() adds it again: setting date 1000 after
    // 5 s of advance stores 995000000, and now() gives 1000.
    m_startMicroseconds.store(std::llround(secondsSince1970 * 1e6) -
                              std::llround(m_elapsed.load() * 1e6));
}

int64_t millisecondsNow() {
    const TimeOfDay time = Clock::current().timeOfDay();
    return time.seconds * 1000 + time.microseconds / 1000;
}

std::string localDateTimeText(double secondsSince1970) {
    // Floor rather than a plain cast, so that -0.5 falls in the last second before 1970 and not in
    // second 0.
    const time_t moment = static_cast<time_t>(std::floor(secondsSince1970));
    tm local{};
    if (!localtime_r(&moment, &local))
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string localDateTimeTextNow() {
    return localDateTimeText(Clock::current().now());
}

bool parseLocalDateTimeText(const std::string& text, double& secondsSince1970) {
    if (text.size() != 14)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // stoi cannot throw here, since the text is already known to hold 14 digits.
    const auto field = [&text](size_t at, size_t length) {
        return std::stoi(text.substr(at, length));
    };
    tm local{};
    local.tm_year = field(0, 4) - 1900;
    local.tm_mon = field(4, 2) - 1;
    local.tm_mday = field(6, 2);
    local.tm_hour = field(8, 2);
    local.tm_min = field(10, 2);
    local.tm_sec = field(12, 2);
    // A negative value makes mktime work out whether summer time applies on that date.
    local.tm_isdst = -1;
    tm normalized = local;
    // The result -1 is both mktime's error value and the valid second just before 1970, so it
    // counts as a failure only if the text is not the one for that second.
    const time_t moment = mktime(&normalized);
    // mktime normalises out-of-range fields (month 13, 31 April): such texts are invalid.
    if (moment == static_cast<time_t>(-1) && localDateTimeText(-1.0) != text)
        return false;
    // Formatting the moment again exposes a shifted date: "20260230120000" comes back as
    // "20260302120000" and is rejected.
    if (localDateTimeText(static_cast<double>(moment)) != text)
        return false;
    secondsSince1970 = static_cast<double>(moment);
    return true;
}

} // namespace engine
