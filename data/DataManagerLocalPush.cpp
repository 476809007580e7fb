// DataManager: the reminder schedule.
#include "data/DataManager.h"

#include "data/detail/LocalPushSchedule.h"
#include "engine/base/Log.h"
#include "host/ZelGameLocalPush.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace datadetail {
bool g_localPushRegistered = false;
} // namespace datadetail

void DataManager::registerLocalPush() {
    if (datadetail::g_localPushRegistered)
        return;
    datadetail::g_localPushRegistered = true;
    engine::logWrite(engine::LogPriority::Debug, "DataManager", "registerLocalPush()");

    double installed = ZelGameProperty::getDouble("installed_time", -1.0);
    if (installed < 0.0) {
        installed = ZelGameUtils::timeFrom1970();
        ZelGameProperty::setDouble("installed_time", installed);
    }
    int minute = ZelGameProperty::getInt("random_delta_min", -1);
    if (minute < 0) {
        minute = 0;
        ZelGameProperty::setInt("random_delta_min", 0);
    }
    // A minute of 60 or more would make no valid time of day (19:60:00): the reminders fire
    // in the last minute of the hour instead. The stored value is left as it is.
    minute = std::min(minute, 59);
    const std::string now = ZelGameUtils::getLocalTimeWithDelta(0);

    std::string messages[std::size(datadetail::kReminders)];
    for (size_t i = 0; i < std::size(datadetail::kReminders); ++i)
        messages[i] = text(datadetail::kReminders[i].messageKey);

    ZelGameLocalPush::removeAllLocalPushes();
    for (size_t i = 0; i < std::size(datadetail::kReminders); ++i) {
        const std::string day = ZelGameUtils::convertTimeFrom1970Time(
                                    installed + datadetail::kReminders[i].offsetSeconds)
                                    .substr(0, 8);
        // A conversion that failed gives no date: such a reminder would fire at no real time.
        if (day.size() != 8)
            continue;
        char hour[32];
        std::snprintf(hour, sizeof hour, "19%02d00", minute);
        const std::string fire = day + hour;
        if (now < fire) {
            const std::string key = "local_push_key_" + std::to_string(i);
            ZelGameLocalPush::addLocalPush({key, fire, messages[i], 1, ""});
        }
    }
}
