// ScreenTimeKeeper: the day's screen time against the daily limit a parent sets in the
// grown-ups' corner. The app shell ticks it every foreground frame with the engine's time, so
// virtual-time runs count fast and exactly. The limit itself is kept by ParentsSettings.
//
// This first version counts in memory for the running process; the count kept across
// launches and days comes with the rest screen. Process-wide; render thread only.
#pragma once

class ScreenTimeKeeper {
public:
    static ScreenTimeKeeper* sharedInstance();

    // One foreground frame of `engineSeconds` (negative or not finite counts nothing).
    void tick(double engineSeconds);
    // The app goes to the background.
    void enterBackground();
    // A limit is set and today's time has reached it.
    bool isTimeUp() const;
    double getUsedSecondsToday() const { return m_usedSeconds; }
    // ParentsSettings::getTimeLimitMinutes().
    int getLimitMinutes() const;
    // Stores the limit through ParentsSettings (one of its choices, else ignored).
    void setLimitMinutes(int minutes);
    // Adds minutes to today's limit.
    void grantExtraMinutes(int minutes);
    // No limit for the rest of today.
    void liftLimitForToday();

private:
    ScreenTimeKeeper() = default;

    double m_usedSeconds = 0;
    int m_extraMinutes = 0;
    bool m_liftedToday = false;
};
