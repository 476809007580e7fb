// The reminder schedule on the dates of a first install at 10:00 on 1 March. The scripted host
// answers the clock queries from a virtual clock in UTC, as the desktop host reads the engine's
// clock.
#include "tests/data/support/DataTestFixture.h"

#include "engine/platform/Clock.h"

#include <cstdlib>
#include <ctime>

namespace datatest {
namespace {

double utc(const char* text) {
    double seconds = 0;
    EXPECT_TRUE(engine::parseLocalDateTimeText(text, seconds)) << text;
    return seconds;
}

class LocalPushTest : public DataTest {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        DataTest::SetUp();
    }
    // The host's clock: now, and the conversion of every reminder moment counted from the
    // install time `installed`.
    void hostClockAt(const char* now, double installed) {
        clock.setNow(utc(now));
        scripted::answerDouble("timeFrom1970", clock.now());
        scripted::answerString("getLocalTimeWithDelta",
                               engine::localDateTimeText(clock.now()).c_str());
        for (const auto& reminder : datadetail::kReminders) {
            const double moment = installed + reminder.offsetSeconds;
            scripted::answerStringForNumber("convertTimeFrom1970Time", moment,
                                            engine::localDateTimeText(moment).c_str());
        }
    }
    Calls pushCalls() const { return callsStartingWith("ZelGameLocalPush."); }
    static std::string add(int index, const char* fire, const char* days) {
        return "ZelGameLocalPush.addLocalPush(\"local_push_key_" + std::to_string(index) +
               "\", \"" + fire + "\", \"<localpush_" + days + "day_msg>\", 1, \"\")";
    }

    engine::VirtualClock clock;
    engine::ScopedClock scopedClock{clock};
};

TEST_F(LocalPushTest, AFirstRunSchedulesAllFiveEveningsAndRecordsTheInstall) {
    const double installed = utc("20270301100000");
    hostClockAt("20270301100000", installed);
    dm->registerLocalPush();
    EXPECT_EQ(pushCalls(),
              (Calls{"ZelGameLocalPush.removeAllLocalPushes()", add(0, "20270302190000", "1"),
                     add(1, "20270303190000", "2"), add(2, "20270304190000", "3"),
                     add(3, "20270308190000", "7"), add(4, "20270315190000", "14")}));
    EXPECT_DOUBLE_EQ(ZelGameProperty::getDouble("installed_time", -1.0), installed);
    EXPECT_EQ(ZelGameProperty::getInt("random_delta_min", -1), 0);
    EXPECT_TRUE(logged("DataManager", "registerLocalPush()"));
}

TEST_F(LocalPushTest, LaterStartsScheduleOnlyTheRemindersStillAhead) {
    struct Case {
        const char* now;
        int minute;
        Calls adds;
    };
    const std::vector<Case> cases = {
        // At 19:00:00 on 2 March the first reminder's time has come (equal is not ahead).
        {"20270302190000",
         0,
         {add(1, "20270303190000", "2"), add(2, "20270304190000", "3"),
          add(3, "20270308190000", "7"), add(4, "20270315190000", "14")}},
        {"20270302185959",
         0,
         {add(0, "20270302190000", "1"), add(1, "20270303190000", "2"),
          add(2, "20270304190000", "3"), add(3, "20270308190000", "7"),
          add(4, "20270315190000", "14")}},
        {"20270321100000", 0, {}}, // 20 days after the install
        {"20270314230000", 7, {add(4, "20270315190700", "14")}},
        // A stored minute past the hour would make no valid time: the last minute of it.
        {"20270314230000", 60, {add(4, "20270315195900", "14")}},
        {"20270314230000", 2147483647, {add(4, "20270315195900", "14")}},
    };
    const double installed = utc("20270301100000");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
        ZelGameProperty::setDouble("installed_time", installed);
        ZelGameProperty::setInt("random_delta_min", c.minute);
        hostClockAt(c.now, installed);
        scripted::clearCalls();
        dm->registerLocalPush();
        Calls expected{"ZelGameLocalPush.removeAllLocalPushes()"};
        expected.insert(expected.end(), c.adds.begin(), c.adds.end());
        EXPECT_EQ(pushCalls(), expected);
        EXPECT_TRUE(callsStartingWith("ZelGameProperty.set").empty()); // install time kept
    }
}

TEST_F(LocalPushTest, ASecondCallInTheProcessDoesNothing) {
    hostClockAt("20270301100000", utc("20270301100000"));
    dm->registerLocalPush();
    scripted::clearCalls();
    dm->registerLocalPush();
    EXPECT_TRUE(scripted::calls().empty());
}

TEST_F(LocalPushTest, FailingHostQueriesScheduleNothingAtAFalseTime) {
    // The conversion fails (""): no reminder has a date, so none is sent, even when the
    // current time fails as well.
    scripted::answerString("convertTimeFrom1970Time", "");
    scripted::answerString("getLocalTimeWithDelta", "");
    dm->registerLocalPush();
    EXPECT_EQ(pushCalls(), Calls{"ZelGameLocalPush.removeAllLocalPushes()"});
}

TEST_F(LocalPushTest, AFailingCurrentTimeSchedulesAllFive) {
    const double installed = utc("20270301100000");
    hostClockAt("20270301100000", installed);
    scripted::answerString("getLocalTimeWithDelta", "");
    dm->registerLocalPush();
    EXPECT_EQ(pushCalls().size(), 6u);
}

} // namespace
} // namespace datatest
