// Lookup failures, with an incomplete host on the class path: only ZelGameProperty exists, and
// none of its methods matches (getInt has the wrong signature). Each operation must log the
// exact failed step under its facade's tag and return its failure result.
#include "host/CameraProxy.h"
#include "host/HostClientProxy.h"
#include "host/MoviePlayerProxy.h"
#include "host/ZelGameAppLaunch.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGameLocalPush.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGamePatcher.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace hosttest {
namespace {

// One row of the table. The operation sits in a function object so that its host call happens
// inside the test loop, once the log capture exists, and not while the table is being built.
struct LookupCase {
    const char* tag;
    std::function<std::string()> run; // the result as text
    std::string failure;
    std::string line; // the one line the lookup logs
};

// The s overloads turn every result type into text, so that a single string comparison serves all
// rows of the table.
std::string s(bool v) {
    return v ? "true" : "false";
}
// Callers cast their int results to long long: a plain int converts equally well to bool, long
// long and double, so an uncast call would be ambiguous.
std::string s(long long v) {
    return std::to_string(v);
}
// std::to_string writes six decimals, so expected values go through this overload too: s(-1.0)
// gives "-1.000000", which a hand-written "-1" would not match.
std::string s(double v) {
    return std::to_string(v);
}
// The quotes keep an empty string result, written as two quote characters, apart from the empty
// text that none() gives for void operations. Pass a std::string here: a bare const char* would
// pick the bool overload, because pointer to bool is a standard conversion and ranks above the
// std::string constructor.
std::string s(const std::string& v) {
    return "\"" + v + "\"";
}
// Result text for operations that return void. The rows use it behind a comma operator, so the
// operation runs first and the lambda still returns a string.
std::string none() {
    return "";
}

// Package prefixes in the slash form that JNI class lookups take. The class name is appended to
// get the full name expected in the log line.
const std::string kHost = "org/playroom/host/";
const std::string kCommon = "org/playroom/host/common/";

// The ZelGameProperty rows expect the method step to fail, since that class exists, and the other
// rows expect the class step to fail. Defaults passed in differ from the expected failure results
// on purpose: getInt("k", 3) must give -1 and getBool("k", true) must give false, so a facade that
// handed back the caller's default would be noticed.
std::vector<LookupCase> lookupCases() {
    const std::string noClass = "Failed to find class of ";
    const std::string noMethod = "Failed to find static method id of ";
    return {
        {"ZelGameProperty", [] { return s(ZelGameProperty::getBool("k", true)); }, "false",
         noMethod + "getBool"},
        {"ZelGameProperty",
         [] { return s(static_cast<long long>(ZelGameProperty::getInt("k", 3))); }, "-1",
         noMethod + "getInt"}, // present, but with another signature
        {"ZelGameProperty", [] { return s(ZelGameProperty::getDouble("k", 3.0)); }, s(-1.0),
         noMethod + "getDouble"},
        {"ZelGameProperty", [] { return s(ZelGameProperty::getString("k", "d")); }, "\"\"",
         noMethod + "getString"},
        {"ZelGameProperty", [] { return ZelGameProperty::setBool("k", true), none(); }, "",
         noMethod + "setBool"},
        {"ZelGameUtils", [] { return s(ZelGameUtils::timeFrom1970()); }, s(0.0),
         noClass + kHost + "ZelGameUtils"},
        {"ZelGameUtils", [] { return s(static_cast<long long>(ZelGameUtils::getNetworkState())); },
         "0", noClass + kHost + "ZelGameUtils"},
        {"ZelGameContentProxy",
         [] { return s(static_cast<long long>(ZelGameContentProxy::getFreeSpace())); }, "0",
         noClass + kHost + "ZelGameContentProxy"},
        {"ZelGameContentProxy",
         [] { return s(ZelGameContentProxy::download("http://h/l.npk", "m", true, 4)); }, "false",
         noClass + kHost + "ZelGameContentProxy"},
        {"ZelGamePatcher", [] { return s(ZelGamePatcher::getListConfig()); }, "\"\"",
         noClass + kHost + "ZelGamePatcher"},
        {"ZelGameMsgBox", [] { return ZelGameMsgBox::show(nullptr, 1, "t", "m", nullptr), none(); },
         "", noClass + kHost + "ZelGameMsgBox"},
        {"ZelGameLocalPush", [] { return ZelGameLocalPush::removeLocalPush("k"), none(); }, "",
         noClass + kHost + "ZelGameLocalPush"},
        {"ZelGameWebLog", [] { return ZelGameWebLog::log("e", nullptr), none(); }, "",
         noClass + kHost + "ZelGameWebLog"},
        {"ZelGameAppLaunch", [] { return s(ZelGameAppLaunch::runApp({})); }, "false",
         noClass + kHost + "ZelGameAppLaunch"},
        {"MoviePlayerProxy", [] { return MoviePlayerProxy::seek(3), none(); }, "",
         noClass + kCommon + "MoviePlayerProxy"},
        {"CameraProxy", [] { return CameraProxy::switchFace(), none(); }, "",
         noClass + kCommon + "CameraProxy"},
        {"HostClientProxy", [] { return HostClientProxy::sendMessageToHost("toast", "t"), none(); },
         "", noClass + kCommon + "HostClientProxy"},
    };
}

// This is a plain TEST without the HostTest fixture, so it starts the VM itself before the first
// host call.
TEST(HostLookupFailure, EachFailedStepIsLoggedExactlyAndGivesTheFailureResult) {
    startHostTestJvm();
    for (const LookupCase& c : lookupCases()) {
        SCOPED_TRACE(c.line);
        // Output from earlier cases must go first, because the search for "WARNING" at the end of
        // the loop body reads the VM's collected output and should concern this case alone.
        clearJvmOutput();
        testing_support::LogCapture log;
        EXPECT_EQ(c.run(), c.failure);
        // The texts are collected first so that an empty log can be rejected. The comparison loop
        // further down would pass without checking anything if there were no lines.
        std::vector<std::string> lines;
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.tag, c.tag);
            EXPECT_EQ(line.priority, engine::LogPriority::Debug);
            lines.push_back(line.text);
        }
        // One line per host call the operation makes (show makes three), each the same step;
        // a missing class stops before any method lookup.
        ASSERT_FALSE(lines.empty());
        for (const std::string& text : lines)
            EXPECT_EQ(text, c.line);
        // The VM's pending NoClassDefFoundError / NoSuchMethodError was cleared.
        EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
    }
    // The download case used this URL with the tag "m". The shared instance outlives this test, so
    // the URL is cleared from it here to keep later tests in the same process independent.
    ZelGameContentProxy::sharedInstance()->removeTagFromUrl("http://h/l.npk");
}

} // namespace
} // namespace hosttest
