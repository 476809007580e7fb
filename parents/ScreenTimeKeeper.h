// ScreenTimeKeeper: the day's screen time against the limit a parent sets (off, 15, 30, 45 or
// 60 minutes, stored through ParentsSettings).
//
//  - Counting: the app shell hands it every foreground frame's engine time (tick), so the
//    count follows the engine clock (virtual time in tests and headless runs) and covers every
//    screen from the first frame to the background.
//  - Keeping: the count is a fact of the property store, written every kSaveEverySeconds of
//    counted time, when the time is used up, at every background and whenever a parent changes
//    what today allows, so closing, killing and relaunching lose at most that much. With no
//    limit set nothing is written and the host's clock is not asked.
//  - Days: the count belongs to a local day (scenes/LocalDay.h). A later day starts a new
//    count (checked at the first frame, after every return from the background and at every
//    write); an earlier one means the clock was turned back and keeps the count, as does a
//    host that gives no day.
//  - Today's exceptions, forgotten with the day: extra minutes from the rest screen ("15 more
//    minutes": that many minutes from the moment they are granted) and "no limit today".
//
// Property keys: "screen_time_day" (YYYYMMDD), "screen_time_used_seconds",
// "screen_time_extra_seconds" (allowed beyond the limit today), "screen_time_no_limit".
//
// Process-wide (sharedInstance() reads the store on first use); render thread only.
#pragma once

#include <string>

class ScreenTimeKeeper {
public:
    static constexpr const char* kDayKey = "screen_time_day";
    static constexpr const char* kUsedSecondsKey = "screen_time_used_seconds";
    static constexpr const char* kExtraSecondsKey = "screen_time_extra_seconds";
    static constexpr const char* kNoLimitKey = "screen_time_no_limit";
    // Counted seconds between two writes of the count.
    static constexpr double kSaveEverySeconds = 30.0;

    static ScreenTimeKeeper* sharedInstance();

    // Reads the limit and, when one is set, today's count from the store again, as a launch
    // does.
    void load();

    // One foreground frame of `engineSeconds` (negative or not finite counts nothing).
    void tick(double engineSeconds);
    // Writes the count; the next frame checks the day again.
    void enterBackground();

    // A limit is set, today has none lifted, and the day's time is used up.
    bool isTimeUp() const;
    double getUsedSecondsToday() const { return m_usedSeconds; }
    // The seconds today allows (the limit and the extra minutes); 0 when there is no limit.
    double getAllowedSecondsToday() const;
    bool isLimitLiftedToday() const { return m_noLimitToday; }

    // ParentsSettings::getTimeLimitMinutes(), as read at load or last set here.
    int getLimitMinutes() const { return m_limitMinutes; }
    // Stores the limit through ParentsSettings (anything but its choices is ignored there). A
    // limit applies to the whole day's count from now on: today's extra minutes and lifted
    // limit are forgotten. Off stops the writes; the count goes on in memory.
    void setLimitMinutes(int minutes);
    // `minutes` more from now (from the used time, when that is past what today allowed).
    void grantExtraMinutes(int minutes);
    // No limit until the day ends.
    void liftLimitForToday();

    ScreenTimeKeeper(const ScreenTimeKeeper&) = delete;
    ScreenTimeKeeper& operator=(const ScreenTimeKeeper&) = delete;

private:
    ScreenTimeKeeper() = default;

    // Today's count from the store.
    void loadCount();
    // A later local day starts a new count; any other day keeps this one.
    void checkDay();
    void startDay(const std::string& day);
    void saveCount();
    void saveExceptions();

    int m_limitMinutes = 0;
    std::string m_day; // YYYYMMDD, "" before the first check
    double m_usedSeconds = 0;
    double m_extraSeconds = 0;
    bool m_noLimitToday = false;
    double m_sinceSave = 0;
    bool m_dayCheckDue = true;
};
