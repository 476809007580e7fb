/*
 * Holds the density, language value and preferred languages that the host reports, and turns
 * locale names into language values or tags. The two numbers are separate atomics, while the list
 * sits behind a mutex because a vector cannot be read during a write. Both locale functions split
 * their text with the same helper, so they agree on where the language part ends. They only
 * compute a result and leave the stored values alone.
 */
#include "engine/platform/Device.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

// The position in this array is the language value, so the order must match LanguageType: index 8
// holds "ko", and Korean is 8.
constexpr const char* kLanguageCodes[] = {"en", "zh", "fr", "it", "de", "es", "nl",
                                          "ru", "ko", "ja", "hu", "pt", "ar"};
constexpr int kLanguageCount = static_cast<int>(sizeof kLanguageCodes / sizeof kLanguageCodes[0]);

std::atomic<float> g_dpi{Device::kDefaultDpi};
std::atomic<int> g_languageValue{static_cast<int>(LanguageType::English)};

struct PreferredLanguages {
    std::mutex mutex;
    std::vector<std::string> list{"en-US"};
};

PreferredLanguages& preferredLanguages() {
    static PreferredLanguages* const s_state = new PreferredLanguages(); // never destroyed
    return *s_state;
}

std::string lowerCase(std::string text) {
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Splits "ko_KR.UTF-8@euro" into "ko" and "KR"; the region is "" when there is none.
void splitLocale(const std::string& locale, std::string& language, std::string& region) {
    // Without a separator this is npos, and substr then takes the whole text as the language.
    const size_t languageEnd = locale.find_first_of("_-.@");
    language = locale.substr(0, languageEnd);
    region.clear();
    if (languageEnd != std::string::npos &&
        (locale[languageEnd] == '_' || locale[languageEnd] == '-')) {
        // For "ko_KR.UTF-8" languageEnd is 2 and regionEnd is 5, so the region is the 5 - 2 - 1 =
        // 2 characters from index 3.
        const size_t regionEnd = locale.find_first_of(".@", languageEnd + 1);
        region = locale.substr(languageEnd + 1, regionEnd == std::string::npos
                                                    ? std::string::npos
                                                    : regionEnd - languageEnd - 1);
    }
}

} // namespace

const char* languageCode(int languageValue) {
    if (languageValue < 0 || languageValue >= kLanguageCount)
        return "";
    return kLanguageCodes[languageValue];
}

LanguageType languageFromLocale(const std::string& locale) {
    std::string language, region;
    splitLocale(locale, language, region);
    language = lowerCase(language);
    for (int value = 0; value < kLanguageCount; ++value)
        if (language == kLanguageCodes[value])
            return static_cast<LanguageType>(value);
    return LanguageType::English;
}

std::string languageTagFromLocale(const std::string& locale) {
    std::string language, region;
    splitLocale(locale, language, region);
    if (language.empty() || language == "C" || language == "POSIX")
        return "";
    std::string tag = lowerCase(language);
    // The region keeps the case it was written in; only the language part is lowered.
    if (!region.empty())
        tag += "-" + region;
    return tag;
}

float Device::getDpi() {
    return g_dpi.load();
}

void Device::setDpi(float dpi) {
    // Infinity also falls back to the default, as isfinite rejects it along with NaN.
    g_dpi.store(std::isfinite(dpi) && dpi > 0 ? dpi : kDefaultDpi);
}

int Device::getLanguageValue() {
    return g_languageValue.load();
}

void Device::setLanguageValue(int value) {
    // Stored without a range check, which is why languageCode tests the range before it indexes
    // its table.
    g_languageValue.store(value);
}

std::vector<std::string> Device::getPreferredLanguages() {
    PreferredLanguages& state = preferredLanguages();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The list is copied while the lock is held, so the caller's copy is unaffected by later
    // changes.
    return state.list;
}

void Device::setPreferredLanguages(const std::vector<std::string>& languages) {
    PreferredLanguages& state = preferredLanguages();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.list = languages.empty() ? std::vector<std::string>{"en-US"} : languages;
}

} // namespace engine
