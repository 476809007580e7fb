// ZelGameAppLaunch: finds, opens and installs other apps, each named by an AppLaunchInfo.
// No state; every operation is one host call returning false ("" for getProperPkgName) when
// the bridge fails.
#pragma once

#include <string>

class ZelGameAppLaunch {
public:
    struct AppLaunchInfo {
        std::string market;      // the store the app is published in
        std::string packageName; // filled from getProperPkgName before running the app
        std::string urlScheme;   // the scheme by which the app is found and opened
        std::string appId;       // the app's id in the store
        std::string extra1;      // passed only to installApp
        std::string extra2;      // passed only to installApp
    };

    static ZelGameAppLaunch* sharedInstance();

    static bool isInstalled(const AppLaunchInfo& info); // sends packageName, urlScheme
    static bool runApp(const AppLaunchInfo& info);      // sends packageName, urlScheme
    static bool installApp(const AppLaunchInfo& info);  // sends market, appId, extra1, extra2
    static std::string getProperPkgName(const AppLaunchInfo& info); // packageName, urlScheme

private:
    ZelGameAppLaunch() = default;
};

extern "C" {
bool ZelGALIsInstalled(const char* packageName, const char* urlScheme);
bool ZelGALRunApp(const char* packageName, const char* urlScheme);
bool ZelGALInstallApp(const char* market, const char* appId, const char* extra1,
                      const char* extra2);
void ZelGALGetProperPkgName(const char* packageName, const char* urlScheme, std::string* result);
}
