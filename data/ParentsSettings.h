// ParentsSettings: what a parent sets in the parents' corner - the daily time limit, downloads
// only on Wi-Fi, and whether usage data is shared. Every setting starts off (no limit, any
// network, usage shared), so a child whose parent never opens the corner sees the app as it
// always was.
//
// The settings are facts of the property store (ZelGameProperty), kept as texts and written
// through it like every other fact, so they survive a relaunch and the store's atomic write
// covers them. The limit is only stored here (ScreenTimeKeeper counts against it); the Wi-Fi
// rule is read by the download queue before each fetch; usage sharing switches ZelGameWebLog,
// at once when it is set and at launch through apply(). No state of its own; render thread.
#pragma once

class ParentsSettings {
public:
    static constexpr int kLimitChoices[] = {0, 15, 30, 45, 60}; // minutes; 0 = no limit
    static bool isLimitChoice(int minutes);

    // "parents_time_limit", default 0; a stored text that is not one of kLimitChoices -> 0.
    static int getTimeLimitMinutes();
    // One of kLimitChoices, else ignored (logged).
    static void setTimeLimitMinutes(int minutes);

    // "parents_wifi_only" == "true"; default false.
    static bool isWifiOnly();
    static void setWifiOnly(bool on);

    // "parents_share_usage" != "false"; default on.
    static bool isUsageSharingOn();
    // Stores the switch and turns ZelGameWebLog's sending on or off at once.
    static void setUsageSharingOn(bool on);

    // At launch, before anything is sent: pushes the stored switches to where they act.
    static void apply();

    static constexpr const char* kTimeLimitKey = "parents_time_limit";
    static constexpr const char* kWifiOnlyKey = "parents_wifi_only";
    static constexpr const char* kShareUsageKey = "parents_share_usage";
};
