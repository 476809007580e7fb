// HostClientProxy: named messages to the host, and from the host to every handler.
#include "host/HostClientProxy.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>

namespace hosttest {
namespace {

constexpr const char* kChannel = "org/playroom/host/common/HostClientProxy";

// Leads to the list of the running test. SetUp() points it at the fixture's own list, which ends
// with the test, so a listener must not be called outside one.
std::vector<std::string>* g_heard = nullptr;

// Writes what it hears as "listener message=data", for example "a toast=" for an empty text. All
// listeners share one list, which makes the order of delivery visible.
class RecordingListener : public HostClientProxyHandler {
public:
    explicit RecordingListener(std::string name) : m_name(std::move(name)) {}
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override {
        g_heard->push_back(m_name + " " + name + "=" + data);
        // Runs after the message is recorded, so a listener that removes itself here has already
        // left its entry.
        if (onMessage)
            onMessage();
    }
    std::function<void()> onMessage;

private:
    std::string m_name;
};

// An empty optional passes a Java null. The helper returns void because ASSERT_TRUE needs that; on
// failure it leaves only the helper, and the calling test goes on.
void hostSends(std::optional<std::string> name, std::optional<std::string> data) {
    ASSERT_TRUE(fireVoid(kChannel, "nativeSendMessageToClient",
                         "(Ljava/lang/String;Ljava/lang/String;)V",
                         {CallbackArg::string(name), CallbackArg::string(data)}));
}

class HostClientProxyTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_heard = &m_heard;
    }
    std::vector<std::string> m_heard;
};

TEST_F(HostClientProxyTest, MessagesToTheHostAreOneCall) {
    HostClientProxy::sendMessageToHost("toast", "Downloading...");
    HostClientProxy::sendMessageToHost("check_permission", "");
    EXPECT_EQ(scripted::calls(),
              (Calls{"HostClientProxy.onMessageFromClient(\"toast\", \"Downloading...\")",
                     "HostClientProxy.onMessageFromClient(\"check_permission\", \"\")"}));
}

TEST_F(HostClientProxyTest, EveryHandlerHearsEachMessageOnceInAddressOrder) {
    HostClientProxy* proxy = HostClientProxy::sharedInstance();
    hostSends(std::string("check_permission"), std::string("SUCCESS_ALL")); // nobody: ignored
    RecordingListener a("a"), b("b");
    // Which of the two locals has the lower address is up to the compiler, so the test finds out
    // and names them by it.
    RecordingListener* low = &a < &b ? &a : &b;
    RecordingListener* high = &a < &b ? &b : &a;
    // The higher address is added first, so a delivery in the order of adding would give the wrong
    // list.
    proxy->addHostClientProxyHandler(high);
    proxy->addHostClientProxyHandler(low);
    proxy->addHostClientProxyHandler(low);        // twice: no effect
    proxy->removeHostClientProxyHandler(nullptr); // absent: no effect
    hostSends(std::string("check_permission"), std::string("SUCCESS_ALL"));
    const std::string lowName = low == &a ? "a" : "b", highName = low == &a ? "b" : "a";
    EXPECT_EQ(m_heard, (Calls{lowName + " check_permission=SUCCESS_ALL",
                              highName + " check_permission=SUCCESS_ALL"}));
}

TEST_F(HostClientProxyTest, AHandlerMayRemoveHandlersWhileAMessageIsDelivered) {
    HostClientProxy* proxy = HostClientProxy::sharedInstance();
    RecordingListener a("a"), b("b");
    RecordingListener* low = &a < &b ? &a : &b;
    RecordingListener* high = &a < &b ? &b : &a;
    proxy->addHostClientProxyHandler(low);
    proxy->addHostClientProxyHandler(high);
    // The listener removes itself and the next one from inside its own call, so the proxy's set
    // changes while the message is still being handed round. Delivery has to go on correctly from
    // there.
    low->onMessage = [&] {
        proxy->removeHostClientProxyHandler(low);
        proxy->removeHostClientProxyHandler(high); // removed before its turn: not called
    };
    hostSends(std::string("toast"), std::nullopt); // a null text arrives as ""
    EXPECT_EQ(m_heard, Calls{std::string(low == &a ? "a" : "b") + " toast="});
}

} // namespace
} // namespace hosttest
