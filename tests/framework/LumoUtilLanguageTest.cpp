// The language code (device language table, the override), traditional Chinese and the
// preferred language-region list reduced to the supported languages.
#include "framework/LumoUtil.h"

#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores the device facts and the override that a test changes.
class LanguageTest : public ::testing::Test {
protected:
    // The device settings are global, so both are copied before the test body runs and the
    // destructor has the original values to put back.
    LanguageTest()
        : m_value(engine::Device::getLanguageValue()),
          m_preferred(engine::Device::getPreferredLanguages()) {}
    // The override is cleared rather than restored, because an empty code hands control back to
    // the device language. A leftover "ja" would otherwise win over the device values set by the
    // next test.
    ~LanguageTest() override {
        engine::Device::setLanguageValue(m_value);
        engine::Device::setPreferredLanguages(m_preferred);
        LumoUtil::setCurrentLanguageCode("");
    }

private:
    int m_value;
    std::vector<std::string> m_preferred;
};

TEST_F(LanguageTest, DeviceLanguageValuesMapToTheirCodes) {
    // Values 0 to 12 have a row each. 13, 1000 and -1 lie outside that range on both sides and
    // must fall back to "en".
    const std::vector<std::pair<int, const char*>> table = {
        {0, "en"},  {1, "zh"},  {2, "fr"},  {3, "it"},   {4, "de"},  {5, "es"},
        {6, "nl"},  {7, "ru"},  {8, "ko"},  {9, "ja"},   {10, "hu"}, {11, "pt"},
        {12, "ar"}, {13, "en"}, {-1, "en"}, {1000, "en"}};
    for (const auto& [value, code] : table) {
        engine::Device::setLanguageValue(value);
        EXPECT_EQ(LumoUtil::getCurrentLanguageCode(), code) << "language value " << value;
    }
}

TEST_F(LanguageTest, OverrideWinsUntilItIsEmptied) {
    // Korean differs from the override, so the "ja" below cannot come from the device.
    engine::Device::setLanguage(engine::LanguageType::Korean);
    LumoUtil::setCurrentLanguageCode("ja");
    EXPECT_EQ(LumoUtil::getCurrentLanguageCode(), "ja");
    engine::Device::setLanguage(engine::LanguageType::French);
    EXPECT_EQ(LumoUtil::getCurrentLanguageCode(), "ja");
    LumoUtil::setCurrentLanguageCode("");
    // The result is "fr", not "ko": the device language is read at the time of the call, not
    // remembered from when the override was set.
    EXPECT_EQ(LumoUtil::getCurrentLanguageCode(), "fr");
}

TEST(TraditionalChineseTest, LanguageStartsWithZhAndRegionIsHkTwOrMo) {
    struct Case {
        const char* language;
        const char* region;
        bool expected;
    };
    // Letter case is ignored in both parts, but the region must match as a whole: "Mo" passes and
    // "TWN" fails although it begins with "TW". "z" is shorter than the prefix and must simply
    // fail.
    const Case cases[] = {
        {"zh-Hant", "TW", true}, {"zh", "CN", false}, {"en", "HK", false},
        {"ZH", "hk", true},      {"zh", "Mo", true},  {"zh-Hans", "", false},
        {"", "TW", false},       {"z", "TW", false},  {"zh", "TWN", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LumoUtil::isTranditionalChinese(c.language, c.region), c.expected)
            << c.language << " / " << c.region;
}

TEST_F(LanguageTest, PreferredLanguagesOutsideTheSupportedSetBecomeEnUs) {
    // Ten entries go in and ten come out in the same order, so repeated "en-US" results are not
    // merged. "pt" has no region and stays as it is.
    engine::Device::setPreferredLanguages(
        {"ko-KR", "xx-YY", "", "zh-Hant-TW", "fil-PH", "pt", "ar-EG", "e-US", "-KR", "nl-BE"});
    // A language part must be one of the supported codes, not just a piece of their list.
    EXPECT_EQ(LumoUtil::getPreferredLanguageAndRegions(),
              (std::vector<std::string>{"ko-KR", "en-US", "en-US", "zh-Hant-TW", "en-US", "pt",
                                        "ar-EG", "en-US", "en-US", "nl-BE"}));

    // Supported languages keep their region: "en-GB" must not turn into "en-US".
    engine::Device::setPreferredLanguages(
        {"ja-JP", "hu-HU", "it-IT", "de-AT", "es-MX", "ru-RU", "fr-CA", "en-GB"});
    EXPECT_EQ(LumoUtil::getPreferredLanguageAndRegions(),
              (std::vector<std::string>{"ja-JP", "hu-HU", "it-IT", "de-AT", "es-MX", "ru-RU",
                                        "fr-CA", "en-GB"}));
}

} // namespace
