// ZelGameUtils: the host's clock (seconds since 1970, local date-time texts YYYYMMDDhhmmss),
// network state and a few device queries and actions. Every operation is one host call;
// when the bridge fails it returns the value noted beside it (0, 0.0, "" or false). Any
// thread may call; in practice the render thread does.
#pragma once

#include <string>

class ZelGameUtils {
public:
    // Network states returned by getNetworkState (0 means the bridge failed).
    enum NetworkState { NetworkNone = 1, NetworkWifi = 2, NetworkMobile = 3 };

    static ZelGameUtils* sharedInstance();

    static double timeFrom1970();                                     // failure: 0.0
    static std::string getLocalTimeWithDelta(int delta);              // failure: ""
    static std::string convertTimeFrom1970Time(double time);          // failure: ""
    static int getNetworkState();                                     // failure: 0
    static int getTimeZoneOffsetInSec();                              // failure: 0
    static std::string getTimeWithDelta(std::string time, int delta); // failure: ""
    static int getElapsedTimeInSec(std::string from, std::string to); // failure: 0
    static void terminateApp();
    static std::string getAppVersion(); // failure: ""
    static bool sendCSEmail(const char* address, const char* subject, const char* body,
                            bool attachInfo); // failure: false
    static std::string getDevice();           // failure: ""
    static std::string getOSVersion();        // failure: ""
    static std::string getUniqueDeviceId();   // failure: ""
    static void openWebPage(const char* url);
    static bool getIsTVMode();           // failure: false
    static std::string getCountryCode(); // failure: ""

private:
    ZelGameUtils() = default;
};

// The host calls behind the facade, exported under their plain names; text results are
// written into `result`.
extern "C" {
double ZelGUTimeFrom1970();
void ZelGUGetLocalTimeWithDelta(int delta, std::string* result);
void ZelGUConvertTimeFrom1970Time(double time, std::string* result);
int ZelGUGetNetworkState();
int ZelGUGetTimeZoneOffsetInSec();
void ZelGUGetTimeWithDelta(const char* time, int delta, std::string* result);
int ZelGUGetElapsedTimeInSec(const char* from, const char* to);
void ZelGUTerminateApp();
void ZelGUGetAppVersion(std::string* result);
bool ZelGUSendCSEmail(const char* address, const char* subject, const char* body, bool attachInfo);
void ZelGUGetDevice(std::string* result);
void ZelGUGetOSVersion(std::string* result);
void ZelGUGetUniqueDeviceId(std::string* result);
void ZelGUOpenWebPage(const char* url);
bool ZelGUGetIsTVMode();
void ZelGUGetCountryCode(std::string* result);
}
