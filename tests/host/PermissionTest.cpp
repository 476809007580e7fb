// Permission requests: the engine's pending-request rules, and the round trip through the
// host's PermissionProxy.
#include "engine/permission/Permission.h"
#include "tests/host/support/HostTestFixture.h"

namespace hosttest {
namespace {

constexpr const char* kPermissionProxy = "org/playroom/host/common/PermissionProxy";

// Writes the whole result into one line, with the code and kind taken from the request info that
// is passed back and the two flags as 1 or 0. A single comparison then covers every value.
class RecordingAsker : public engine::RequestPermissionHandler {
public:
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool secondFlag) override {
        heard.push_back("code " + std::to_string(info.requestCode) + " kind " +
                        std::to_string(info.permissionKind) + " granted " +
                        std::to_string(granted) + " second " + std::to_string(secondFlag));
    }
    std::vector<std::string> heard;
};

// Builds a request with the custom name always filled in, so that a test can see whether the name
// or the kind decides which permission is asked for. The asker is held as a plain pointer and is
// not owned; it may be null where no answer is expected.
engine::RequestPermissionInfo request(int code, int kind, RecordingAsker* asker,
                                      bool flag = false) {
    engine::RequestPermissionInfo info;
    info.requestCode = code;
    info.permissionKind = kind;
    info.permissionName = "org.example.permission.CUSTOM";
    info.flag = flag;
    info.handler = asker;
    return info;
}

// Delivers the host's answer for a request code. The callback is expected to complete even when no
// request with that code is pending, so tests can also use it for repeated or unwanted answers.
void hostAnswers(int code, bool granted, bool secondFlag) {
    ASSERT_TRUE(fireVoid(kPermissionProxy, "nativeOnRequestPermissionResult", "(IZZ)V",
                         {CallbackArg::integer(code), CallbackArg::boolean(granted),
                          CallbackArg::boolean(secondFlag)}));
}

TEST(PermissionNames, EachKindAsksForItsPlatformPermission) {
    // Kinds 1 to 3 map to fixed platform permissions, with 2 and 3 sharing one. Kind 0 and values
    // outside that range, such as 4 and -1, fall back to the name carried by the request.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "org.example.permission.CUSTOM"},
        {1, "android.permission.CAMERA"},
        {2, "android.permission.WRITE_EXTERNAL_STORAGE"},
        {3, "android.permission.WRITE_EXTERNAL_STORAGE"},
        {4, "org.example.permission.CUSTOM"},
        {-1, "org.example.permission.CUSTOM"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(engine::permissionNameForRequest(request(1, kind, nullptr)), name) << kind;
}

using PermissionTest = HostTest;

TEST_F(PermissionTest, ARequestGoesToTheHostAndItsAnswerComesBackOnce) {
    RecordingAsker asker;
    scripted::answerBool("requestPermission", true);
    EXPECT_TRUE(engine::requestPermission(request(22136, 3, &asker, true)));
    EXPECT_TRUE(engine::isPermissionRequestPending(22136));
    // A second request with the pending code is ignored: nothing more reaches the host.
    EXPECT_FALSE(engine::requestPermission(request(22136, 3, &asker)));
    // The one recorded call carries the platform name chosen by kind 3 and the flag true of the
    // first request. The second request had the flag false, so a call made for it would look
    // different as well as add an entry.
    EXPECT_EQ(scripted::calls(),
              Calls{"PermissionProxy.requestPermission(22136, "
                    "\"android.permission.WRITE_EXTERNAL_STORAGE\", \"\", true)"});
    EXPECT_EQ(asker.heard, Calls{}); // asynchronous: nothing until the host answers
    hostAnswers(22136, true, false);
    hostAnswers(22136, false, false); // nothing pending any more: ignored
    EXPECT_EQ(asker.heard, Calls{"code 22136 kind 3 granted 1 second 0"});
    EXPECT_FALSE(engine::isPermissionRequestPending(22136));
}

// Three kinds of failure are tried: the host declines, the host throws, and the host is not there.
// In each the call returns false and the asker hears the denial before the call returns.
TEST_F(PermissionTest, ARequestTheHostCannotTakeIsDeniedAtOnceAndNotLeftPending) {
    RecordingAsker asker;
    for (const auto& breakHost : std::vector<void (*)()>{
             [] { scripted::answerBool("requestPermission", false); },
             [] { scripted::answerThrow("requestPermission"); }, [] { scripted::uninstall(); }}) {
        scripted::reset();
        // One asker serves all three rounds, so its earlier denial is removed before the next
        // comparison.
        asker.heard.clear();
        breakHost();
        EXPECT_FALSE(engine::requestPermission(request(4660, 1, &asker)));
        EXPECT_EQ(asker.heard, Calls{"code 4660 kind 1 granted 0 second 0"});
        // This also matters for the loop itself: a code left pending would make the next round's
        // request with 4660 count as a duplicate, and no denial would be delivered.
        EXPECT_FALSE(engine::isPermissionRequestPending(4660));
    }
}

TEST_F(PermissionTest, TheAnswerForAnAskerThatWentAwayGoesToTheNextAskerOfThatCode) {
    scripted::answerBool("requestPermission", true);
    {
        // The inner block destroys the asker while its request is still open, leaving the code
        // pending with nobody to tell.
        RecordingAsker gone;
        ASSERT_TRUE(engine::requestPermission(request(4660, 1, &gone)));
    }
    RecordingAsker next;
    // Returns true although the host is not called again, because the new asker takes over the
    // open request. This differs from a repeated request while the first asker is still alive,
    // which returns false.
    EXPECT_TRUE(engine::requestPermission(request(4660, 1, &next)));
    EXPECT_EQ(scripted::calls().size(), 1u); // the host is already asking: not asked twice
    hostAnswers(4660, true, true);
    EXPECT_EQ(next.heard, Calls{"code 4660 kind 1 granted 1 second 1"});
}

TEST_F(PermissionTest, AnAnswerWithNobodyLeftIsDropped) {
    scripted::answerBool("requestPermission", true);
    {
        RecordingAsker gone;
        ASSERT_TRUE(engine::requestPermission(request(99, 0, &gone)));
    }
    hostAnswers(99, true, false); // must not reach the destroyed asker
    // Even an answer that reaches nobody ends the request, so the code is free for a later one.
    EXPECT_FALSE(engine::isPermissionRequestPending(99));
}

} // namespace
} // namespace hosttest
