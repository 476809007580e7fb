/*
 * Adds up frame time for the current local day, compares it with a limit plus that day's
 * exceptions, and keeps the result in the property store. tick() drives everything: it runs a
 * pending day check, adds the frame's seconds and decides whether to write. load() and
 * setLimitMinutes() bring the stored count in, and checkDay() passes to startDay() when the day
 * has moved on. With the limit at 0 or below, counting goes on in memory only, and the first limit
 * set later merges that count with the stored one.
 */
#include "parents/ScreenTimeKeeper.h"

#include "data/ParentsSettings.h"
#include "engine/base/Log.h"
#include "host/ZelGameProperty.h"
#include "scenes/LocalDay.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTag = "ScreenTimeKeeper";

// A stored number of seconds; a failed read (-1), a damaged value or a negative one is 0.
double storedSeconds(const char* key) {
    const double value = ZelGameProperty::getDouble(key, 0.0);
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

} // namespace

// The outer static is initialised by the lambda, which runs once, so load() has finished before
// the first caller gets the pointer.
ScreenTimeKeeper* ScreenTimeKeeper::sharedInstance() {
    static ScreenTimeKeeper* keeper = [] {
        static ScreenTimeKeeper instance;
        instance.load();
        return &instance;
    }();
    return keeper;
}

void ScreenTimeKeeper::load() {
    m_limitMinutes = ParentsSettings::getTimeLimitMinutes();
    m_usedSeconds = 0;
    m_extraSeconds = 0;
    m_noLimitToday = false;
    m_day.clear();
    m_sinceSave = 0;
    m_dayCheckDue = true;
    // Without a limit the store's count is not read; setLimitMinutes() fetches it when a limit is
    // first switched on.
    if (m_limitMinutes <= 0)
        return;
    loadCount();
    // The first scene depends on it: yesterday's used-up count must not show the rest screen.
    checkDay();
}

void ScreenTimeKeeper::loadCount() {
    m_day = ZelGameProperty::getString(kDayKey, "");
    if (!scenes::isLocalDay(m_day))
        m_day.clear();
    m_usedSeconds = storedSeconds(kUsedSecondsKey);
    m_extraSeconds = storedSeconds(kExtraSecondsKey);
    m_noLimitToday = ZelGameProperty::getBool(kNoLimitKey, false);
}

void ScreenTimeKeeper::tick(double engineSeconds) {
    // The check runs before this frame is added, so the frame that notices a new day counts
    // towards that day.
    if (m_dayCheckDue && m_limitMinutes > 0)
        checkDay();
    if (!std::isfinite(engineSeconds) || engineSeconds <= 0)
        return;
    // Taken before the addition, so the extra write below happens once, on the frame that crosses
    // the allowance.
    const bool wasUp = isTimeUp();
    m_usedSeconds += engineSeconds;
    m_sinceSave += engineSeconds;
    if (m_limitMinutes <= 0)
        return;
    if (m_sinceSave >= kSaveEverySeconds) {
        // The day is checked before the write, so an old day's total is not stored under a new
        // day.
        checkDay();
        saveCount();
    } else if (!wasUp && isTimeUp()) {
        // A kill right now must not give the time back.
        saveCount();
    }
}

void ScreenTimeKeeper::enterBackground() {
    if (m_limitMinutes > 0)
        saveCount();
    m_dayCheckDue = true;
}

bool ScreenTimeKeeper::isTimeUp() const {
    return m_limitMinutes > 0 && !m_noLimitToday && m_usedSeconds >= getAllowedSecondsToday();
}

double ScreenTimeKeeper::getAllowedSecondsToday() const {
    // A limit of 30 minutes with 900 extra seconds allows 30 * 60 + 900 = 2700 seconds.
    return m_limitMinutes > 0 ? m_limitMinutes * 60.0 + m_extraSeconds : 0.0;
}

void ScreenTimeKeeper::setLimitMinutes(int minutes) {
    const bool wasOff = m_limitMinutes <= 0;
    ParentsSettings::setTimeLimitMinutes(minutes);
    m_limitMinutes = ParentsSettings::getTimeLimitMinutes();
    if (m_limitMinutes <= 0)
        return;
    if (wasOff) {
        // Nothing was written while there was no limit: the day's count is what was kept for
        // today, or what this launch has counted when that is more.
        const double countedHere = m_usedSeconds;
        loadCount();
        checkDay();
        m_usedSeconds = std::max(m_usedSeconds, countedHere);
    } else {
        checkDay();
    }
    m_extraSeconds = 0;
    m_noLimitToday = false;
    saveCount();
    saveExceptions();
}

void ScreenTimeKeeper::grantExtraMinutes(int minutes) {
    if (minutes <= 0 || m_limitMinutes <= 0)
        return;
    // With a 30-minute limit and 2000 s used, 15 more minutes start from max(1800, 2000) = 2000:
    // the extra becomes 2000 + 900 - 1800 = 1100, and the allowance 2900, which is 900 s from now.
    // Granted before the time is up, they add to the current allowance instead.
    const double from = std::max(getAllowedSecondsToday(), m_usedSeconds);
    m_extraSeconds = from + minutes * 60.0 - m_limitMinutes * 60.0;
    engine::logPrint(engine::LogPriority::Debug, kTag, "%d more minutes today (%.0f s used)",
                     minutes, m_usedSeconds);
    saveCount();
    saveExceptions();
}

void ScreenTimeKeeper::liftLimitForToday() {
    m_noLimitToday = true;
    engine::logPrint(engine::LogPriority::Debug, kTag, "no limit until the day ends");
    saveCount();
    saveExceptions();
}

void ScreenTimeKeeper::checkDay() {
    m_dayCheckDue = false;
    const std::string today = scenes::localDayToday();
    if (!scenes::isLocalDay(today)) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "no local day from the host or the engine clock; the count goes on");
        return;
    }
    // Fixed-width YYYYMMDD strings sort in date order, so a plain string comparison is enough.
    if (m_day.empty() || today > m_day) {
        startDay(today);
        return;
    }
    if (today < m_day)
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the clock says %s, before the count's day %s: the count is kept",
                         today.c_str(), m_day.c_str());
}

void ScreenTimeKeeper::startDay(const std::string& day) {
    const bool firstDay = m_day.empty();
    m_day = day;
    // The first day seen keeps what was counted before any day was known.
    if (!firstDay)
        m_usedSeconds = 0;
    m_extraSeconds = 0;
    m_noLimitToday = false;
    m_sinceSave = 0;
    if (m_limitMinutes <= 0)
        return;
    saveCount();
    saveExceptions();
}

void ScreenTimeKeeper::saveCount() {
    m_sinceSave = 0;
    // An unknown day is not written, so it cannot replace a stored one with an empty string.
    if (!m_day.empty())
        ZelGameProperty::setString(kDayKey, m_day.c_str());
    ZelGameProperty::setDouble(kUsedSecondsKey, m_usedSeconds);
}

void ScreenTimeKeeper::saveExceptions() {
    ZelGameProperty::setDouble(kExtraSecondsKey, m_extraSeconds);
    ZelGameProperty::setBool(kNoLimitKey, m_noLimitToday);
}
