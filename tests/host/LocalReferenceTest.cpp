// No operation leaves a local reference behind. On a natively attached thread local references
// are never freed by the VM (there is no native frame to pop), so a leak of one per call piles
// up; under -Xcheck:jni the VM warns as soon as more than its planned capacity (32) are alive.
// Each operation runs many times on such a thread, and the VM's output must stay clean. A
// deliberately leaking control shows that the warning does appear.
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

namespace hosttest {
namespace {

constexpr int kRepeats = 100; // three times the VM's planned capacity

// Pairs each facade call with a name. The name labels failures, and the failing test also uses it
// to choose which host method throws, so it has to match the host's method where the two share
// one. The list is built on the first call and then shared.
const std::vector<std::pair<const char*, std::function<void()>>>& operations() {
    static const std::vector<std::pair<const char*, std::function<void()>>> s_operations = {
        {"setBool", [] { ZelGameProperty::setBool("k", true); }},
        {"setString", [] { ZelGameProperty::setString("k", "v"); }},
        {"setInt", [] { ZelGameProperty::setInt("k", 1); }},
        {"setDouble", [] { ZelGameProperty::setDouble("k", 1.0); }},
        {"getBool", [] { ZelGameProperty::getBool("k", true); }},
        {"getString", [] { ZelGameProperty::getString("k", "d"); }},
        {"getInt", [] { ZelGameProperty::getInt("k", 1); }},
        {"getDouble", [] { ZelGameProperty::getDouble("k", 1.0); }},
        {"timeFrom1970", [] { ZelGameUtils::timeFrom1970(); }},
        {"getLocalTimeWithDelta", [] { ZelGameUtils::getLocalTimeWithDelta(0); }},
        {"convertTimeFrom1970Time", [] { ZelGameUtils::convertTimeFrom1970Time(0.0); }},
        {"getNetworkState", [] { ZelGameUtils::getNetworkState(); }},
        {"getTimeWithDelta", [] { ZelGameUtils::getTimeWithDelta("t", 1); }},
        {"getElapsedTimeInSec", [] { ZelGameUtils::getElapsedTimeInSec("a", "b"); }},
        {"sendCSEmail", [] { ZelGameUtils::sendCSEmail("a", "b", "c", true); }},
        {"getCountryCode", [] { ZelGameUtils::getCountryCode(); }},
        {"download", [] { ZelGameContentProxy::download("http://h/leak.npk", "m", true, 8); }},
        {"getDownloadedSize", [] { ZelGameContentProxy::getDownloadedSize("u"); }},
        {"getFilePathFromUrl", [] { ZelGameContentProxy::getFilePathFromUrl("u"); }},
        {"getFreeSpace", [] { ZelGameContentProxy::getFreeSpace(); }},
        {"cancelAllDownloads", [] { ZelGameContentProxy::cancelAllDownloads(8); }},
        {"initPatcher", [] { ZelGamePatcher::initPatcher("c", nullptr); }},
        {"getListConfig", [] { ZelGamePatcher::getListConfig(); }},
        {"calcMD5", [] { ZelGamePatcher::calcMD5("/f"); }},
        {"show", [] { ZelGameMsgBox::show(nullptr, 1, "t", "m", "a", "b", nullptr); }},
        {"addLocalPush",
         [] {
             ZelGameLocalPush::addLocalPush({"k", "t", "m", 1, ""});
         }},
        {"log", [] { ZelGameWebLog::log("e", "a", "1", "b", "2", nullptr); }},
        {"installApp", [] { ZelGameAppLaunch::installApp({}); }},
        {"getProperPkgName", [] { ZelGameAppLaunch::getProperPkgName({}); }},
        {"loadMovieNPK", [] { MoviePlayerProxy::loadMovieNPK("p", "v", "s"); }},
        {"seek", [] { MoviePlayerProxy::seek(1); }},
        {"initCamera", [] { CameraProxy::initCamera({}); }},
        {"capture", [] { CameraProxy::capture(nullptr); }},
        {"registerToPhotoAlbum", [] { CameraProxy::registerToPhotoAlbum("p", "a"); }},
        {"sendMessageToHost", [] { HostClientProxy::sendMessageToHost("toast", "t"); }},
    };
    return s_operations;
}

using LocalReferenceTest = HostTest;

TEST_F(LocalReferenceTest, NoOperationLeavesALocalReferenceOnAnAttachedThread) {
    // Real answers make the facades convert a returned Java string, which is a local reference of
    // its own. The null answer covers the path on which no string comes back.
    scripted::answerString("getString", "text answer");
    scripted::answerString("getListConfig", "{}");
    scripted::answerString("getFilePathFromUrl", nullptr);
    for (const auto& [name, run] : operations()) {
        SCOPED_TRACE(name);
        // Drops earlier output, so whatever is found after the run belongs to this operation.
        clearJvmOutput();
        // Each operation gets a new thread, which starts without local references. Leaks of one
        // operation therefore cannot add up with those of another, and the trace names the right
        // one.
        std::thread worker([&] {
            for (int i = 0; i < kRepeats; ++i)
                run();
        });
        // The output is read only after all the calls have ended.
        worker.join();
        // Any output at all fails the check, so other complaints of -Xcheck:jni are caught as well
        // as the one about local references.
        EXPECT_EQ(jvmOutput(), "");
    }
    // The repeated download left its tag for this address in the shared facade, so it is removed
    // before the next test.
    ZelGameContentProxy::sharedInstance()->removeTagFromUrl("http://h/leak.npk");
}

// An error path may return early, and must still free what it created before the call. The
// exception object is a local reference too once ExceptionOccurred has fetched it.
TEST_F(LocalReferenceTest, FailingCallsLeaveNoLocalReferenceEither) {
    for (const auto& [name, run] : operations())
        scripted::answerThrow(name);
    // Host methods whose names differ from the operation's: sendMessageToHost, for one, calls
    // onMessageFromClient. The spelling getDonwloadedSize has to stay as it is, because the answer
    // is set by name.
    for (const char* name : {"reset", "addBtn", "showMsgBox", "addLogArgs", "sendLog",
                             "onMessageFromClient", "getDonwloadedSize"})
        scripted::answerThrow(name);
    for (const auto& [name, run] : operations()) {
        SCOPED_TRACE(name);
        clearJvmOutput();
        std::thread worker([&] {
            for (int i = 0; i < kRepeats; ++i)
                run();
        });
        worker.join();
        EXPECT_EQ(jvmOutput(), "");
    }
    ZelGameContentProxy::sharedInstance()->removeTagFromUrl("http://h/leak.npk");
}

// Without this test an empty output could also mean that the VM was not checking at all. It makes
// the same number of calls on the same kind of thread, but drops every reference.
TEST_F(LocalReferenceTest, TheCheckSeesADeliberateLeak) {
    std::thread worker([] {
        JavaVM* vm = startHostTestJvm();
        JNIEnv* env = nullptr;
        // ASSERT_EQ returns from the thread's lambda only, so the join and the search for the
        // warning still follow.
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        for (int i = 0; i < kRepeats; ++i)
            env->NewStringUTF("leaked");
        env->FindClass("java/lang/String"); // the check runs as a JNI call returns
        // A thread attached by hand must detach before it ends. Detaching also gives up the leaked
        // references.
        vm->DetachCurrentThread();
    });
    worker.join();
    EXPECT_NE(jvmOutput().find("WARNING: JNI local refs"), std::string::npos) << jvmOutput();
    // The warning was wanted here, but left in place it would show up in a later look at the
    // output.
    clearJvmOutput();
}

} // namespace
} // namespace hosttest
