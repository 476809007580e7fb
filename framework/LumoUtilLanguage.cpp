// LumoUtil: the language code with its override, traditional Chinese, preferred languages.
#include "framework/LumoUtil.h"

#include "engine/app/Application.h"
#include "engine/platform/Device.h"
#include "framework/StringUtil.h"

namespace {

// Empty: no override, the device language decides.
std::string g_languageOverride;

// The languages the app has texts and resources for.
const char* const kSupportedLanguages[] = {"en", "zh", "fr", "it", "de", "es", "ru",
                                           "ko", "ja", "hu", "pt", "ar", "nl"};

// The match is exact and case-sensitive against bare codes, so callers strip the region first:
// "fr" is found, "fr-CA" and "FR" are not.
bool isSupportedLanguage(const std::string& language) {
    for (const char* supported : kSupportedLanguages)
        if (language == supported)
            return true;
    return false;
}

// The application's setting wins; the device is asked only while no shared application exists.
int deviceLanguageValue() {
    if (const engine::Application* application = engine::Application::sharedApplication())
        return application->getCurrentLanguage();
    return engine::Device::getLanguageValue();
}

std::vector<std::string> devicePreferredLanguages() {
    if (const engine::Application* application = engine::Application::sharedApplication())
        return application->getPreferredLanguages();
    return engine::Device::getPreferredLanguages();
}

} // namespace

std::string LumoUtil::getCurrentLanguageCode() {
    // The override is returned as stored, without a check against the supported languages.
    if (!g_languageOverride.empty())
        return g_languageOverride;
    const std::string code = engine::languageCode(deviceLanguageValue());
    return code.empty() ? "en" : code;
}

// Passing an empty string removes the override and hands the choice back to the device.
void LumoUtil::setCurrentLanguageCode(const std::string& code) {
    g_languageOverride = code;
}

// The region alone tells traditional from other Chinese, and it must be a bare code: "zh-Hant"
// with "TW" gives true, with "CN" false.
bool LumoUtil::isTranditionalChinese(const std::string& language, const std::string& region) {
    if (!strutil::startsWith(strutil::toLower(language), "zh"))
        return false;
    const std::string lowerRegion = strutil::toLower(region);
    return lowerRegion == "hk" || lowerRegion == "tw" || lowerRegion == "mo";
}

std::vector<std::string> LumoUtil::getPreferredLanguageAndRegions() {
    std::vector<std::string> languages = devicePreferredLanguages();
    for (std::string& entry : languages) {
        // Without a hyphen, find() gives npos and substr() takes the whole entry. "pt-BR" is kept
        // through "pt"; "sv-SE" becomes "en-US" in place, so order and count stay and "en-US" may
        // repeat.
        const std::string language = entry.substr(0, entry.find('-'));
        if (!isSupportedLanguage(language))
            entry = "en-US";
    }
    return languages;
}
