// ZelGameLocalPush, ZelGameWebLog and ZelGameAppLaunch: the host calls each operation makes.
#include "host/ZelGameAppLaunch.h"
#include "host/ZelGameLocalPush.h"
#include "host/ZelGameWebLog.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>

namespace hosttest {
namespace {

using SmallFacadesTest = HostTest;

// Each field gets a different value, so a recorded call shows exactly which fields an operation
// passed on and in what order. If installApp sent packageName in place of appId, its second
// argument would read "org.example.other" and not "12345".
ZelGameAppLaunch::AppLaunchInfo otherApp() {
    ZelGameAppLaunch::AppLaunchInfo info;
    info.market = "store";
    info.packageName = "org.example.other";
    info.urlScheme = "other://";
    info.appId = "12345";
    info.extra1 = "x1";
    info.extra2 = "x2";
    return info;
}

TEST_F(SmallFacadesTest, EachOperationMakesItsHostCalls) {
    struct Case {
        // Sets up the backend's answers after the reset and before the operation; an empty lambda
        // leaves things as reset() left them.
        std::function<void()> script;
        // Turns the outcome into text so that one table fits all operations: those without a
        // result give an empty string through the comma operator, and a bool goes through
        // std::to_string, so true reads "1".
        std::function<std::string()> run;
        Calls calls;
        std::string result;
    };
    const std::vector<Case> cases = {
        {[] {},
         [] {
             // Three fields are set but five arguments are expected: the trailing 1 and "" come
             // from what the item holds when nobody touches it.
             ZelGameLocalPushItem item;
             item.key = "local_push_key_1";
             item.fireTime = "20261223100000";
             item.message = "Come and sing!";
             return ZelGameLocalPush::addLocalPush(item), std::string();
         },
         {"ZelGameLocalPush.addLocalPush(\"local_push_key_1\", \"20261223100000\", \"Come and "
          "sing!\", 1, \"\")"},
         ""},
        {[] {},
         [] { return ZelGameLocalPush::removeLocalPush("local_push_key_2"), std::string(); },
         {"ZelGameLocalPush.removeLocalPush(\"local_push_key_2\")"},
         ""},
        {[] {},
         [] { return ZelGameLocalPush::removeAllLocalPushes(), std::string(); },
         {"ZelGameLocalPush.removeAllLocalPushes()"},
         ""},
        // The pairs up to the first null key or value, then the event.
        {[] {},
         [] { return ZelGameWebLog::log("e", "a", "1", "b", nullptr), std::string(); },
         {"ZelGameWebLog.addLogArgs(\"a\", \"1\")", "ZelGameWebLog.sendLog(\"e\")"},
         ""},
        {[] {},
         [] { return ZelGameWebLog::log("e", nullptr), std::string(); },
         {"ZelGameWebLog.sendLog(\"e\")"},
         ""},
        {[] {},
         [] {
             return ZelGameWebLog::log("download_complete", "item_name", "song", "k", "v", nullptr),
                    std::string();
         },
         {"ZelGameWebLog.addLogArgs(\"item_name\", \"song\")",
          "ZelGameWebLog.addLogArgs(\"k\", \"v\")", "ZelGameWebLog.sendLog(\"download_complete\")"},
         ""},
        {[] { scripted::answerBool("isInstalled", true); },
         [] { return std::to_string(ZelGameAppLaunch::isInstalled(otherApp())); },
         {"ZelGameAppLaunch.isInstalled(\"org.example.other\", \"other://\")"},
         "1"},
        {[] { scripted::answerBool("runApp", true); },
         [] { return std::to_string(ZelGameAppLaunch::runApp(otherApp())); },
         {"ZelGameAppLaunch.runApp(\"org.example.other\", \"other://\")"},
         "1"},
        // installApp sends the store fields, never the package name.
        {[] { scripted::answerBool("installApp", true); },
         [] { return std::to_string(ZelGameAppLaunch::installApp(otherApp())); },
         {"ZelGameAppLaunch.installApp(\"store\", \"12345\", \"x1\", \"x2\")"},
         "1"},
        {[] { scripted::answerString("getProperPkgName", "org.example.other.free"); },
         [] { return ZelGameAppLaunch::getProperPkgName(otherApp()); },
         {"ZelGameAppLaunch.getProperPkgName(\"org.example.other\", \"other://\")"},
         "org.example.other.free"},
    };
    for (const Case& c : cases) {
        // Names the case by its last expected call. back() needs a non-empty list, so a new case
        // must expect at least one call.
        SCOPED_TRACE(c.calls.back());
        // Has to come before the script, or it would wipe the answers just set; without it the
        // previous case's calls would still be in the list.
        scripted::reset();
        c.script();
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(scripted::calls(), c.calls);
    }
}

TEST_F(SmallFacadesTest, AFailedPairIsDroppedButTheEventIsStillSent) {
    // The Java method records its call and then throws, which is why the pair still appears in the
    // expected list.
    scripted::answerThrow("addLogArgs");
    ZelGameWebLog::log("e", "a", "1", nullptr);
    EXPECT_EQ(scripted::calls(),
              (Calls{"ZelGameWebLog.addLogArgs(\"a\", \"1\")", "ZelGameWebLog.sendLog(\"e\")"}));
}

// Off, neither the pairs nor the event reach the host, whichever way they are sent; nothing
// waits to be sent when it is on again.
TEST_F(SmallFacadesTest, SendingOffReachesTheHostWithNothing) {
    ZelGameWebLog::setSendingEnabled(false);
    ZelGameWebLog::log("movie_play_info", "movie_title", "song", nullptr);
    ZelGWLAddLogArgs("a", "1");
    ZelGWLSendLog("e");
    // Copied before sending is switched on again, so that the calls made while off can be judged
    // apart from the one that follows.
    const Calls whileOff = scripted::calls();
    ZelGameWebLog::setSendingEnabled(true);
    ZelGameWebLog::log("after", nullptr);
    // front() is evaluated only when the check fails, and then the list has an element to show.
    EXPECT_TRUE(whileOff.empty()) << whileOff.front();
    // A pair kept from the silent period would show up here as an addLogArgs call before "after".
    EXPECT_EQ(scripted::calls(), (Calls{"ZelGameWebLog.sendLog(\"after\")"}));
}

} // namespace
} // namespace hosttest
