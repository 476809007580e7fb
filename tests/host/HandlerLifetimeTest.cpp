// A handler destroyed while it is still registered unregisters itself, so a late host callback
// finds nothing instead of calling a destroyed object.
#include "host/CameraProxy.h"
#include "host/HostClientProxy.h"
#include "host/MoviePlayerProxy.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGamePatcher.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>
#include <memory>

namespace hosttest {
namespace {

// One type implements all six handler interfaces, so a single object can be registered with any
// facade. The callbacks that the cases trigger report a failure when reached, and those that no
// case triggers are mostly empty. Each interface is a separate base, so the address a facade keeps
// may differ from that of the Deaf itself; the comparisons below convert the pointer first.
struct Deaf : ZelGameContentProxyHandler,
              ZelGamePatcherHandler,
              ZelGameMsgBoxHandler,
              MoviePlayerProxyHandler,
              CameraProxyHandler,
              HostClientProxyHandler {
    void onZelGameContentProxyDownloadState(const char*, uint64_t, uint64_t,
                                            DownloadState) override {
        ADD_FAILURE() << "reached";
    }
    const char* onZelPatcherCheckToBeUpdatedFile(const char*) override {
        ADD_FAILURE() << "reached";
        return "";
    }
    void onZelPatcherEventPopupClosed(bool) override {}
    void onZelPatcherPatchComplete() override { ADD_FAILURE() << "reached"; }
    void onZelPatcherDownloadStatus(float) override {}
    void onZelPatcherFirstTimeAppInstall() override {}
    void onZelGameMsgBoxResult(int, int) override { ADD_FAILURE() << "reached"; }
    void onMoviePlayerPrepared(bool, int, int) override {}
    void onMoviePlayerPlayingInfo(bool, int, int) override {}
    void onMoviePlayerComplete() override { ADD_FAILURE() << "reached"; }
    void onMoviePlayerError() override {}
    void onScreenShotReceived(const unsigned char*, int) override {}
    void onCameraProxyState(int) override { ADD_FAILURE() << "reached"; }
    void onCameraProxyCaptureComplete(const char*, bool, const char*) override {}
    void onCameraProxyRegisterPhotoAlbumComplete(const char*, int) override {}
    void onHostClientProxy_OnMessageFromHost(const char*, const char*) override {
        ADD_FAILURE() << "reached";
    }
};

// One facade's way to register a handler, to tell whether it still holds it, and to imitate the
// host's late callback. The test runs the three in this order, with the handler destroyed after
// the first.
struct LifetimeCase {
    const char* facade;
    std::function<void(Deaf*)> registerIt;
    // Receives the address of a handler that is already destroyed, so it may compare the pointer
    // but must not reach through it.
    std::function<bool(Deaf*)> stillRegistered;
    std::function<void()> hostCallsBack;
};

using HandlerLifetimeTest = HostTest;

TEST_F(HandlerLifetimeTest, ADestroyedHandlerIsNeverCalledBack) {
    // Links the three steps of the message box case: registering stores the number, and the lookup
    // and the callback use it. Being static, it needs no capture in the lambdas.
    static int s_sequence = 0;
    const std::vector<LifetimeCase> cases = {
        {"ZelGameContentProxy",
         [](Deaf* d) { ZelGameContentProxy::sharedInstance()->addHandler(d, 0); },
         [](Deaf* d) {
             // The list holds pairs with the handler second, so the search goes by handler and not
             // by key.
             for (const auto& pair : ZelGameContentProxy::sharedInstance()->getHandlerList())
                 if (pair.second == d)
                     return true;
             return false;
         },
         [] {
             // The JNI signature asks for a string, two longs and an int, and the four arguments
             // must match it in number, type and order.
             fireVoid("org/playroom/host/ZelGameContentProxy", "onZelGameContentProxyDownloadState",
                      "(Ljava/lang/String;JJI)V",
                      {CallbackArg::string(std::string("u")), CallbackArg::longInteger(0),
                       CallbackArg::longInteger(0), CallbackArg::integer(1)});
         }},
        {"ZelGamePatcher", [](Deaf* d) { ZelGamePatcher::sharedInstance()->setHandlerImpl(d); },
         [](Deaf* d) { return ZelGamePatcher::sharedInstance()->getHandlerImpl() == d; },
         [] { fireVoid("org/playroom/host/ZelGamePatcher", "onPatchComplete", "()V", {}); }},
        {"ZelGameMsgBox",
         [](Deaf* d) { s_sequence = ZelGameMsgBox::sharedInstance()->registerHandler(d, 1); },
         [](Deaf*) {
             // This facade finds handlers by sequence number, so the check looks the number up; a
             // null first member means that no handler is left for it.
             return ZelGameMsgBox::sharedInstance()->getSeqId2Info(s_sequence, false).first !=
                    nullptr;
         },
         [] {
             // Sends the number handed out at registration, so the callback aims at the very entry
             // that the destroyed handler had.
             fireVoid("org/playroom/host/ZelGameMsgBox", "onZelGameMsgBoxResult", "(II)V",
                      {CallbackArg::integer(s_sequence), CallbackArg::integer(0)});
         }},
        {"MoviePlayerProxy", [](Deaf* d) { MoviePlayerProxy::sharedInstance()->setHandler(d); },
         [](Deaf* d) { return MoviePlayerProxy::sharedInstance()->getHandler() == d; },
         [] {
             fireVoid("org/playroom/host/common/MoviePlayerProxy",
                      "nativeNotifyOnMoviePlayerComplete", "()V", {});
         }},
        {"CameraProxy", [](Deaf* d) { CameraProxy::sharedInstance()->setHandler(d); },
         [](Deaf* d) { return CameraProxy::sharedInstance()->getHandler() == d; },
         [] {
             fireVoid("org/playroom/host/common/CameraProxy", "nativeNotifyOnCameraProxyState",
                      "(I)V", {CallbackArg::integer(5)});
         }},
        {"HostClientProxy",
         [](Deaf* d) { HostClientProxy::sharedInstance()->addHostClientProxyHandler(d); },
         [](Deaf*) { return false; }, // the set is private; the callback below shows it
         [] {
             // This case rests on the callback alone: a delivery to the old handler would land in
             // the Deaf method that reports a failure.
             fireVoid(
                 "org/playroom/host/common/HostClientProxy", "nativeSendMessageToClient",
                 "(Ljava/lang/String;Ljava/lang/String;)V",
                 {CallbackArg::string(std::string("toast")), CallbackArg::string(std::string(""))});
         }},
    };
    for (const LifetimeCase& c : cases) {
        // All cases fail at the same lines below, so the trace adds the name of the facade to the
        // message.
        SCOPED_TRACE(c.facade);
        // Allocated on the heap so that the test chooses the moment of destruction, and so that
        // AddressSanitizer can recognise the memory as freed.
        auto handler = std::make_unique<Deaf>();
        // The address is copied now because reset() clears the smart pointer, and the check
        // afterwards still needs it.
        Deaf* raw = handler.get();
        c.registerIt(raw);
        // Nothing was unregistered by hand, so from here on it is the destructors that must have
        // removed the handler.
        handler.reset();
        EXPECT_FALSE(c.stillRegistered(raw));
        c.hostCallsBack(); // under AddressSanitizer a call into the freed handler would abort
    }
}

} // namespace
} // namespace hosttest
