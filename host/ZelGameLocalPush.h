// ZelGameLocalPush: schedules and removes the host's local notifications (reminders). No
// state; every operation is one host call and does nothing when the bridge fails.
#pragma once

#include <string>

struct ZelGameLocalPushItem {
    std::string key;       // identifies the reminder for later removal
    std::string fireTime;  // local date-time text YYYYMMDDhhmmss at which it fires
    std::string message;   // the text shown
    int extraNumber = 1;   // passed through to the host
    std::string extraText; // passed through to the host
};

class ZelGameLocalPush {
public:
    static ZelGameLocalPush* sharedInstance();

    static void addLocalPush(const ZelGameLocalPushItem& item);
    static void removeLocalPush(const char* key);
    static void removeAllLocalPushes();

private:
    ZelGameLocalPush() = default;
};

extern "C" {
void ZelGLPAddLocalPush(const char* key, const char* fireTime, const char* message, int extraNumber,
                        const char* extraText);
void ZelGLPRemoveLocalPush(const char* key);
void ZelGLPRemoveAllLocalPushes();
}
