// ScreenTimeKeeper against the property store: what is written and when, the days (a later
// day starts again, an earlier one is a clock turned back), today's exceptions and the limit
// that is off. A "relaunch" here is load(), as the app shell does at launch.
#include "tests/parents/ScreenTimeFixture.h"

#include <cmath>

namespace parents_test {
namespace {

class ScreenTimeKeeperTest : public ScreenTimeTest {
protected:
    void SetUp() override {
        ScreenTimeTest::SetUp();
        keeper()->load();
    }
    static double storedUsed() {
        return ZelGameProperty::getDouble(ScreenTimeKeeper::kUsedSecondsKey, -2.0);
    }
    // A return from the background on the host's day `day`: the next frame checks it.
    static void comeBackOn(const std::string& day) {
        keeper()->enterBackground();
        setDay(day);
        keeper()->tick(1.0 / 60);
    }
};

TEST_F(ScreenTimeKeeperTest, TheCountIsWrittenEveryHalfMinuteAndAtTheBackground) {
    keeper()->setLimitMinutes(30);
    EXPECT_EQ(keeper()->getLimitMinutes(), 30);
    EXPECT_EQ(ZelGameProperty::getString("parents_time_limit", ""), "30");
    for (int frame = 0; frame < 29 * 60; ++frame)
        keeper()->tick(1.0 / 60);
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 29.0, 1e-6);
    EXPECT_EQ(storedUsed(), 0.0) << "nothing counted is written before half a minute";
    for (int frame = 0; frame < 61; ++frame)
        keeper()->tick(1.0 / 60);
    EXPECT_NEAR(storedUsed(), 30.0, 0.02);
    keeper()->tick(4.5);
    keeper()->enterBackground();
    EXPECT_NEAR(storedUsed(), 34.52, 0.02);
    EXPECT_EQ(ZelGameProperty::getString(ScreenTimeKeeper::kDayKey, ""), kToday);

    keeper()->load(); // a relaunch
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 34.52, 0.02);
    // Frames of no time, or of a broken clock, count nothing.
    for (double dt : {0.0, -3.0, std::nan(""), HUGE_VAL})
        keeper()->tick(dt);
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 34.52, 0.02);
}

TEST_F(ScreenTimeKeeperTest, ALaterDayStartsAgainAndAnEarlierOneKeepsTheCount) {
    struct Case {
        const char* storedDay;
        const char* today;
        bool startsAgain; // the count goes back to 0
        bool keepsToday;  // the extra minutes and the lifted limit stay
    };
    const Case cases[] = {
        {kToday, kToday, false, true},
        {kToday, kTomorrow, true, false},
        {kToday, kYesterday, false, true}, // the clock turned back over midnight
        {kToday, "20261231", false, true}, // and over the new year
        {"20261231", kToday, true, false},
        {"garbage", kToday, false, false}, // no day known: what was counted stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storedDay) + " -> " + c.today);
        storeCount(c.storedDay, 900, 15);
        ZelGameProperty::setDouble(ScreenTimeKeeper::kExtraSecondsKey, 60);
        ZelGameProperty::setBool(ScreenTimeKeeper::kNoLimitKey, true);
        setDay(c.today);
        keeper()->load();
        EXPECT_EQ(keeper()->getUsedSecondsToday(), c.startsAgain ? 0.0 : 900.0);
        EXPECT_EQ(keeper()->isLimitLiftedToday(), c.keepsToday);
        EXPECT_EQ(keeper()->getAllowedSecondsToday(), c.keepsToday ? 960.0 : 900.0);
        // What a new day forgets is forgotten in the store as well.
        keeper()->load();
        EXPECT_EQ(keeper()->getUsedSecondsToday(), c.startsAgain ? 0.0 : 900.0);
    }
}

TEST_F(ScreenTimeKeeperTest, TurningTheClockBackDuringTheDayKeepsCounting) {
    keeper()->setLimitMinutes(15);
    keeper()->tick(600);
    comeBackOn(kYesterday);
    keeper()->tick(300);
    EXPECT_TRUE(keeper()->isTimeUp()) << "yesterday's clock does not give today's time back";
    comeBackOn(kToday);
    EXPECT_TRUE(keeper()->isTimeUp());
    // Midnight while the app is in the foreground: seen at the next write.
    setDay(kTomorrow);
    keeper()->tick(ScreenTimeKeeper::kSaveEverySeconds);
    EXPECT_FALSE(keeper()->isTimeUp());
    EXPECT_EQ(keeper()->getUsedSecondsToday(), 0.0);
}

TEST_F(ScreenTimeKeeperTest, FifteenMoreMinutesAreFifteenMinutesFromTheGrant) {
    keeper()->setLimitMinutes(15);
    keeper()->tick(900 + 37); // a video that played on past the limit
    ASSERT_TRUE(keeper()->isTimeUp());
    for (int grant = 0; grant < 2; ++grant) {
        SCOPED_TRACE(grant);
        keeper()->grantExtraMinutes(15);
        EXPECT_FALSE(keeper()->isTimeUp());
        EXPECT_DOUBLE_EQ(keeper()->getAllowedSecondsToday() - keeper()->getUsedSecondsToday(),
                         15 * 60.0);
        keeper()->tick(15 * 60.0 - 0.5);
        EXPECT_FALSE(keeper()->isTimeUp());
        keeper()->tick(0.5);
        EXPECT_TRUE(keeper()->isTimeUp());
    }
    keeper()->load(); // the grants survive a relaunch, and are spent
    EXPECT_TRUE(keeper()->isTimeUp());
    EXPECT_DOUBLE_EQ(keeper()->getAllowedSecondsToday(), 900.0 + 37 + 30 * 60.0);
    comeBackOn(kTomorrow);
    EXPECT_DOUBLE_EQ(keeper()->getAllowedSecondsToday(), 900.0) << "they were for one day";
}

TEST_F(ScreenTimeKeeperTest, NoLimitTodayLastsUntilTheDayEnds) {
    keeper()->setLimitMinutes(15);
    keeper()->tick(900);
    ASSERT_TRUE(keeper()->isTimeUp());
    keeper()->liftLimitForToday();
    keeper()->tick(10 * 3600.0);
    EXPECT_FALSE(keeper()->isTimeUp());
    keeper()->load();
    EXPECT_FALSE(keeper()->isTimeUp()) << "a relaunch the same day keeps it lifted";
    comeBackOn(kTomorrow);
    EXPECT_FALSE(keeper()->isLimitLiftedToday());
    keeper()->tick(900);
    EXPECT_TRUE(keeper()->isTimeUp()) << "the next day has its limit again";
}

TEST_F(ScreenTimeKeeperTest, ANewLimitAppliesToTheWholeDay) {
    keeper()->tick(20 * 60.0); // counted while there was no limit
    keeper()->setLimitMinutes(15);
    EXPECT_TRUE(keeper()->isTimeUp()) << "the time used today counts";
    keeper()->liftLimitForToday();
    keeper()->setLimitMinutes(30);
    EXPECT_FALSE(keeper()->isLimitLiftedToday());
    EXPECT_FALSE(keeper()->isTimeUp());
    keeper()->setLimitMinutes(7); // not a choice: ignored
    EXPECT_EQ(keeper()->getLimitMinutes(), 30);
}

TEST_F(ScreenTimeKeeperTest, ALimitOfOffNeverEndsTheTimeAndWritesNothing) {
    keeper()->tick(10 * 3600.0);
    keeper()->enterBackground();
    keeper()->tick(1.0);
    keeper()->grantExtraMinutes(15);
    EXPECT_FALSE(keeper()->isTimeUp());
    EXPECT_EQ(keeper()->getLimitMinutes(), 0);
    for (const char* key : {ScreenTimeKeeper::kDayKey, ScreenTimeKeeper::kUsedSecondsKey,
                            ScreenTimeKeeper::kExtraSecondsKey, ScreenTimeKeeper::kNoLimitKey})
        EXPECT_EQ(ZelGameProperty::getString(key, "unset"), "unset") << key;
    EXPECT_TRUE(callsStartingWith("ZelGameUtils.getLocalTimeWithDelta").empty())
        << "without a limit the host's clock is not asked";
}

} // namespace
} // namespace parents_test
