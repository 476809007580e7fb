// The bridge mechanism shared by every facade: the VM hand-over, thread attachment, failure
// results, exceptions, null texts in both directions.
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
#include "tests/host/support/HostTestFixture.h"

#include <functional>
#include <thread>

// Calls the native facades against a scripted Java host and compares their results, the host calls
// recorded and the log. operationCases() gives one list of operations to two tests, which break
// the bridge in different ways: no VM, a throwing host and no backend. The other tests cover the
// VM hand-over, the attachment of native threads and null texts. Scripted answers, recorded calls
// and log lines are shared state, so the loops clear what they are about to check before each
// operation.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace hosttest {
namespace {

// The overloads turn results of different types into text, so that one table can hold them. Pass
// texts as std::string: a bare char pointer would convert to bool and end up here.
std::string text(bool value) {
    return value ? "true" : "false";
}
std::string text(int value) {
    return std::to_string(value);
}
// std::to_string writes six decimals, -1.0 as "-1.000000". The table therefore builds its expected
// values with this function too.
std::string text(double value) {
    return std::to_string(value);
}
// Without this overload an unsigned 64-bit value would be ambiguous between bool, int and double.
std::string text(uint64_t value) {
    return std::to_string(value);
}
// The quotes keep an empty text, shown as two quote characters, apart from the "" that stands for
// a void operation.
std::string text(const std::string& value) {
    return "\"" + value + "\"";
}

// One facade operation, its log tag, and its result rendered as text ("" for void).
struct OperationCase {
    const char* tag;
    // Used in the trace of a failed check. It is the native name, which can differ from the host
    // method's.
    const char* what;
    // Makes the facade call anew each time, so the bridge has to be broken or scripted before it
    // runs.
    std::function<std::string()> run;
    std::string failure; // the result when the bridge fails
};

// A null that has the handler's pointer type, so show() is chosen by that type.
ZelGameMsgBoxHandler* noHandler() {
    return nullptr;
}

// The failure results are fixed values and not the defaults passed in: getInt("k", 7) fails with
// -1, getBool("k", true) with false, and getString with an empty text. Void operations use the
// comma operator to make the call and then return an empty string.
std::vector<OperationCase> operationCases() {
    return {
        {"ZelGameProperty", "getBool", [] { return text(ZelGameProperty::getBool("k", true)); },
         "false"},
        {"ZelGameProperty", "getInt", [] { return text(ZelGameProperty::getInt("k", 7)); }, "-1"},
        {"ZelGameProperty", "getDouble", [] { return text(ZelGameProperty::getDouble("k", 2.5)); },
         text(-1.0)},
        {"ZelGameProperty", "getString",
         [] { return text(ZelGameProperty::getString("k", "default")); }, "\"\""},
        {"ZelGameProperty", "setInt", [] { return ZelGameProperty::setInt("k", 1), std::string(); },
         ""},
        {"ZelGameUtils", "timeFrom1970", [] { return text(ZelGameUtils::timeFrom1970()); },
         text(0.0)},
        {"ZelGameUtils", "getNetworkState", [] { return text(ZelGameUtils::getNetworkState()); },
         "0"},
        {"ZelGameUtils", "getLocalTimeWithDelta",
         [] { return text(ZelGameUtils::getLocalTimeWithDelta(0)); }, "\"\""},
        {"ZelGameUtils", "getIsTVMode", [] { return text(ZelGameUtils::getIsTVMode()); }, "false"},
        {"ZelGameContentProxy", "download",
         [] { return text(ZelGameContentProxy::download("http://h/bridge.npk", "md5", true, 9)); },
         "false"},
        {"ZelGameContentProxy", "getFreeSpace",
         [] { return text(ZelGameContentProxy::getFreeSpace()); }, "0"},
        {"ZelGameContentProxy", "getDownloadedSize",
         [] { return text(ZelGameContentProxy::getDownloadedSize("u")); }, "0"},
        {"ZelGameContentProxy", "getFilePathFromUrl",
         [] { return text(ZelGameContentProxy::getFilePathFromUrl("u")); }, "\"\""},
        {"ZelGamePatcher", "getListConfig", [] { return text(ZelGamePatcher::getListConfig()); },
         "\"\""},
        {"ZelGamePatcher", "calcMD5", [] { return text(ZelGamePatcher::calcMD5("/f")); }, "\"\""},
        {"ZelGameMsgBox", "show",
         [] { return ZelGameMsgBox::show(noHandler(), 1, "t", "m", "ok", nullptr), std::string(); },
         ""},
        {"ZelGameLocalPush", "removeAllLocalPushes",
         [] { return ZelGameLocalPush::removeAllLocalPushes(), std::string(); }, ""},
        {"ZelGameWebLog", "log",
         [] { return ZelGameWebLog::log("e", "a", "1", nullptr), std::string(); }, ""},
        {"ZelGameAppLaunch", "isInstalled", [] { return text(ZelGameAppLaunch::isInstalled({})); },
         "false"},
        {"ZelGameAppLaunch", "getProperPkgName",
         [] { return text(ZelGameAppLaunch::getProperPkgName({})); }, "\"\""},
        {"MoviePlayerProxy", "play", [] { return MoviePlayerProxy::play(), std::string(); }, ""},
        {"CameraProxy", "capture", [] { return CameraProxy::capture(nullptr), std::string(); }, ""},
        {"HostClientProxy", "sendMessageToHost",
         [] { return HostClientProxy::sendMessageToHost("toast", "hi"), std::string(); }, ""},
    };
}

TEST(HostBridgeLoad, JniOnLoadHandsTheVmOverAndAsksForJni14) {
    JavaVM* vm = startHostTestJvm();
    // Cleared first, so that the last check can pass only if JNI_OnLoad stored the VM.
    setHostJavaVM(nullptr);
    // A JNI version has the major number in the upper 16 bits and the minor in the lower: 1 *
    // 65536 + 4 = 65540, JNI 1.4.
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), 65540);
    EXPECT_EQ(getHostJavaVM(), vm);
}

using HostBridgeTest = HostTest;

TEST_F(HostBridgeTest, BeforeTheVmIsHandedOverEveryOperationFailsAndSaysWhy) {
    for (const OperationCase& c : operationCases()) {
        SCOPED_TRACE(std::string(c.tag) + "." + c.what);
        // Without this, a message logged by an earlier operation with the same tag would satisfy
        // the check below.
        m_log.clear();
        {
            // Lives just for the call; the inner block ends it before the log is checked.
            VmRemoved removed;
            EXPECT_EQ(c.run(), c.failure);
        }
        EXPECT_TRUE(logged(c.tag, kHostMissingVmMessage));
    }
    // No operation reached the host, neither during its call nor later, once the VM was back.
    EXPECT_EQ(scripted::calls(), Calls{});
}

TEST_F(HostBridgeTest, HostExceptionsAndAMissingBackendEndInTheFailureResult) {
    // Every host method throws: first a scripted failure, then no backend at all.
    const std::vector<std::function<void()>> breakers = {
        [] {
            // These are the host's method names, which are not always the facade's:
            // getDownloadedSize() goes out as getDonwloadedSize, sendMessageToHost() as
            // onMessageFromClient. An operation added to operationCases() needs its host methods
            // here as well, or nothing makes it throw in the first round.
            for (const char* method : {"getBool",
                                       "getInt",
                                       "getDouble",
                                       "getString",
                                       "setInt",
                                       "timeFrom1970",
                                       "getNetworkState",
                                       "getLocalTimeWithDelta",
                                       "getIsTVMode",
                                       "download",
                                       "getFreeSpace",
                                       "getDonwloadedSize",
                                       "getFilePathFromUrl",
                                       "getListConfig",
                                       "calcMD5",
                                       "reset",
                                       "addBtn",
                                       "showMsgBox",
                                       "removeAllLocalPushes",
                                       "addLogArgs",
                                       "sendLog",
                                       "isInstalled",
                                       "getProperPkgName",
                                       "play",
                                       "capture",
                                       "onMessageFromClient"})
                scripted::answerThrow(method);
        },
        [] { scripted::uninstall(); },
    };
    for (size_t b = 0; b < breakers.size(); ++b) {
        // Takes away the throws scripted for the first round, so that in the second the missing
        // backend is the one cause of failure.
        scripted::reset();
        breakers[b]();
        for (const OperationCase& c : operationCases()) {
            SCOPED_TRACE(std::string(c.tag) + "." + c.what + " breaker " + std::to_string(b));
            m_log.clear();
            EXPECT_EQ(c.run(), c.failure);
            // Both ways of breaking the host must reach the same exception handling, so one text
            // fragment serves for both rounds.
            EXPECT_TRUE(m_log.containsFragment("threw an exception"));
        }
    }
    // The VM is still usable afterwards.
    scripted::reset();
    // 42 differs from the default 0 and from the failure result -1, so it can come only from the
    // host. A Java exception left pending by the rounds above would disturb this call.
    scripted::answerInt("getInt", 42);
    EXPECT_EQ(ZelGameProperty::getInt("k", 0), 42);
}

TEST_F(HostBridgeTest, ANewNativeThreadIsAttachedOnceAndDetachedWhenItEnds) {
    const long long mainThread = scripted::currentThreadId();
    // Both flags start with the opposite of what is expected, so a worker that never sets them
    // fails the test.
    bool attachedBefore = true;
    bool attachedAfterFirstCall = false;
    // Attachment belongs to a native thread, so the test needs a fresh one that has not used the
    // VM yet.
    std::thread worker([&] {
        // currentEnv() just looks and does not attach; the facade call that follows does.
        attachedBefore = currentEnv() != nullptr;
        ZelGameUtils::getNetworkState();
        attachedAfterFirstCall = currentEnv() != nullptr;
        ZelGameUtils::getNetworkState();
    });
    // After join() the worker no longer writes the flags, and its end, which brings the
    // detachment, is past.
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_TRUE(attachedAfterFirstCall);
    const std::vector<long long> threads = scripted::callThreadIds();
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], threads[1]); // one Java thread: the second call did not attach again
    EXPECT_NE(threads[0], mainThread);
    EXPECT_FALSE(scripted::callThreadAlive(0)); // detached when the native thread ended
    EXPECT_FALSE(m_log.containsFragment("Failed"));
}

// Null and "" must stay different on the way out: initPatcher(nullptr, "") arrives as (null, "").
// The tag 3 given to download() does not appear in its host call.
TEST_F(HostBridgeTest, NullNativeTextsReachTheHostAsNullStrings) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { ZelGameProperty::setString(nullptr, nullptr); },
         "ZelGameProperty.setString(null, null)"},
        {[] { ZelGameProperty::getString("k", nullptr); },
         "ZelGameProperty.getString(\"k\", null)"},
        {[] { ZelGamePatcher::initPatcher(nullptr, ""); },
         "ZelGamePatcher.initPatcher(null, \"\")"},
        {[] { ZelGameContentProxy::download(nullptr, nullptr, true, 3); },
         "ZelGameContentProxy.download(null, null, true)"},
        {[] { MoviePlayerProxy::loadMovieNPK("p", nullptr, nullptr); },
         "MoviePlayerProxy.loadMovieNPK(\"p\", null, null)"},
        {[] { CameraProxy::registerToPhotoAlbum(nullptr, "album"); },
         "CameraProxy.registerToPhotoAlbum(null, \"album\")"},
        {[] { HostClientProxy::sendMessageToHost("toast", nullptr); },
         "HostClientProxy.onMessageFromClient(\"toast\", null)"},
        // The camera's capture is the exception: a null path is sent as "".
        {[] { CameraProxy::capture(nullptr); }, "CameraProxy.capture(\"\")"},
    };
    for (const auto& [run, expected] : cases) {
        // Emptied for each case, since the comparison expects exactly one recorded call.
        scripted::clearCalls();
        run();
        EXPECT_EQ(scripted::calls(), Calls{expected});
    }
}

TEST_F(HostBridgeTest, ANullHostStringReadsAsEmptyText) {
    // The first member is the host method to script, the second the facade call that ends in it.
    const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
        {"getString", [] { return ZelGameProperty::getString("k", "d"); }},
        {"getLocalTimeWithDelta", [] { return ZelGameUtils::getLocalTimeWithDelta(0); }},
        {"convertTimeFrom1970Time", [] { return ZelGameUtils::convertTimeFrom1970Time(1.0); }},
        {"getTimeWithDelta", [] { return ZelGameUtils::getTimeWithDelta("t", 1); }},
        {"getAppVersion", [] { return ZelGameUtils::getAppVersion(); }},
        {"getDevice", [] { return ZelGameUtils::getDevice(); }},
        {"getOSVersion", [] { return ZelGameUtils::getOSVersion(); }},
        {"getUniqueDeviceId", [] { return ZelGameUtils::getUniqueDeviceId(); }},
        {"getCountryCode", [] { return ZelGameUtils::getCountryCode(); }},
        {"getFilePathFromUrl", [] { return ZelGameContentProxy::getFilePathFromUrl("u"); }},
        {"getListConfig", [] { return ZelGamePatcher::getListConfig(); }},
        {"getPatchFilePath", [] { return ZelGamePatcher::getPatchFilePath("u"); }},
        {"calcMD5", [] { return ZelGamePatcher::calcMD5("p"); }},
        {"getTextDataFromUrl", [] { return ZelGamePatcher::getTextDataFromUrl("u"); }},
        {"getProperPkgName", [] { return ZelGameAppLaunch::getProperPkgName({}); }},
    };
    for (const auto& [method, run] : cases) {
        SCOPED_TRACE(method);
        scripted::answerString(method, nullptr);
        EXPECT_EQ(run(), "");
        // The counter-check: a misspelled method name could still give "" above, but not "answer".
        scripted::answerString(method, "answer");
        EXPECT_EQ(run(), "answer");
    }
}

} // namespace
} // namespace hosttest
