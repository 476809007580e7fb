#include "parents/ScreenTimeKeeper.h"

#include "data/ParentsSettings.h"

#include <cmath>

ScreenTimeKeeper* ScreenTimeKeeper::sharedInstance() {
    static ScreenTimeKeeper keeper;
    return &keeper;
}

void ScreenTimeKeeper::tick(double engineSeconds) {
    if (std::isfinite(engineSeconds) && engineSeconds > 0)
        m_usedSeconds += engineSeconds;
}

void ScreenTimeKeeper::enterBackground() {}

bool ScreenTimeKeeper::isTimeUp() const {
    const int limit = getLimitMinutes();
    if (limit <= 0 || m_liftedToday)
        return false;
    return m_usedSeconds >= 60.0 * (limit + m_extraMinutes);
}

int ScreenTimeKeeper::getLimitMinutes() const {
    return ParentsSettings::getTimeLimitMinutes();
}

void ScreenTimeKeeper::setLimitMinutes(int minutes) {
    ParentsSettings::setTimeLimitMinutes(minutes);
}

void ScreenTimeKeeper::grantExtraMinutes(int minutes) {
    if (minutes > 0)
        m_extraMinutes += minutes;
}

void ScreenTimeKeeper::liftLimitForToday() {
    m_liftedToday = true;
}
