/*
 * Checks a clock that moves only when told to, the guard that makes it the current clock, and the
 * conversion between moments and local date-time text. The virtual clock gives two readings, a
 * date that can be set and a frame time that only advancing changes. The text tests depend on the
 * process-wide time zone, so they set it through a helper that puts the old one back at the end of
 * its scope.
 */
#include "engine/platform/Clock.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using engine::Clock;
using engine::ScopedClock;
using engine::VirtualClock;

// Sets $TZ for one test and restores it after.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        // The text is copied because getenv points into the environment, which the setenv below
        // may overwrite.
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ when tzset runs, so the destructor calls it as well.
        tzset();
    }
    ~TimeZone() {
        // An unset TZ and an empty one mean different things, so a variable that was absent is
        // removed again, not set to "".
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST(VirtualClock, SixtyFramesMakeExactlyOneSecond) {
    VirtualClock clock(1767225600.25);
    const double startFrame = clock.frameTime();
    // 1/60 has no exact binary form, and near 1.77e9 a double moves in steps of about 0.24
    // microseconds. Adding each frame straight to the date could therefore miss the exact second
    // and microsecond checked below.
    for (int frame = 0; frame < 60; ++frame)
        clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.timeOfDay().seconds, 1767225601);
    EXPECT_EQ(clock.timeOfDay().microseconds, 250000);
    EXPECT_DOUBLE_EQ(clock.now(), 1767225601.25);
    EXPECT_NEAR(clock.frameTime() - startFrame, 1.0, 1e-12);
}

TEST(VirtualClock, DateChangesKeepFrameTimeAndTimeNeverGoesBack) {
    testing_support::LogCapture log;
    VirtualClock clock;
    EXPECT_EQ(clock.timeOfDay().seconds, 1767225600); // 2026-01-01 00:00:00 UTC
    clock.advance(2.5);
    // The date jumps back to 1970, while the frame time stays at the 2.5 seconds already advanced.
    clock.setNow(1000.0);
    EXPECT_DOUBLE_EQ(clock.now(), 1000.0);
    EXPECT_DOUBLE_EQ(clock.frameTime(), 2.5);
    // A negative step is refused and logged, and neither reading changes.
    clock.advance(-1.0);
    EXPECT_DOUBLE_EQ(clock.frameTime(), 2.5);
    EXPECT_DOUBLE_EQ(clock.now(), 1000.0);
    EXPECT_TRUE(log.containsFragment("refused"));
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(clock.now(), 1000.5);
}

TEST(VirtualClock, InstalledClockIsWhatEveryoneReadsUntilTheGuardEnds) {
    Clock* const before = &Clock::current();
    VirtualClock clock(1767225600.0);
    {
        ScopedClock installed(clock);
        EXPECT_EQ(&Clock::current(), &clock);
        clock.advance(1.2345);
        // The moment is 1767225601.2345 seconds; the half millisecond is dropped, not rounded up.
        EXPECT_EQ(engine::millisecondsNow(), 1767225601234LL);
        {
            VirtualClock inner(5.0);
            // Guards nest like a stack. This one is declared after the inner clock, so it is
            // destroyed first and the outer clock is current again before the inner one goes away.
            ScopedClock nested(inner);
            EXPECT_EQ(engine::millisecondsNow(), 5000);
        }
        EXPECT_EQ(&Clock::current(), &clock);
    }
    EXPECT_EQ(&Clock::current(), before);
    // The real clock tells the present (later than the date this test was written).
    EXPECT_GT(Clock::current().now(), 1.7e9);
}

TEST(LocalDateTimeText, UsesTheLocalTimeZone) {
    {
        TimeZone utc("UTC");
        EXPECT_EQ(engine::localDateTimeText(1767225600.0), "20260101000000");
        // The fraction is cut off: .999 does not round up into the new year.
        EXPECT_EQ(engine::localDateTimeText(1767225599.999), "20251231235959");
        VirtualClock clock(951782400.0 + 86399.0); // 2000-02-29 23:59:59 UTC
        ScopedClock installed(clock);
        EXPECT_EQ(engine::localDateTimeTextNow(), "20000229235959");
        clock.advance(1.0);
        EXPECT_EQ(engine::localDateTimeTextNow(), "20000301000000");
    }
    {
        TimeZone korea("KST-9"); // nine hours east of UTC, no daylight saving
        EXPECT_EQ(engine::localDateTimeText(1767225600.0), "20260101090000");
    }
}

TEST(LocalDateTimeText, ParsesBackAndSortsInTimeOrder) {
    TimeZone korea("KST-9");
    double moment = 0;
    ASSERT_TRUE(engine::parseLocalDateTimeText("20260101090000", moment));
    EXPECT_EQ(moment, 1767225600.0);
    // In order: one digit short, month 13, April 31, a letter as the last character, no text, and
    // a space in place of a digit. Library date functions may turn April 31 into May 1, so it
    // needs a refusal of its own.
    for (const char* invalid : {"2026010109000", "20261301000000", "20260431000000",
                                "2026010109000x", "", "20260101 90000"})
        EXPECT_FALSE(engine::parseLocalDateTimeText(invalid, moment)) << invalid;

    // Moments one second apart, across a day and a year boundary, compare in order as bytes.
    const double start = 1767193199.0; // 2025-12-31 23:59:59 in KST-9
    for (int step = 0; step < 3; ++step)
        EXPECT_LT(engine::localDateTimeText(start + step),
                  engine::localDateTimeText(start + step + 1));
    EXPECT_EQ(engine::localDateTimeText(start), "20251231235959");
}

} // namespace
