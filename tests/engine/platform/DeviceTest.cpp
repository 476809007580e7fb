/*
 * Checks how language numbers become codes, how host locale names become a language and a tag, and
 * how the device facts behave when set or left unset. The facts are static and shared by the whole
 * process. The last test therefore reads the defaults before it sets anything and leaves the same
 * defaults behind, which also lets it run repeatedly.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Device;
using engine::LanguageType;

TEST(Device, LanguageCodesFollowTheDeviceValues) {
    // The position in this array is the numeric language value: "ko" at index 8 matches the 8 read
    // back for Korean further down.
    const char* const expected[] = {"en", "zh", "fr", "it", "de", "es", "nl",
                                    "ru", "ko", "ja", "hu", "pt", "ar"};
    for (int value = 0; value < 13; ++value)
        EXPECT_STREQ(engine::languageCode(value), expected[value]) << value;
    EXPECT_STREQ(engine::languageCode(LanguageType::Korean), "ko");
    // Values outside 0 to 12 give an empty string, not a null pointer; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(engine::languageCode(13), "");
    EXPECT_STREQ(engine::languageCode(-1), "");
}

TEST(Device, LocalesMapToLanguages) {
    struct Case {
        const char* locale;
        LanguageType language;
        const char* tag;
    };
    // The encoding after '.' and the modifier after '@' are dropped, '_' becomes '-', and letter
    // case is normalized, so "JA_JP" gives "ja-JP". A language without a value of its own, such as
    // "sv", falls back to English but keeps its tag, while "C", "POSIX" and "" have no tag.
    const Case cases[] = {
        {"ko_KR.UTF-8", LanguageType::Korean, "ko-KR"},
        {"ko-KR", LanguageType::Korean, "ko-KR"},
        {"JA_JP", LanguageType::Japanese, "ja-JP"},
        {"zh_TW.Big5", LanguageType::Chinese, "zh-TW"},
        {"pt_BR@saudade", LanguageType::Portuguese, "pt-BR"},
        {"nl", LanguageType::Dutch, "nl"},
        {"de_DE.UTF-8@euro", LanguageType::German, "de-DE"},
        {"ar_EG", LanguageType::Arabic, "ar-EG"},
        {"sv_SE.UTF-8", LanguageType::English, "sv-SE"},
        {"C.UTF-8", LanguageType::English, ""},
        {"POSIX", LanguageType::English, ""},
        {"", LanguageType::English, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::languageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(engine::languageTagFromLocale(c.locale), c.tag) << c.locale;
    }
}

TEST(Device, FactsHaveDefaultsWhenTheHostGivesNone) {
    EXPECT_EQ(Device::getDpi(), 160.0f);
    EXPECT_EQ(Device::getLanguageValue(), 0);
    EXPECT_EQ(Device::getPreferredLanguages(), std::vector<std::string>{"en-US"});

    Device::setDpi(326.0f);
    EXPECT_EQ(Device::getDpi(), 326.0f);
    // NaN is listed because every ordered comparison with it is false, so a test like "dpi <= 0"
    // would let it through.
    for (float unknown : {0.0f, -1.0f, std::nanf("")}) {
        Device::setDpi(unknown);
        EXPECT_EQ(Device::getDpi(), 160.0f);
    }

    Device::setLanguage(LanguageType::Korean);
    EXPECT_EQ(Device::getLanguageValue(), 8);
    Device::setLanguageValue(13); // kept as reported; the code lookup gives ""
    EXPECT_EQ(Device::getLanguageValue(), 13);
    Device::setLanguage(LanguageType::English);

    Device::setPreferredLanguages({"ko-KR", "en-GB"});
    EXPECT_EQ(Device::getPreferredLanguages(), (std::vector<std::string>{"ko-KR", "en-GB"}));
    // An empty list brings back the default, so callers find at least one language.
    Device::setPreferredLanguages({});
    EXPECT_EQ(Device::getPreferredLanguages(), std::vector<std::string>{"en-US"});
}

} // namespace
