// ZelGamePatcher: host calls, the one replaceable handler and the callbacks' conversions.
#include "host/ZelGamePatcher.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>

namespace hosttest {
namespace {

constexpr const char* kPatcher = "org/playroom/host/ZelGamePatcher";

// Texts and percentages are recorded in separate lists, so that the download test can compare the
// percentages as floats rather than by their printed form.
class RecordingPatcherHandler : public ZelGamePatcherHandler {
public:
    explicit RecordingPatcherHandler(std::string answer) : m_answer(std::move(answer)) {}
    // The returned pointer refers to the member m_answer, so it stays valid after the return for
    // as long as the handler lives. Returning c_str() of a local string here would leave the
    // caller with a dangling pointer.
    const char* onZelPatcherCheckToBeUpdatedFile(const char* config) override {
        heard.push_back(std::string("check ") + (config ? config : "(null)"));
        return m_answer.c_str();
    }
    void onZelPatcherEventPopupClosed(bool closed) override {
        heard.push_back(std::string("closed ") + (closed ? "true" : "false"));
    }
    void onZelPatcherPatchComplete() override { heard.push_back("complete"); }
    void onZelPatcherDownloadStatus(float percent) override { percents.push_back(percent); }
    void onZelPatcherFirstTimeAppInstall() override { heard.push_back("first install"); }

    std::vector<std::string> heard;
    std::vector<float> percents;

private:
    std::string m_answer;
};

// Asks the question as the host would and hands back the handler's answer. Both sides are optional
// because a Java string may be null: std::nullopt as config sends null, and a null answer would
// differ from an empty one.
std::optional<std::string> hostAsksWhichFiles(std::optional<std::string> config) {
    return fireString(kPatcher, "onCheckToBeUpdatedFile", "(Ljava/lang/String;)Ljava/lang/String;",
                      {CallbackArg::string(config)});
}

class PatcherTest : public HostTest {
protected:
    // The handlers are local to the test bodies and already destroyed when this runs, while the
    // patcher instance is shared by all tests. Its pointer is therefore cleared before the base
    // class finishes its own teardown.
    void TearDown() override {
        ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
        HostTest::TearDown();
    }
};

TEST_F(PatcherTest, EachOperationMakesItsHostCall) {
    // A row scripts the host's answer, runs the operation and names the call and result expected.
    // Operations without a result return an empty string behind a comma operator, and bool results
    // become "1" through std::to_string.
    struct Case {
        std::function<void()> script;
        std::function<std::string()> run;
        std::string call;
        std::string result;
    };
    const std::vector<Case> cases = {
        {[] {}, [] { return ZelGamePatcher::initPatcher("cms", "market"), std::string(); },
         "ZelGamePatcher.initPatcher(\"cms\", \"market\")", ""},
        {[] { scripted::answerString("getListConfig", "{\"config\":[]}"); },
         [] { return ZelGamePatcher::getListConfig(); }, "ZelGamePatcher.getListConfig()",
         "{\"config\":[]}"},
        {[] { scripted::answerString("getPatchFilePath", "/patch/p.png"); },
         [] { return ZelGamePatcher::getPatchFilePath("http://h/p.png"); },
         "ZelGamePatcher.getPatchFilePath(\"http://h/p.png\")", "/patch/p.png"},
        {[] { scripted::answerString("calcMD5", "D41D8CD98F00B204E9800998ECF8427E"); },
         [] { return ZelGamePatcher::calcMD5("/f"); }, "ZelGamePatcher.calcMD5(\"/f\")",
         "D41D8CD98F00B204E9800998ECF8427E"},
        {[] {}, [] { return ZelGamePatcher::showEvents(), std::string(); },
         "ZelGamePatcher.showEvents()", ""},
        {[] { scripted::answerBool("isPatchFileExist", true); },
         [] { return std::to_string(ZelGamePatcher::isPatchFileExist("f")); },
         "ZelGamePatcher.isPatchFileExist(\"f\")", "1"},
        {[] { scripted::answerString("getTextDataFromUrl", "text"); },
         [] { return ZelGamePatcher::getTextDataFromUrl("u"); },
         "ZelGamePatcher.getTextDataFromUrl(\"u\")", "text"},
        {[] {}, [] { return ZelGamePatcher::setStartWithoutVersionInfo(true), std::string(); },
         "ZelGamePatcher.setStartWithoutVersionInfo(true)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The reset has to come before the script. It removes the previous row's answers and
        // recorded calls, so that the list compared below holds this row's one call; done after
        // the script it would throw away the new answer.
        scripted::reset();
        c.script();
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(scripted::calls(), Calls{c.call});
    }
}

TEST_F(PatcherTest, DownloadStatusIsAPercentageAndAZeroTotalMeansDone) {
    // Each row gives done, total and the expected percentage: 50 of 200 is 25, and 7 of 0 is 100
    // because no division can be made. The last row spells out 1/3 times 100 in float arithmetic,
    // since the values are compared exactly and another order of operations could differ in the
    // last bit.
    const std::vector<std::tuple<int, int, float>> cases = {
        {50, 200, 25.0f}, {0, 200, 0.0f}, {200, 200, 100.0f},
        {7, 0, 100.0f},   {0, 0, 100.0f}, {1, 3, 1.0f / 3.0f * 100.0f},
    };
    RecordingPatcherHandler handler("[]");
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&handler);
    for (const auto& [done, total, percent] : cases)
        ASSERT_TRUE(fireVoid(kPatcher, "onNotiDownloadStatus", "(II)V",
                             {CallbackArg::integer(done), CallbackArg::integer(total)}));
    // The sizes must agree before the loop below indexes both lists. With a report missing,
    // handler.percents[i] would read past the end, so this check stops the test.
    ASSERT_EQ(handler.percents.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(handler.percents[i], std::get<2>(cases[i])) << i;
}

TEST_F(PatcherTest, WithNoHandlerTheQuestionIsAnsweredEmptyAndTheRestIsDropped) {
    // The host still needs a string back from its question, so the answer without a handler is an
    // empty string and not null. The callbacks that return nothing simply complete.
    ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
    EXPECT_EQ(hostAsksWhichFiles(std::string("{}")), std::optional<std::string>(""));
    EXPECT_TRUE(fireVoid(kPatcher, "onPatchComplete", "()V", {}));
    EXPECT_TRUE(fireVoid(kPatcher, "onEventPopupClosed", "(Z)V", {CallbackArg::boolean(true)}));
    // The same rule seen from C++, by calling the shared instance directly without going through
    // the VM.
    EXPECT_EQ(ZelGamePatcher::sharedInstance()->onZelPatcherCheckToBeUpdatedFile("x"), "");
}

TEST_F(PatcherTest, EveryCallbackReachesTheHandlerAndASecondHandlerReplacesTheFirst) {
    // The two handlers give different answers, so the returned text alone shows which one was
    // asked.
    RecordingPatcherHandler first("[\"first\"]"), second("[\"second\"]");
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&first);
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&second);
    EXPECT_EQ(hostAsksWhichFiles(std::string("{\"v\":1}")),
              std::optional<std::string>("[\"second\"]"));
    // A null configuration is passed on to the handler as a null pointer, recorded as "check
    // (null)". Handlers therefore have to check the argument before using it.
    EXPECT_EQ(hostAsksWhichFiles(std::nullopt), std::optional<std::string>("[\"second\"]"));
    EXPECT_TRUE(fireVoid(kPatcher, "onEventPopupClosed", "(Z)V", {CallbackArg::boolean(true)}));
    EXPECT_TRUE(fireVoid(kPatcher, "onPatchComplete", "()V", {}));
    EXPECT_TRUE(fireVoid(kPatcher, "onFirstTimeAppInstall", "()V", {}));
    EXPECT_EQ(second.heard, (Calls{"check {\"v\":1}", "check (null)", "closed true", "complete",
                                   "first install"}));
    // The replaced handler hears nothing, not even the callbacks that have no return value.
    EXPECT_EQ(first.heard, Calls{});
}

// The application object's way: on completion it reads the configuration from the host while
// the host's callback is still running.
class ConfigReadingHandler : public RecordingPatcherHandler {
public:
    ConfigReadingHandler() : RecordingPatcherHandler("[]") {}
    // Makes a call into the host from within a call the host made, on the same thread. It replaces
    // the recording version of the base class, so "complete" does not show up in heard, and the
    // value stored in config is the evidence that the callback ran.
    void onZelPatcherPatchComplete() override { config = ZelGamePatcher::getListConfig(); }
    std::string config;
};

TEST_F(PatcherTest, AHandlerMayCallTheHostFromInsideACallback) {
    ConfigReadingHandler handler;
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&handler);
    // The answer is scripted once and must serve all fifty calls made by the loop.
    scripted::answerString("getListConfig", "{\"config\":{\"a\":1}}");
    for (int i = 0; i < 50; ++i) // many times: no reference may pile up in the callback frame
        ASSERT_TRUE(fireVoid(kPatcher, "onPatchComplete", "()V", {}));
    EXPECT_EQ(handler.config, "{\"config\":{\"a\":1}}");
    // One getListConfig call per completion, fifty in total. The config check above would also
    // pass if just a single callback had worked, so the count is needed as well.
    EXPECT_EQ(scripted::calls().size(), 50u);
}

} // namespace
} // namespace hosttest
