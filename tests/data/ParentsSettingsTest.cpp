// The parents' settings as facts of the property store: their defaults when nothing is stored,
// what a stored text means, what a setter refuses, and the usage switch acting on the web log
// at once and at launch.
#include "data/ParentsSettings.h"
#include "host/ZelGameWebLog.h"
#include "tests/data/support/DataTestFixture.h"

namespace datatest {
namespace {

class ParentsSettingsTest : public DataTest {
protected:
    void TearDown() override {
        ZelGameWebLog::setSendingEnabled(true);
        DataTest::TearDown();
    }
    static std::string stored(const char* key) { return ZelGameProperty::getString(key, "<none>"); }
    static void store(const char* key, const char* text) { ZelGameProperty::setString(key, text); }
};

TEST_F(ParentsSettingsTest, NothingStoredMeansEverythingAsBefore) {
    EXPECT_EQ(ParentsSettings::getTimeLimitMinutes(), 0);
    EXPECT_FALSE(ParentsSettings::isWifiOnly());
    EXPECT_TRUE(ParentsSettings::isUsageSharingOn());
    ParentsSettings::apply();
    EXPECT_TRUE(ZelGameWebLog::isSendingEnabled());
}

TEST_F(ParentsSettingsTest, AStoredLimitCountsOnlyWhenItIsAChoice) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"0", 0},   {"15", 15}, {"30", 30}, {"45", 45}, {"60", 60}, {"20", 0},
        {"-15", 0}, {"015", 0}, {"15 ", 0}, {"", 0},    {"ten", 0}, {"99999999999", 0},
    };
    for (const auto& [text, minutes] : cases) {
        store(ParentsSettings::kTimeLimitKey, text);
        EXPECT_EQ(ParentsSettings::getTimeLimitMinutes(), minutes) << '"' << text << '"';
    }
}

TEST_F(ParentsSettingsTest, OnlyAChoiceIsStoredAsALimit) {
    for (const int minutes : ParentsSettings::kLimitChoices) {
        ParentsSettings::setTimeLimitMinutes(minutes);
        EXPECT_EQ(stored(ParentsSettings::kTimeLimitKey), std::to_string(minutes));
        EXPECT_EQ(ParentsSettings::getTimeLimitMinutes(), minutes);
    }
    ParentsSettings::setTimeLimitMinutes(30);
    for (const int refused : {-1, 1, 14, 61, 90})
        ParentsSettings::setTimeLimitMinutes(refused);
    EXPECT_EQ(ParentsSettings::getTimeLimitMinutes(), 30);
}

TEST_F(ParentsSettingsTest, TheSwitchesAreStoredAsTexts) {
    struct Switch {
        const char* key;
        void (*set)(bool);
        bool (*get)();
    };
    for (const Switch& s :
         {Switch{ParentsSettings::kWifiOnlyKey, ParentsSettings::setWifiOnly,
                 ParentsSettings::isWifiOnly},
          Switch{ParentsSettings::kShareUsageKey, ParentsSettings::setUsageSharingOn,
                 ParentsSettings::isUsageSharingOn}}) {
        for (const bool on : {true, false, true}) {
            s.set(on);
            EXPECT_EQ(stored(s.key), on ? "true" : "false") << s.key;
            EXPECT_EQ(s.get(), on) << s.key;
        }
    }
}

// Wi-Fi only needs exactly "true"; usage sharing stops only at exactly "false", so a damaged
// fact never takes a feature away.
TEST_F(ParentsSettingsTest, AnOddStoredTextLeavesTheSwitchAtItsDefault) {
    for (const char* text : {"", "TRUE", "1", "yes", "false "}) {
        store(ParentsSettings::kWifiOnlyKey, text);
        store(ParentsSettings::kShareUsageKey, text);
        EXPECT_FALSE(ParentsSettings::isWifiOnly()) << '"' << text << '"';
        EXPECT_TRUE(ParentsSettings::isUsageSharingOn()) << '"' << text << '"';
    }
}

TEST_F(ParentsSettingsTest, UsageSharingSwitchesTheWebLogAtOnceAndAtLaunch) {
    ParentsSettings::setUsageSharingOn(false);
    EXPECT_FALSE(ZelGameWebLog::isSendingEnabled());
    scripted::clearCalls();
    ZelGameWebLog::log("movie_play_info", "movie_title", "song", nullptr);
    EXPECT_TRUE(callsStartingWith("ZelGameWebLog.").empty());

    // A relaunch: the process starts sending, apply() reads the stored switch.
    ZelGameWebLog::setSendingEnabled(true);
    ParentsSettings::apply();
    EXPECT_FALSE(ZelGameWebLog::isSendingEnabled());

    ParentsSettings::setUsageSharingOn(true);
    ZelGameWebLog::log("camera_start", nullptr);
    EXPECT_EQ(callsStartingWith("ZelGameWebLog."),
              (Calls{"ZelGameWebLog.sendLog(\"camera_start\")"}));
}

} // namespace
} // namespace datatest
