// Device facts the host reports: screen density, device language, preferred languages.
//
// The host sets them at start-up (the desktop host from its window and $LANG); the engine and
// the app read them. Defaults, used until the host sets a value or when it gives none:
//   dpi                 160 (also for a value <= 0 or not a number)
//   language            English (value 0)
//   preferred languages {"en-US"} (also when the host gives an empty list)
// Language values are the device's numeric language identifiers (table below). The host may
// report a value outside the table; languageCode() then gives "" and callers pick their
// fallback.
//
// Thread-safe: any thread may read, the host writes.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The device language values.
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
};

// The two-letter code of a language value ("ko" for 8); "" for a value outside the table.
const char* languageCode(int languageValue);
inline const char* languageCode(LanguageType language) {
    return languageCode(static_cast<int>(language));
}

// The language value of a locale or language tag: "ko_KR.UTF-8", "ko-KR", "KO" give Korean.
// The language part is the text before the first "_", "-", "." or "@", compared without
// case. Locales of other languages and "C", "POSIX" or "" give English.
LanguageType languageFromLocale(const std::string& locale);

// A language-region tag from a locale: "ko_KR.UTF-8" gives "ko-KR", "fr" gives "fr";
// "" for "C", "POSIX" and "".
std::string languageTagFromLocale(const std::string& locale);

class Device {
public:
    static constexpr float kDefaultDpi = 160.0f;

    static float getDpi();
    // A value <= 0 (or not a number) means the host does not know: the default is used.
    static void setDpi(float dpi);

    // The language value as the host reported it (may lie outside LanguageType's table).
    static int getLanguageValue();
    static void setLanguageValue(int value);
    static void setLanguage(LanguageType language) { setLanguageValue(static_cast<int>(language)); }

    // Language-region texts such as "ko-KR", most preferred first.
    static std::vector<std::string> getPreferredLanguages();
    // An empty list restores the default {"en-US"}.
    static void setPreferredLanguages(const std::vector<std::string>& languages);
};

} // namespace engine
