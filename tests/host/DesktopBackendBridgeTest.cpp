// The real DesktopBackend behind the real bridge: the native facades call the host classes,
// the desktop services do the work (a temporary data folder, the embedded content server over
// a temporary content folder), and every report reaches native code on the thread that drains
// the render-thread queue - here the test thread, playing the render thread.
#include "engine/permission/Permission.h"
#include "host/CameraProxy.h"
#include "host/HostClientProxy.h"
#include "host/MoviePlayerProxy.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGameMsgBox.h"
#include "host/ZelGamePatcher.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"
#include "tests/host/support/HostTestFixture.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hosttest {
namespace {

namespace fs = std::filesystem;

// The base address content documents write; the backend fetches from its own server.
constexpr const char* kContentHost = "http://127.0.0.1:8765/";

// Which thread is draining right now: reports must arrive inside a drain, on that thread.
bool g_draining = false;

// The flag is true just while DesktopBridgeTest::drain runs, so a report made directly from inside
// a call such as download or answerDialog fails here. It is an EXPECT, so the handler still
// records what it heard and the test can go on.
void expectOnTheDrainingThread() {
    EXPECT_TRUE(g_draining) << "a host report reached native code outside the render-thread drain";
}

// Gives each test its own folders and the helpers to fill and drain them. SetUp does not start a
// backend: a test calls install itself, with the options it needs.
class DesktopBridgeTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // mkdtemp overwrites the six X in place, which is why the pattern is a mutable string and
        // is read back afterwards as the root.
        std::string pattern = (fs::temp_directory_path() / "playroom-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_data = m_root / "data";
        m_content = m_root / "content";
        // Only the content folder is made here. The data folder is just a name that install passes
        // on.
        fs::create_directories(m_content);
    }
    void TearDown() override {
        // The backend is closed while its folders still exist; they are deleted only after that.
        desktop::close();
        // With an error code, a failed delete is ignored instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        HostTest::TearDown();
    }

    // May be called again within a test to replace the backend, with the same folders. Extra
    // arguments follow the defaults, and the sample content test relies on this: its second
    // --content-dir has to win over the first.
    void install(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data-dir", m_data.string(), "--content-dir",
                                         m_content.string(), "--no-open-urls"};
        args.insert(args.end(), extra.begin(), extra.end());
        desktop::install(args);
    }

    // Missing parent folders are made, so "packages/x.zip" works. The temporary stream closes at
    // the end of its statement, so the file is complete on return, and binary mode keeps the bytes
    // as given.
    void writeContent(const std::string& relative, const std::string& bytes) {
        const fs::path file = m_content / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Tests drain through this wrapper, not through desktop::drain directly, because the handlers'
    // thread check depends on the flag set here. The result tells drainUntil whether anything ran.
    int drain() {
        g_draining = true;
        const int ran = desktop::drain();
        g_draining = false;
        return ran;
    }

    // Drains until `done` holds (the services work on threads of their own meanwhile).
    ::testing::AssertionResult drainUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the deadline and before any drain, so one that already
        // holds succeeds at once. Clear old records before waiting for new ones.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "not reached in 30 s";
            // Sleeps only when the queue had nothing to run; while work keeps coming, the loop
            // drains again without a pause.
            if (drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ::testing::AssertionSuccess();
    }

    // Everything a test writes belongs under m_root, since removing that one folder is the whole
    // cleanup.
    fs::path m_root, m_data, m_content;
};

TEST_F(DesktopBridgeTest, PropertiesSetThroughTheBridgeAreReadBackAndKeptOnDisk) {
    install();
    ZelGameProperty::setInt("launchCount", 41);
    ZelGameProperty::setBool("tutorialDone", true);
    // The half second is exact in a double, so the read-back below can use EXPECT_EQ. A store that
    // went through float or whole seconds would fail.
    ZelGameProperty::setDouble("installTime", 1767225600.5);
    // The escapes are a four-byte and a three-byte UTF-8 sequence. The four-byte one needs a
    // surrogate pair in UTF-16, so the round trip also covers characters that do not fit one
    // 16-bit unit.
    ZelGameProperty::setString("childName", "Mia \xF0\x9F\x90\xB0 \xEC\x95\x84");
    EXPECT_EQ(ZelGameProperty::getInt("launchCount", 0), 41);
    EXPECT_EQ(ZelGameProperty::getInt("neverSet", 7), 7);
    EXPECT_EQ(ZelGameProperty::getString("neverSet", "default"), "default");

    install(); // a new backend over the same data folder reads the store file
    // The defaults from here on differ from the stored values, so a property missing from the file
    // shows up as a failure.
    EXPECT_EQ(ZelGameProperty::getInt("launchCount", 0), 41);
    EXPECT_TRUE(ZelGameProperty::getBool("tutorialDone", false));
    EXPECT_EQ(ZelGameProperty::getDouble("installTime", -1.0), 1767225600.5);
    EXPECT_EQ(ZelGameProperty::getString("childName", ""), "Mia \xF0\x9F\x90\xB0 \xEC\x95\x84");
    EXPECT_TRUE(fs::is_regular_file(m_data / "properties.txt"));
}

// The usage switch on the desktop: while sending is off the events file gets nothing (it is not
// even made); on again, events are written as before.
TEST_F(DesktopBridgeTest, WhileSendingIsOffTheEventsFileGetsNothing) {
    install();
    const fs::path events = m_data / "events.jsonl";
    // The destructor switches sending back on however the test is left, including an early return
    // from a failed ASSERT.
    struct SendingBackOn {
        ~SendingBackOn() { ZelGameWebLog::setSendingEnabled(true); }
    } restore;
    ZelGameWebLog::setSendingEnabled(false);
    // After the event name come keys and values in turn, closed by nullptr; the next call has no
    // pairs at all.
    ZelGameWebLog::log("movie_play_info", "movie_title", "song", "play_time", "3.0", nullptr);
    ZelGameWebLog::log("camera_start", nullptr);
    // Draining first gives any queued event its chance to be written, so a missing file is due to
    // the switch and not to work still waiting.
    drain();
    EXPECT_FALSE(fs::exists(events));

    ZelGameWebLog::setSendingEnabled(true);
    ZelGameWebLog::log("review_go", nullptr);
    drain();
    std::ifstream file(events);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Exactly one line also shows that the two events logged while sending was off were dropped,
    // not held back and written later. ASSERT guards the read of lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"event\":\"review_go\""), std::string::npos) << lines[0];
}

TEST_F(DesktopBridgeTest, TimeAndNetworkStateComeFromTheBackend) {
    install();
    // The exact comparisons need a clock that starts at a fixed time and moves by advanceClock,
    // not with the wall clock: 1767225600 + 2.5 = 1767225602.5.
    EXPECT_EQ(ZelGameUtils::timeFrom1970(), 1767225600.0);
    desktop::advanceClock(2.5);
    EXPECT_EQ(ZelGameUtils::timeFrom1970(), 1767225602.5);
    EXPECT_EQ(ZelGameUtils::getLocalTimeWithDelta(0).size(), 14u);
    EXPECT_EQ(ZelGameUtils::getNetworkState(), 2);
    const std::vector<std::pair<std::string, int>> cases = {{"mobile", 3}, {"none", 1}};
    // The network kind is a start option, so each case installs a new backend. Without the option
    // the state above is 2.
    for (const auto& [network, state] : cases) {
        install({"--network", network});
        EXPECT_EQ(ZelGameUtils::getNetworkState(), state) << network;
    }
}

// Collects the states reported for one address. In these tests 1 is progress and may come many
// times, while 2, 3 and 4 each end a request.
class RecordingDownloads : public ZelGameContentProxyHandler {
public:
    void onZelGameContentProxyDownloadState(const char* url, uint64_t a, uint64_t b,
                                            DownloadState state) override {
        expectOnTheDrainingThread();
        // The handler hangs on the shared proxy, so reports without an address or for another one
        // are passed over.
        if (url && url == watched) {
            states.push_back(state);
            if (state == 1) {
                // A total of 0 sets no limit: a is then compared with itself and passes. With a
                // total of 1000, progress of 1001 would fail.
                EXPECT_LE(a, b == 0 ? a : b);
                // Progress may stand still but not go back. Clearing states does not reset
                // lastProgress, so a handler reused for a second download with progress needs it
                // set to 0 first.
                EXPECT_GE(a, lastProgress);
                lastProgress = a;
            }
        }
    }
    std::string watched;
    std::vector<int> states;
    uint64_t lastProgress = 0;
};

TEST_F(DesktopBridgeTest, ADownloadFromTheEmbeddedServerFinishesOnTheDrainAndItsDigestIsKnown) {
    std::string package(1 << 20, '\0');
    // Without the i / 251 term the pattern would repeat every 256 bytes: bytes 0 and 256 would
    // both be 0, but with it byte 256 is (1792 + 1) % 256 = 1. Misplaced blocks therefore change
    // the digest. The MD5 expected below belongs to this formula and size, so change them
    // together.
    for (size_t i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>((i * 7 + i / 251) % 256);
    writeContent("packages/song 1.zip", package);
    install();

    RecordingDownloads handler;
    // The file name has a space and the address has %20, so the server must decode the path to
    // find the file.
    handler.watched = std::string(kContentHost) + "packages/song%201.zip";
    ZelGameContentProxy::sharedInstance()->addHandler(&handler, 0);
    ASSERT_TRUE(ZelGameContentProxy::download(handler.watched.c_str(), "", true, 0));
    // Waits for the first state other than 1. The empty test comes first because back() on an
    // empty vector is undefined.
    ASSERT_TRUE(drainUntil([&] { return !handler.states.empty() && handler.states.back() != 1; }));
    EXPECT_EQ(handler.states.back(), 2);

    const std::string path = ZelGameContentProxy::getFilePathFromUrl(handler.watched.c_str());
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(fs::path(path).parent_path(), m_data / "downloads");
    EXPECT_EQ(fs::file_size(path), package.size());
    EXPECT_EQ(ZelGameContentProxy::getDownloadedSize(handler.watched.c_str()),
              static_cast<int>(package.size()));
    // The digest computed while the bytes arrived (independently: Python's hashlib).
    EXPECT_EQ(ZelGamePatcher::calcMD5(path.c_str()), "ab9e61411498c5977358f4ba72907b22");
    EXPECT_GT(ZelGameContentProxy::getFreeSpace(), 0u);

    // A second request with the package's checksum finds it there (state 3).
    handler.states.clear();
    // The checksum is the same digest in upper case, so the comparison has to ignore case.
    ASSERT_TRUE(ZelGameContentProxy::download(handler.watched.c_str(),
                                              "AB9E61411498C5977358F4BA72907B22", true, 0));
    ASSERT_TRUE(drainUntil([&] { return !handler.states.empty(); }));
    // The whole list is compared: a progress report ahead of state 3 would mean the package was
    // being fetched again.
    EXPECT_EQ(handler.states, std::vector<int>{3});

    // An address the server does not have ends without a package (state 4).
    handler.watched = std::string(kContentHost) + "packages/missing.zip";
    // Needed before the wait: the 3 left from the last request would satisfy its condition at
    // once.
    handler.states.clear();
    ASSERT_TRUE(ZelGameContentProxy::download(handler.watched.c_str(), "", true, 0));
    ASSERT_TRUE(drainUntil([&] { return !handler.states.empty() && handler.states.back() != 1; }));
    EXPECT_EQ(handler.states.back(), 4);
}

// Turns each answer into one line of text, so a test can compare id, button and text together. A
// null text is spelled out, because appending a null pointer to a string is undefined.
class RecordingDialogs : public ZelGameMsgBoxHandler {
public:
    void onZelGameMsgBoxResult(int dialogId, int button) override {
        expectOnTheDrainingThread();
        heard.push_back("dialog " + std::to_string(dialogId) + " button " + std::to_string(button));
    }
    void onZelGameMsgInputBoxResult(int dialogId, int button, const char* text) override {
        expectOnTheDrainingThread();
        heard.push_back("input " + std::to_string(dialogId) + " button " + std::to_string(button) +
                        " text " + (text ? text : "(null)"));
    }
    std::vector<std::string> heard;
};

TEST_F(DesktopBridgeTest, ADialogAnsweredInTheQueueReachesItsHandlerOnTheDrain) {
    install();
    RecordingDialogs handler;
    // 4359 is the caller's own id and comes back to the handler. The desktop side answers by a
    // separate sequence number, read on the next line.
    ZelGameMsgBox::show(&handler, 4359, "Leave?", "The app will close.", "Yes", "No", nullptr);
    const int sequence = desktop::currentDialog();
    EXPECT_EQ(sequence, ZelGameMsgBox::g_iCurrentSeqId);
    // Buttons count from 0: "Yes" is 0 and "No" is 1, so 2 is refused and the dialog stays open
    // for the next answer.
    EXPECT_FALSE(desktop::answerDialog(sequence, 2, nullptr)); // there is no third button
    ASSERT_TRUE(desktop::answerDialog(sequence, 1, nullptr));
    EXPECT_FALSE(desktop::answerDialog(sequence, 0, nullptr)); // answered once
    // answerDialog only queues the result; the handler hears nothing until the drain.
    EXPECT_TRUE(handler.heard.empty());
    drain();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"dialog 4359 button 1"});

    ZelGameMsgBox::showInputBox(&handler, 12, "Name", "Who is colouring?", "OK", nullptr);
    ASSERT_TRUE(desktop::answerDialog(desktop::currentDialog(), 0, "Mia \xEC\x95\x84"));
    drain();
    EXPECT_EQ(handler.heard.back(), "input 12 button 0 text Mia \xEC\x95\x84");
    // With every dialog answered there is no current one, which reads as -1.
    EXPECT_EQ(desktop::currentDialog(), -1);
}

// Joins message name and data with a space, the form in which the permission cases spell their
// expected answers.
class RecordingMessages : public HostClientProxyHandler {
public:
    void onHostClientProxy_OnMessageFromHost(const char* name, const char* data) override {
        expectOnTheDrainingThread();
        heard.push_back(std::string(name ? name : "(null)") + " " + (data ? data : "(null)"));
    }
    std::vector<std::string> heard;
};

class RecordingAsker : public engine::RequestPermissionHandler {
public:
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool) override {
        expectOnTheDrainingThread();
        // std::to_string turns the bool into 1 or 0, and the expected texts below are built the
        // same way.
        heard.push_back("code " + std::to_string(info.requestCode) + " granted " +
                        std::to_string(granted));
    }
    std::vector<std::string> heard;
};

TEST_F(DesktopBridgeTest, ThePermissionCheckAndRequestsAreAnsweredFromTheSettings) {
    struct Case {
        std::vector<std::string> args;
        std::string answer;
        bool cameraGranted;
        bool storageGranted;
    };
    // A denied kind affects only its own request, while the check_permission message sums up both:
    // denying the camera alone gives "DENIED:camera" and still grants storage.
    const std::vector<Case> cases = {
        {{}, "check_permission SUCCESS_ALL", true, true},
        {{"--deny", "camera"}, "check_permission DENIED:camera", false, true},
        {{"--deny", "camera,storage"}, "check_permission DENIED:camera,storage", false, false},
    };
    for (const Case& c : cases) {
        install(c.args);
        RecordingMessages messages;
        RecordingAsker asker;
        HostClientProxy::sharedInstance()->addHostClientProxyHandler(&messages);
        HostClientProxy::sendMessageToHost("check_permission", "");
        engine::RequestPermissionInfo camera;
        camera.requestCode = 22136;
        camera.permissionKind = engine::PermissionKindCamera;
        camera.handler = &asker;
        // Copying the camera request carries the handler over; only the code and the kind are then
        // changed.
        engine::RequestPermissionInfo storage = camera;
        storage.requestCode = 22137;
        storage.permissionKind = engine::PermissionKindWriteStorage;
        ASSERT_TRUE(engine::requestPermission(camera));
        ASSERT_TRUE(engine::requestPermission(storage));
        // The settings already decide the answers, yet they must not arrive inside the calls that
        // ask for them.
        EXPECT_TRUE(messages.heard.empty());
        EXPECT_TRUE(asker.heard.empty());
        drain();
        EXPECT_EQ(messages.heard, std::vector<std::string>{c.answer});
        EXPECT_EQ(asker.heard, (std::vector<std::string>{
                                   "code 22136 granted " + std::to_string(c.cameraGranted),
                                   "code 22137 granted " + std::to_string(c.storageGranted)}));
        // The recorder ends with this pass of the loop, so it leaves the shared proxy first. The
        // asker was never registered there; it travels inside each request.
        HostClientProxy::sharedInstance()->removeHostClientProxyHandler(&messages);
    }
}

class RecordingPatcher : public ZelGamePatcherHandler {
public:
    // Keeps the offered document and answers with an empty JSON array. The result is a string
    // literal, so the pointer stays valid after the call.
    const char* onZelPatcherCheckToBeUpdatedFile(const char* config) override {
        expectOnTheDrainingThread();
        offered = config ? config : "(null)";
        return "[]";
    }
    void onZelPatcherEventPopupClosed(bool) override {}
    void onZelPatcherPatchComplete() override {
        expectOnTheDrainingThread();
        // Read at the moment of completion. Tests wait for this text to become non-empty, so an
        // empty configuration would look like a run that never finished.
        completed = ZelGamePatcher::getListConfig();
    }
    void onZelPatcherDownloadStatus(float) override {}
    void onZelPatcherFirstTimeAppInstall() override { firstInstall = true; }
    std::string offered;
    std::string completed;
    bool firstInstall = false;
};

TEST_F(DesktopBridgeTest, APatchRunDeliversTheContentFoldersConfigurationDocument) {
    const std::string document = "{\"album\": [], \"config\": []}";
    writeContent("config.json", document);
    install();
    RecordingPatcher handler;
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&handler);
    ZelGamePatcher::initPatcher("7", "google");
    // EXPECT rather than ASSERT, so that after a timeout the local handler is still detached below
    // before it goes out of scope.
    EXPECT_TRUE(drainUntil([&] { return !handler.completed.empty(); }));
    ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
    // The data folder is new for this test, so the run counts as a first install.
    EXPECT_TRUE(handler.firstInstall);
    EXPECT_EQ(handler.offered, document);
    EXPECT_EQ(handler.completed, document);
}

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values other than EOF, so the lambda takes unsigned char
    // for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The contract with the build's sample content: its document is found at the content root,
// and the packages it names, fetched through this run's server, have the recorded size and MD5.
TEST_F(DesktopBridgeTest, TheBuildsSampleContentIsServedWithTheSizesAndDigestsItRecords) {
    const fs::path sample = PLAYROOM_SAMPLE_CONTENT_DIR;
    if (!fs::is_regular_file(sample / "config.json"))
        GTEST_SKIP() << "the sample content is not built (ffmpeg, zip or fonts missing)";
    // This --content-dir comes after the fixture's own and replaces it, while the data folder
    // stays the temporary one.
    install({"--content-dir", sample.string()});
    RecordingPatcher patcher;
    ZelGamePatcher::sharedInstance()->setHandlerImpl(&patcher);
    ZelGamePatcher::initPatcher(nullptr, "google");
    ASSERT_TRUE(drainUntil([&] { return !patcher.completed.empty(); }));
    ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);

    Json::Value document;
    std::string errors;
    std::istringstream text(patcher.completed);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &document, &errors))
        << errors;
    const Json::Value& items = document["album_list"];
    // Checked with ASSERT because the first entry is read next. Only that entry's package is
    // downloaded and compared.
    ASSERT_TRUE(items.isArray() && !items.empty());
    const Json::Value& first = items[0]["data"];
    RecordingDownloads handler;
    handler.watched = first["url"].asString();
    ZelGameContentProxy::sharedInstance()->addHandler(&handler, 0);
    ASSERT_TRUE(ZelGameContentProxy::download(handler.watched.c_str(), "", true, 0));
    ASSERT_TRUE(drainUntil([&] { return !handler.states.empty() && handler.states.back() != 1; }));
    EXPECT_EQ(handler.states.back(), 2) << handler.watched;
    EXPECT_EQ(ZelGameContentProxy::getDownloadedSize(handler.watched.c_str()),
              first["size"].asInt());
    const std::string path = ZelGameContentProxy::getFilePathFromUrl(handler.watched.c_str());
    // calcMD5 gives lower-case digits, so the recorded checksum is lowered to match either
    // spelling.
    EXPECT_EQ(ZelGamePatcher::calcMD5(path.c_str()), lowerCase(first["checksum"].asString()));
}

// One object serves both proxies, so a single list shows the order of video and camera reports.
// Callbacks that are not expected record a line too, which makes the exact comparison below fail
// if one arrives.
class RecordingMedia : public MoviePlayerProxyHandler, public CameraProxyHandler {
public:
    void onMoviePlayerPrepared(bool, int, int) override { heard.push_back("prepared"); }
    void onMoviePlayerPlayingInfo(bool, int, int) override { heard.push_back("playing"); }
    void onMoviePlayerComplete() override { heard.push_back("complete"); }
    void onMoviePlayerError() override {
        expectOnTheDrainingThread();
        heard.push_back("error");
    }
    void onScreenShotReceived(const unsigned char*, int) override { heard.push_back("still"); }
    void onCameraProxyState(int state) override {
        heard.push_back("state " + std::to_string(state));
    }
    void onCameraProxyCaptureComplete(const char*, bool success, const char*) override {
        expectOnTheDrainingThread();
        heard.push_back("captured " + std::to_string(success));
    }
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override {
        expectOnTheDrainingThread();
        heard.push_back("album " + std::string(path ? path : "(null)") + " " +
                        std::to_string(result));
    }
    std::vector<std::string> heard;
};

TEST_F(DesktopBridgeTest, UntilTheMediaPartComesAVideoEndsInAnErrorAndTheAlbumIsAFolder) {
    const fs::path pictures = m_root / "pictures";
    const fs::path drawing = m_root / "drawing.jpg";
    // These bytes are no real picture, so saving to the album has to work without decoding the
    // file.
    std::ofstream(drawing, std::ios::binary) << "jpeg bytes";
    install({"--pictures-dir", pictures.string()});
    RecordingMedia media;
    MoviePlayerProxy::sharedInstance()->setHandler(&media);
    CameraProxy::sharedInstance()->setHandler(&media);
    MoviePlayerProxy::startMoviePlayer();
    MoviePlayerProxy::loadMovieNPK("/nowhere/101.zip", "song.mp4", "s.jpg");
    MoviePlayerProxy::play();
    CameraProxy::capture(nullptr);
    CameraProxy::registerToPhotoAlbum(drawing.c_str(), "Playroom");
    // Three reports are due: the video error, the failed capture and the album result. A fourth
    // arriving in the same drain would skip past 3 and end in the timeout.
    EXPECT_TRUE(drainUntil([&] { return media.heard.size() == 3; }));
    // The reports come in the order of the calls. "captured 0" is a false success flag, whereas
    // the album's 0 goes with a saved file, as the next check shows.
    EXPECT_EQ(media.heard, (std::vector<std::string>{"error", "captured 0",
                                                     "album " + drawing.string() + " 0"}));
    // The album name becomes a folder below the pictures folder, and the file keeps its own name.
    // The test creates neither folder.
    EXPECT_TRUE(fs::is_regular_file(pictures / "Playroom" / "drawing.jpg"));
    // Both proxies are shared and outlive the local recorder, so it is detached from each before
    // the test returns.
    MoviePlayerProxy::sharedInstance()->setHandler(nullptr);
    CameraProxy::sharedInstance()->setHandler(nullptr);
}

} // namespace
} // namespace hosttest
