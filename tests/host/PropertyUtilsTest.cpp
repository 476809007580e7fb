// ZelGameProperty and ZelGameUtils: each operation is exactly one host call with the right
// method, arguments and result conversion.
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>

namespace hosttest {
namespace {

using PropertyUtilsTest = HostTest;

// A row of the table, used in the order script, run, compare. The first two are function objects,
// so that nothing is scripted or called until the loop reaches the row.
struct CallCase {
    std::function<void()> script;     // what the host answers
    std::function<std::string()> run; // the operation, its result as text
    std::string call;                 // the host call it makes
    std::string result;
};

TEST_F(PropertyUtilsTest, EachOperationMakesItsHostCallAndReturnsTheAnswer) {
    // Expected calls are written as Java prints the values, so 1.5e9 appears as 1.5E9 and
    // 1766431801.0 as 1.766431801E9. Results are written as C++ prints them: a true becomes "1",
    // and doubles get six decimals, which is why their expected text also comes from
    // std::to_string. The getInt row uses 2147483647, the largest 32-bit value, to show that
    // nothing is cut off, and the NetworkMobile row pins that constant to 3.
    const std::vector<CallCase> cases = {
        {[] {}, [] { return ZelGameProperty::setBool("sound_enable", true), std::string(); },
         "ZelGameProperty.setBool(\"sound_enable\", true)", ""},
        {[] {}, [] { return ZelGameProperty::setString("k", "v"), std::string(); },
         "ZelGameProperty.setString(\"k\", \"v\")", ""},
        {[] {}, [] { return ZelGameProperty::setInt("play_movie_count", -3), std::string(); },
         "ZelGameProperty.setInt(\"play_movie_count\", -3)", ""},
        {[] {}, [] { return ZelGameProperty::setDouble("installed_time", 1.5e9), std::string(); },
         "ZelGameProperty.setDouble(\"installed_time\", 1.5E9)", ""},
        {[] { scripted::answerBool("getBool", true); },
         [] { return std::to_string(ZelGameProperty::getBool("reviewed", false)); },
         "ZelGameProperty.getBool(\"reviewed\", false)", "1"},
        {[] { scripted::answerInt("getInt", 2147483647); },
         [] { return std::to_string(ZelGameProperty::getInt("n", -1)); },
         "ZelGameProperty.getInt(\"n\", -1)", "2147483647"},
        {[] { scripted::answerDouble("getDouble", -0.25); },
         [] { return std::to_string(ZelGameProperty::getDouble("d", -1.0)); },
         "ZelGameProperty.getDouble(\"d\", -1.0)", std::to_string(-0.25)},
        {[] { scripted::answerString("getString", "stored"); },
         [] { return ZelGameProperty::getString("s", "fallback"); },
         "ZelGameProperty.getString(\"s\", \"fallback\")", "stored"},
        {[] { scripted::answerDouble("timeFrom1970", 1766400000.75); },
         [] { return std::to_string(ZelGameUtils::timeFrom1970()); }, "ZelGameUtils.timeFrom1970()",
         std::to_string(1766400000.75)},
        {[] { scripted::answerString("getLocalTimeWithDelta", "20261222193000"); },
         [] { return ZelGameUtils::getLocalTimeWithDelta(0); },
         "ZelGameUtils.getLocalTimeWithDelta(0)", "20261222193000"},
        {[] { scripted::answerString("convertTimeFrom1970Time", "20261222193001"); },
         [] { return ZelGameUtils::convertTimeFrom1970Time(1766431801.0); },
         "ZelGameUtils.convertTimeFrom1970Time(1.766431801E9)", "20261222193001"},
        {[] { scripted::answerInt("getNetworkState", ZelGameUtils::NetworkMobile); },
         [] { return std::to_string(ZelGameUtils::getNetworkState()); },
         "ZelGameUtils.getNetworkState()", "3"},
        {[] { scripted::answerInt("getTimeZoneOffsetInSec", 32400); },
         [] { return std::to_string(ZelGameUtils::getTimeZoneOffsetInSec()); },
         "ZelGameUtils.getTimeZoneOffsetInSec()", "32400"},
        {[] { scripted::answerString("getTimeWithDelta", "later"); },
         [] { return ZelGameUtils::getTimeWithDelta("20260101000000", 60); },
         "ZelGameUtils.getTimeWithDelta(\"20260101000000\", 60)", "later"},
        {[] { scripted::answerInt("getElapsedTimeInSec", 86400); },
         [] { return std::to_string(ZelGameUtils::getElapsedTimeInSec("a", "b")); },
         "ZelGameUtils.getElapsedTimeInSec(\"a\", \"b\")", "86400"},
        {[] {}, [] { return ZelGameUtils::terminateApp(), std::string(); },
         "ZelGameUtils.terminateApp()", ""},
        {[] { scripted::answerString("getAppVersion", "1.0.3"); },
         [] { return ZelGameUtils::getAppVersion(); }, "ZelGameUtils.getAppVersion()", "1.0.3"},
        {[] { scripted::answerBool("sendCSEmail", true); },
         [] { return std::to_string(ZelGameUtils::sendCSEmail("to", "subject", "body", false)); },
         "ZelGameUtils.sendCSEmail(\"to\", \"subject\", \"body\", false)", "1"},
        {[] { scripted::answerString("getDevice", "desktop"); },
         [] { return ZelGameUtils::getDevice(); }, "ZelGameUtils.getDevice()", "desktop"},
        {[] { scripted::answerString("getOSVersion", "Linux"); },
         [] { return ZelGameUtils::getOSVersion(); }, "ZelGameUtils.getOSVersion()", "Linux"},
        {[] { scripted::answerString("getUniqueDeviceId", "id-1"); },
         [] { return ZelGameUtils::getUniqueDeviceId(); }, "ZelGameUtils.getUniqueDeviceId()",
         "id-1"},
        {[] {}, [] { return ZelGameUtils::openWebPage("https://example.org/"), std::string(); },
         "ZelGameUtils.openWebPage(\"https://example.org/\")", ""},
        {[] { scripted::answerBool("getIsTVMode", true); },
         [] { return std::to_string(ZelGameUtils::getIsTVMode()); }, "ZelGameUtils.getIsTVMode()",
         "1"},
        {[] { scripted::answerString("getCountryCode", "KR"); },
         [] { return ZelGameUtils::getCountryCode(); }, "ZelGameUtils.getCountryCode()", "KR"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.call);
        // Starts the row with no answers and no recorded calls. It has to run before the script,
        // whose answer it would otherwise remove.
        scripted::reset();
        c.script();
        // The operation runs inside this comparison, so the record of calls can be examined only
        // after it.
        EXPECT_EQ(c.run(), c.result);
        // Comparing the entire list, and not searching it, also catches an operation that calls
        // the host twice or makes an additional call.
        EXPECT_EQ(scripted::calls(), Calls{c.call});
    }
}

TEST_F(PropertyUtilsTest, ANonAsciiValueCrossesByteForByteBothWays) {
    // Hangul, an accent, a character outside the Basic Multilingual Plane, and a quote.
    const std::string value = "\xED\x95\x98\xEB\x8A\x98 caf\xC3\xA9 \xF0\x9F\x8E\x88 \"x\"";
    // The outward direction. The balloon character takes four bytes in standard UTF-8, but JNI's
    // modified UTF-8 writes it as two three-byte surrogates, so handing these bytes unconverted to
    // a JNI function that expects the modified form would not preserve them.
    ZelGameProperty::setString("name", value.c_str());
    // The record puts quotes around the argument without escaping those inside it, so the expected
    // text can be joined together from the raw value.
    EXPECT_EQ(scripted::calls(), Calls{"ZelGameProperty.setString(\"name\", \"" + value + "\")"});
    // The way back: the host now answers with the same text, and the getter must return identical
    // bytes. The default passed is empty, so it cannot be mistaken for the answer.
    scripted::answerString("getString", value.c_str());
    EXPECT_EQ(ZelGameProperty::getString("name", ""), value);
}

TEST_F(PropertyUtilsTest, GettersGiveTheFixedFailureValueNotTheCallersDefault) {
    // Must stay in scope for the whole test, since the getters below are meant to run while the VM
    // is unavailable.
    VmRemoved removed;
    // The default 5 is ignored and -1 comes back. A caller therefore cannot tell a failed read
    // from a stored -1, and cannot count on its own default when the host is out of reach.
    EXPECT_EQ(ZelGameProperty::getInt("never_set", 5), -1);
    EXPECT_EQ(ZelGameProperty::getInt("never_set", -1), -1);
    EXPECT_EQ(ZelGameProperty::getDouble("never_set", -1.0), -1.0);
    // The default is true, so a false result can come only from the fixed failure value.
    EXPECT_FALSE(ZelGameProperty::getBool("never_set", true));
    // For strings the failure value is the empty string, not the "d" that was passed in.
    EXPECT_EQ(ZelGameProperty::getString("never_set", "d"), "");
}

} // namespace
} // namespace hosttest
