// The reminder schedule: offsets from the install time and the localisation keys of the five
// messages, and the flag that makes the registration happen once per process.
#pragma once

namespace datadetail {

struct Reminder {
    double offsetSeconds;
    int days;
    const char* messageKey;
};

constexpr Reminder kReminders[] = {
    {86400, 1, "localpush_1day_msg"},     {172800, 2, "localpush_2day_msg"},
    {259200, 3, "localpush_3day_msg"},    {604800, 7, "localpush_7day_msg"},
    {1209600, 14, "localpush_14day_msg"},
};

// Set by the first DataManager::registerLocalPush of the process.
extern bool g_localPushRegistered;

} // namespace datadetail
