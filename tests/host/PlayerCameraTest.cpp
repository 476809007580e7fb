// MoviePlayerProxy and CameraProxy: commands to the host and reports to the one handler.
#include "host/CameraProxy.h"
#include "host/MoviePlayerProxy.h"
#include "tests/host/support/HostTestFixture.h"

#include <functional>

namespace hosttest {
namespace {

constexpr const char* kPlayer = "org/playroom/host/common/MoviePlayerProxy";
constexpr const char* kCamera = "org/playroom/host/common/CameraProxy";

// All reports end up in one list, each starting with the handler's name, so a test can check their
// order and which scene received them.
class RecordingPlayer : public MoviePlayerProxyHandler {
public:
    explicit RecordingPlayer(std::string name) : m_name(std::move(name)) {}
    void onMoviePlayerPrepared(bool prepared, int position, int duration) override {
        add("prepared " + std::to_string(prepared) + " " + std::to_string(position) + "/" +
            std::to_string(duration));
    }
    void onMoviePlayerPlayingInfo(bool playing, int position, int duration) override {
        add("playing " + std::to_string(playing) + " " + std::to_string(position) + "/" +
            std::to_string(duration));
    }
    void onMoviePlayerComplete() override { add("complete"); }
    void onMoviePlayerError() override { add("error"); }
    // The bytes are turned into numbers during the callback, so nothing here depends on the buffer
    // once it returns. Being unsigned, 0xFF is written as 255. With length 0 the loop never
    // touches the pointer, and the entry ends right after the colon.
    void onScreenShotReceived(const unsigned char* bytes, int length) override {
        std::string text = "shot " + std::to_string(length) + ":";
        for (int i = 0; i < length; ++i)
            text += " " + std::to_string(bytes[i]);
        add(text);
    }
    std::vector<std::string> heard;

private:
    void add(const std::string& what) { heard.push_back(m_name + " " + what); }
    std::string m_name;
};

// Works like RecordingPlayer, for the camera's three reports. Flags and codes are recorded as
// numbers.
class RecordingCamera : public CameraProxyHandler {
public:
    explicit RecordingCamera(std::string name) : m_name(std::move(name)) {}
    void onCameraProxyState(int state) override {
        heard.push_back(m_name + " state " + std::to_string(state));
    }
    // Either string may be null, and each is written as "(null)" in that case. Building a
    // std::string from a null pointer would be undefined behaviour.
    void onCameraProxyCaptureComplete(const char* text, bool success, const char* path) override {
        heard.push_back(m_name + " capture " + (text ? text : "(null)") + " " +
                        std::to_string(success) + " " + (path ? path : "(null)"));
    }
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override {
        heard.push_back(m_name + " album " + (path ? path : "(null)") + " " +
                        std::to_string(result));
    }
    std::vector<std::string> heard;

private:
    std::string m_name;
};

class PlayerCameraTest : public HostTest {
protected:
    // Both proxies are shared instances that keep a plain pointer to a handler local to some test.
    // Both are cleared after every test, whichever proxy it used, so that no pointer to a
    // destroyed handler carries over.
    void TearDown() override {
        MoviePlayerProxy::sharedInstance()->setHandler(nullptr);
        CameraProxy::sharedInstance()->setHandler(nullptr);
        HostTest::TearDown();
    }
};

TEST_F(PlayerCameraTest, CommandsReachTheHostWithTheirArguments) {
    // Each row pairs a command with the exact call text the host should record. Strings appear
    // there in quotes and floats with a trailing f, which shows the argument types as well as
    // their values.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { MoviePlayerProxy::startMoviePlayer(); }, "MoviePlayerProxy.startMoviePlayer()"},
        {[] { MoviePlayerProxy::endMoviePlayer(); }, "MoviePlayerProxy.endMoviePlayer()"},
        {[] { MoviePlayerProxy::setViewMode(5); }, "MoviePlayerProxy.setViewMode(5)"},
        {[] { MoviePlayerProxy::loadMovie("intro.mp4"); },
         "MoviePlayerProxy.loadMovie(\"intro.mp4\")"},
        {[] { MoviePlayerProxy::loadMovieNPK("/d/1.npk", "song.mp4", "s.jpg"); },
         "MoviePlayerProxy.loadMovieNPK(\"/d/1.npk\", \"song.mp4\", \"s.jpg\")"},
        {[] { MoviePlayerProxy::play(); }, "MoviePlayerProxy.play()"},
        {[] { MoviePlayerProxy::pause(); }, "MoviePlayerProxy.pause()"},
        {[] { MoviePlayerProxy::seek(93000); }, "MoviePlayerProxy.seek(93000)"},
        {[] {
             // The fractions are sums of powers of two, such as 0.375 = 0.25 + 0.125, so a float
             // holds them exactly and their printed form has no rounding. The two 0.5 values are
             // adjacent, so swapping the second and third arguments would go unnoticed by this
             // row.
             CameraProxy::initCamera({0.25f, 0.5f, 0.5f, 0.375f, true});
         },
         "CameraProxy.initCamera(0.25f, 0.5f, 0.5f, 0.375f, true)"},
        {[] { CameraProxy::startCamera(); }, "CameraProxy.startCamera()"},
        {[] { CameraProxy::endCamera(); }, "CameraProxy.endCamera()"},
        {[] { CameraProxy::switchFace(); }, "CameraProxy.switchFace()"},
        {[] { CameraProxy::capture("/p.jpg"); }, "CameraProxy.capture(\"/p.jpg\")"},
        {[] { CameraProxy::registerToPhotoAlbum("/w/a.png", "Playroom"); },
         "CameraProxy.registerToPhotoAlbum(\"/w/a.png\", \"Playroom\")"},
    };
    for (const auto& [run, expected] : cases) {
        // Calls accumulate in the record, so it is emptied before each command. Otherwise the
        // comparison with a single expected call would fail from the second row on.
        scripted::clearCalls();
        run();
        EXPECT_EQ(scripted::calls(), Calls{expected});
    }
}

TEST_F(PlayerCameraTest, PlayerReportsReachTheRegisteredSceneOnly) {
    RecordingPlayer first("first"), second("second");
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    player->setHandler(&first);
    player->setHandler(&second); // registering a second scene silences the first
    EXPECT_TRUE(fireVoid(
        kPlayer, "nativeNotifyOnPrepareComplete", "(ZII)V",
        {CallbackArg::boolean(true), CallbackArg::integer(0), CallbackArg::integer(180000)}));
    EXPECT_TRUE(fireVoid(
        kPlayer, "nativeNotifyOnPlayingInfo", "(ZII)V",
        {CallbackArg::boolean(false), CallbackArg::integer(5000), CallbackArg::integer(180000)}));
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnMoviePlayerComplete", "()V", {}));
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnMoviePlayerError", "()V", {}));
    // Java bytes are signed, so 0xFF and 0xD8 are -1 and -40 on the host's side. The expected "255
    // 216 7" shows that they arrive as the original unsigned values.
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnScreenShotReceived", "([B)V",
                         {CallbackArg::byteArray(std::vector<unsigned char>{0xFF, 0xD8, 7})}));
    // An empty array is still a report: the handler is called with length 0 and the call is not
    // dropped.
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnScreenShotReceived", "([B)V",
                         {CallbackArg::byteArray(std::vector<unsigned char>{})}));
    EXPECT_EQ(second.heard, (Calls{"second prepared 1 0/180000", "second playing 0 5000/180000",
                                   "second complete", "second error", "second shot 3: 255 216 7",
                                   "second shot 0:"}));
    // The first scene was replaced before anything was fired, so its list stays empty.
    EXPECT_EQ(first.heard, Calls{});

    // After the scene has left, reports are dropped.
    player->setHandler(nullptr);
    // The callback still completes without a handler; what is dropped is the report, not the call.
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnMoviePlayerComplete", "()V", {}));
    EXPECT_TRUE(fireVoid(kPlayer, "nativeNotifyOnScreenShotReceived", "([B)V",
                         {CallbackArg::byteArray(std::vector<unsigned char>{1})}));
    // Still the six entries from before, so neither of the two later reports reached the scene
    // that had left.
    EXPECT_EQ(second.heard.size(), 6u);
}

TEST_F(PlayerCameraTest, CameraReportsReachTheRegisteredSceneOnly) {
    RecordingCamera capture("capture"), colouring("colouring");
    CameraProxy* camera = CameraProxy::sharedInstance();
    camera->setHandler(&capture);
    // The state is sent by its constant but expected below as the number 5, and the album result
    // likewise as 1. Renumbering either constant would make this test fail.
    EXPECT_TRUE(fireVoid(kCamera, "nativeNotifyOnCameraProxyState", "(I)V",
                         {CallbackArg::integer(kCameraProxyStateCapturing)}));
    // The text is null here although the capture succeeded, and it must reach the handler as null
    // and not as an empty string.
    EXPECT_TRUE(fireVoid(kCamera, "nativeNotifyOnCameraProxyCaptureComplete",
                         "(Ljava/lang/String;ZLjava/lang/String;)V",
                         {CallbackArg::string(std::nullopt), CallbackArg::boolean(true),
                          CallbackArg::string(std::string("/photos/1.jpg"))}));
    // The handler is exchanged between two reports. The album result must go to the scene
    // registered when it arrives, not to the one that was registered for the capture.
    camera->setHandler(&colouring);
    EXPECT_TRUE(fireVoid(
        kCamera, "nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete", "(Ljava/lang/String;I)V",
        {CallbackArg::string(std::nullopt), CallbackArg::integer(CameraProxyAlbumAccessDenied)}));
    camera->setHandler(nullptr);
    // Nobody is registered by now. The two comparisons below would show an extra "late" entry if
    // this report still reached one of the scenes.
    EXPECT_TRUE(fireVoid(kCamera, "nativeNotifyOnCameraProxyCaptureComplete",
                         "(Ljava/lang/String;ZLjava/lang/String;)V",
                         {CallbackArg::string(std::string("late")), CallbackArg::boolean(true),
                          CallbackArg::string(std::string("/late.jpg"))}));
    EXPECT_EQ(capture.heard, (Calls{"capture state 5", "capture capture (null) 1 /photos/1.jpg"}));
    EXPECT_EQ(colouring.heard, Calls{"colouring album (null) 1"});
}

} // namespace
} // namespace hosttest
