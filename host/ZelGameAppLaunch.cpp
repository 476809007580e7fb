/*
 * Asks the host about other apps and has it open or install them. Each class method unpacks an
 * AppLaunchInfo into C strings for a C function, which makes the host call and returns its answer.
 * Nothing is kept between calls, so a package name found by getProperPkgName must be stored by the
 * caller before runApp can use it.
 */
#include "host/ZelGameAppLaunch.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameAppLaunch", "ZelGameAppLaunch"};

// Works for host methods that share this exact signature; `name` alone selects between them.
bool packageQuery(const char* name, const char* packageName, const char* urlScheme) {
    HostCall call(kBinding, name, "(Ljava/lang/String;Ljava/lang/String;)Z");
    jstring jpackage = call.string(packageName);
    jstring jscheme = call.string(urlScheme);
    return call.callBool(false, jpackage, jscheme);
}

} // namespace

extern "C" {

bool ZelGALIsInstalled(const char* packageName, const char* urlScheme) {
    return packageQuery("isInstalled", packageName, urlScheme);
}

bool ZelGALRunApp(const char* packageName, const char* urlScheme) {
    return packageQuery("runApp", packageName, urlScheme);
}

bool ZelGALInstallApp(const char* market, const char* appId, const char* extra1,
                      const char* extra2) {
    // Four strings in a row: the signature can't reveal a swapped pair, so keep the order market,
    // app id, extra1, extra2.
    HostCall call(kBinding, "installApp",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z");
    jstring jmarket = call.string(market);
    jstring jappId = call.string(appId);
    jstring jextra1 = call.string(extra1);
    jstring jextra2 = call.string(extra2);
    return call.callBool(false, jmarket, jappId, jextra1, jextra2);
}

// `result` must point to a string; its old content is replaced, also on failure.
void ZelGALGetProperPkgName(const char* packageName, const char* urlScheme, std::string* result) {
    HostCall call(kBinding, "getProperPkgName",
                  "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring jpackage = call.string(packageName);
    jstring jscheme = call.string(urlScheme);
    *result = call.callString("", jpackage, jscheme);
}

} // extern "C"

ZelGameAppLaunch* ZelGameAppLaunch::sharedInstance() {
    static ZelGameAppLaunch s_instance;
    return &s_instance;
}

bool ZelGameAppLaunch::isInstalled(const AppLaunchInfo& info) {
    return ZelGALIsInstalled(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZelGameAppLaunch::runApp(const AppLaunchInfo& info) {
    return ZelGALRunApp(info.packageName.c_str(), info.urlScheme.c_str());
}

bool ZelGameAppLaunch::installApp(const AppLaunchInfo& info) {
    return ZelGALInstallApp(info.market.c_str(), info.appId.c_str(), info.extra1.c_str(),
                            info.extra2.c_str());
}

// `info` is const and stays unchanged, so the name reaches its packageName only if the caller
// assigns it.
std::string ZelGameAppLaunch::getProperPkgName(const AppLaunchInfo& info) {
    std::string result;
    ZelGALGetProperPkgName(info.packageName.c_str(), info.urlScheme.c_str(), &result);
    return result;
}
