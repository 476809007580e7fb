// ZelGameContentProxy: the host calls, and the routing of download states by the tag each
// download was started with.
#include "host/ZelGameContentProxy.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>
#include <string>

namespace hosttest {
namespace {

// Tests the content proxy from both ends: facade calls are compared with the host calls they
// cause, and hostReports() plays the host that reports a download's state. download() notes a tag
// for its address in the shared instance; a report looks that tag up and goes to the handlers
// registered under it. The instance outlives a single test, so tests that leave a tag behind
// remove it at the end.
constexpr const char* kProxy = "org/playroom/host/ZelGameContentProxy";
// JNI form of (String, long, long, int) returning void. The arguments built in hostReports() must
// keep this order and these types.
constexpr const char* kStateSignature = "(Ljava/lang/String;JJI)V";

// Records what it hears (and leaves the handler list when destroyed, as every handler does).
class RecordingHandler : public ZelGameContentProxyHandler {
public:
    explicit RecordingHandler(std::string name) : m_name(std::move(name)) {}
    void onZelGameContentProxyDownloadState(const char* url, uint64_t a, uint64_t b,
                                            DownloadState state) override {
        heard.push_back(m_name + " " + (url ? url : "(null)") + " " + std::to_string(a) + "/" +
                        std::to_string(b) + " state " + std::to_string(state));
        // Runs after the report is recorded, so a hook that changes the handler list cannot lose
        // the entry.
        if (onHeard)
            onHeard();
    }
    std::vector<std::string> heard;
    std::function<void()> onHeard;

private:
    std::string m_name;
};

// A null url becomes a Java null. The assertion leaves just this helper when it fails; the calling
// test goes on.
void hostReports(const char* url, long long a, long long b, int state) {
    ASSERT_TRUE(fireVoid(kProxy, "onZelGameContentProxyDownloadState", kStateSignature,
                         {CallbackArg::string(url ? std::optional<std::string>(url) : std::nullopt),
                          CallbackArg::longInteger(a), CallbackArg::longInteger(b),
                          CallbackArg::integer(state)}));
}

using ContentProxyTest = HostTest;

TEST_F(ContentProxyTest, EachOperationMakesItsHostCall) {
    struct Case {
        std::function<void()> script;
        std::function<std::string()> run;
        std::string call;
        std::string result;
    };
    // Boolean results read "1" here because std::to_string takes them as integers. 8000000000 and
    // 5000000000 do not fit in 32 bits, so they show that sizes pass whole. A free space of -5
    // gives 0, where a plain cast to unsigned would give a huge number. The tag 9 stays on the
    // native side and is missing from the host call.
    const std::vector<Case> cases = {
        {[] { scripted::answerBool("download", true); },
         [] {
             return std::to_string(ZelGameContentProxy::download("http://h/a.npk", "abc", true, 9));
         },
         "ZelGameContentProxy.download(\"http://h/a.npk\", \"abc\", true)", "1"},
        {[] { scripted::answerBool("cancelDownload", true); },
         [] { return std::to_string(ZelGameContentProxy::cancelDownload("u")); },
         "ZelGameContentProxy.cancelDownload(\"u\")", "1"},
        {[] { scripted::answerBool("deleteFile", true); },
         [] { return std::to_string(ZelGameContentProxy::deleteFile("u")); },
         "ZelGameContentProxy.deleteFile(\"u\")", "1"},
        // The host method keeps its historical spelling.
        {[] { scripted::answerInt("getDonwloadedSize", 123456); },
         [] { return std::to_string(ZelGameContentProxy::getDownloadedSize("u")); },
         "ZelGameContentProxy.getDonwloadedSize(\"u\")", "123456"},
        {[] { scripted::answerString("getFilePathFromUrl", "/data/a.npk"); },
         [] { return ZelGameContentProxy::getFilePathFromUrl("u"); },
         "ZelGameContentProxy.getFilePathFromUrl(\"u\")", "/data/a.npk"},
        {[] { scripted::answerLong("getFreeSpace", 8000000000LL); },
         [] { return std::to_string(ZelGameContentProxy::getFreeSpace()); },
         "ZelGameContentProxy.getFreeSpace()", "8000000000"},
        {[] { scripted::answerLong("getFreeSpace", -5); },
         [] { return std::to_string(ZelGameContentProxy::getFreeSpace()); },
         "ZelGameContentProxy.getFreeSpace()", "0"},
        {[] { scripted::answerInt("getContentSize", 77); },
         [] { return std::to_string(ZelGameContentProxy::getContentSize("u")); },
         "ZelGameContentProxy.getContentSize(\"u\")", "77"},
        {[] {}, [] { return ZelGameContentProxy::setHandlerCallbackFrequency(4), std::string(); },
         "ZelGameContentProxy.setHandlerCallbackFrequency(4)", ""},
        {[] { scripted::answerBool("checkFreeSpace", true); },
         [] { return std::to_string(ZelGameContentProxy::checkFreeSpace(5000000000ULL)); },
         "ZelGameContentProxy.checkFreeSpace(5000000000L)", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Drops the answers and calls of the previous row; script() must therefore come after it
        // and before run().
        scripted::reset();
        c.script();
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(scripted::calls(), Calls{c.call});
    }
}

TEST_F(ContentProxyTest, AHandlerRegisteredTwiceUnderOneTagIsOnePair) {
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    RecordingHandler h("h");
    // Counted relative to the start, because the list belongs to the shared instance.
    const size_t before = proxy->getHandlerList().size();
    proxy->addHandler(&h, 0);
    proxy->addHandler(&h, 0);
    proxy->addHandler(&h, 1);
    // A pair is handler and tag together: three registrations make two entries, (h, 0) and (h, 1).
    EXPECT_EQ(proxy->getHandlerList().size(), before + 2);
    proxy->removeHandler(&h, 0);
    EXPECT_EQ(proxy->getHandlerList().size(), before + 1);
}

TEST_F(ContentProxyTest, StatesTwoFourAndFiveForgetTheTagAndTheOthersKeepIt) {
    // Each entry is a state and whether the address keeps its tag after a report of that state.
    const std::vector<std::pair<int, bool>> cases = {{1, true},  {2, false}, {3, true},
                                                     {4, false}, {5, false}, {6, true}};
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    RecordingHandler tag0("tag0"), tag7("tag7");
    proxy->addHandler(&tag0, 0);
    proxy->addHandler(&tag7, 7);
    for (const auto& [state, kept] : cases) {
        SCOPED_TRACE(state);
        tag0.heard.clear();
        tag7.heard.clear();
        // An address of its own for each state, so no tag carries over to the next round.
        const std::string url = "http://h/state" + std::to_string(state) + ".npk";
        scripted::answerBool("download", true);
        ASSERT_TRUE(ZelGameContentProxy::download(url.c_str(), "md5", true, 7));
        hostReports(url.c_str(), 10, 20, state);
        // The report that ends a download still reaches tag 7: the tag is looked up before it is
        // forgotten.
        EXPECT_EQ(tag7.heard, Calls{"tag7 " + url + " 10/20 state " + std::to_string(state)});
        EXPECT_EQ(tag0.heard, Calls{});
        // 0 is also the answer for an address without a tag.
        EXPECT_EQ(proxy->getTagFromUrl(url.c_str()), kept ? 7 : 0);
        // The next report for the address goes to the handlers of the tag that remains.
        hostReports(url.c_str(), 1, 2, 1);
        // After state 2 the tag is gone and this report goes to tag0; after state 3 it goes to
        // tag7 again.
        EXPECT_EQ((kept ? tag7 : tag0).heard.back(),
                  std::string(kept ? "tag7 " : "tag0 ") + url + " 1/2 state 1");
        // State 1 does not forget the tag, so the kept ones have to be removed by hand.
        proxy->removeTagFromUrl(url.c_str());
    }
}

TEST_F(ContentProxyTest, ReportsForUnknownAddressesGoToTagZeroAndSizesStayWhole) {
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    RecordingHandler tag0("tag0");
    proxy->addHandler(&tag0, 0);
    // Both sizes lie above 4294967296; cut to 32 bits, the first would read 1705032704.
    hostReports("http://h/never-started.npk", 6000000000LL, 7000000000LL, 1);
    hostReports(nullptr, 0, 0, 4);
    EXPECT_EQ(tag0.heard, (Calls{"tag0 http://h/never-started.npk 6000000000/7000000000 state 1",
                                 "tag0 (null) 0/0 state 4"}));
}

TEST_F(ContentProxyTest, NoHandlerMeansTheReportIsDropped) {
    // With nobody registered for tag 0, the report must pass without any call back to the host.
    hostReports("http://h/nobody.npk", 1, 2, 2);
    EXPECT_EQ(scripted::calls(), Calls{});
}

TEST_F(ContentProxyTest, CancelAllCancelsOnlyThatTagInAscendingAddressOrder) {
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    scripted::answerBool("download", true);
    // Started in the order c, a, b, so the ascending order expected below cannot come from the
    // order of the starts.
    for (const auto& [url, tag] : std::vector<std::pair<const char*, int>>{
             {"http://h/c.npk", 0}, {"http://h/a.npk", 0}, {"http://h/b.npk", 1}})
        ZelGameContentProxy::download(url, "m", true, tag);
    // Leaves the three download calls out of the comparison.
    scripted::clearCalls();
    EXPECT_TRUE(ZelGameContentProxy::cancelAllDownloads(0));
    EXPECT_EQ(scripted::calls(), (Calls{"ZelGameContentProxy.cancelDownload(\"http://h/a.npk\")",
                                        "ZelGameContentProxy.cancelDownload(\"http://h/c.npk\")"}));
    // The tags stay until the host reports the ends.
    EXPECT_EQ(proxy->getTagFromUrl("http://h/b.npk"), 1);
    EXPECT_EQ(proxy->getTagFromUrl("http://h/a.npk"), 0);
    // The host reports no end in this test, so nothing else would clear these tags.
    for (const char* url : {"http://h/a.npk", "http://h/b.npk", "http://h/c.npk"})
        proxy->removeTagFromUrl(url);
}

TEST_F(ContentProxyTest, AFailedDownloadCallReturnsFalseAndKeepsTheTag) {
    scripted::answerThrow("download");
    EXPECT_FALSE(ZelGameContentProxy::download("http://h/fail.npk", "m", true, 3));
    // The tag does not depend on the result of the host call, so a caller that gets false still
    // has it noted for the address.
    EXPECT_EQ(ZelGameContentProxy::sharedInstance()->getTagFromUrl("http://h/fail.npk"), 3);
    ZelGameContentProxy::sharedInstance()->removeTagFromUrl("http://h/fail.npk");
}

TEST_F(ContentProxyTest, AHandlerMayChangeTheListWhileAReportIsDelivered) {
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    RecordingHandler first("first"), late("late");
    proxy->addHandler(&first, 0);
    // The list grows while it is being walked. A walk that fixed the number of handlers beforehand
    // would not reach the new one.
    first.onHeard = [&] { proxy->addHandler(&late, 0); };
    hostReports("http://h/x.npk", 0, 0, 1);
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(late.heard.size(), 1u); // appended during the walk, so it is reached as well
}

TEST_F(ContentProxyTest, AHandlerThatRemovesItselfDoesNotMakeTheNextOneMissTheReport) {
    ZelGameContentProxy* proxy = ZelGameContentProxy::sharedInstance();
    RecordingHandler leaving("leaving"), staying("staying");
    proxy->addHandler(&leaving, 0);
    proxy->addHandler(&staying, 0);
    // Removing the current entry moves "staying" into its place; a walk that simply stepped on
    // would pass over it.
    leaving.onHeard = [&] { proxy->removeHandler(&leaving, 0); };
    hostReports("http://h/y.npk", 5, 5, 2);
    // The second report shows that "leaving" is really gone, while "staying" still hears it.
    hostReports("http://h/y.npk", 6, 6, 2);
    EXPECT_EQ(leaving.heard, Calls{"leaving http://h/y.npk 5/5 state 2"});
    EXPECT_EQ(staying.heard,
              (Calls{"staying http://h/y.npk 5/5 state 2", "staying http://h/y.npk 6/6 state 2"}));
}

} // namespace
} // namespace hosttest
