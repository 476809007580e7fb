// The intro: the cover and video chosen for the screen's shape, the show-all switch of wide
// screens, the patch wait behind the loading popup, the permission answer (a refusal said in
// words and asked again on return), the return from the background and the back key.
#include "scenes/IntroCoverScene.h"

#include "app/AppShell.h"
#include "engine/platform/NotificationCenter.h"
#include "tests/scenes/NavigationSceneTest.h"

#include <gmock/gmock.h>

#include <memory>

namespace scenes_test {
namespace {

using hosttest::CallbackArg;
using hosttest::fireVoid;
using testing::Contains;
using testing::Not;

// Java class names in the slash form JNI uses. The helpers below pass them to fireVoid with a
// native method's name and signature, so the test plays the part of the host.
constexpr const char* kPlayer = "org/playroom/host/common/MoviePlayerProxy";
constexpr const char* kPatcher = "org/playroom/host/ZelGamePatcher";
constexpr const char* kChannel = "org/playroom/host/common/HostClientProxy";
// The whole recorded text of the call, with its quotes and the empty second argument. The tests
// compare it as a string, so any change to the name or the arguments shows up here first.
const std::string kPermissionCall =
    "HostClientProxy.onMessageFromClient(\"check_permission\", \"\")";

// One screen shape as width over height, with the layout and the video expected for it.
struct ChoiceCase {
    const char* name;
    float ratio;
    const char* cover;
    const char* video;
};

TEST(IntroCoverChoice, NearestCoverInTableOrderAndTheVideoByTheSixteenNinthsLine) {
    const ChoiceCase cases[] = {
        {"4:3", 1024.0f / 768.0f, "intro_cover/1024x768.ccbi", "intro_cover/intro_16_9.mp4"},
        {"1136x640 frame, fixed height", 1363.0f / 768.0f, "intro_cover/1136x640.ccbi",
         "intro_cover/intro_16_9.mp4"},
        {"1136x640 exactly", 1.775f, "intro_cover/1136x640.ccbi", "intro_cover/intro_16_9.mp4"},
        {"1.4", 1.4f, "intro_cover/1024x768.ccbi", "intro_cover/intro_16_9.mp4"},
        {"1.45", 1.45f, "intro_cover/960x640.ccbi", "intro_cover/intro_16_9.mp4"},
        {"3:2", 1.5f, "intro_cover/960x640.ccbi", "intro_cover/intro_16_9.mp4"},
        {"just under the line", 1.7787f, "intro_cover/1136x640.ccbi", "intro_cover/intro_16_9.mp4"},
        {"just over the line", 1.7789f, "intro_cover/1136x640.ccbi", "intro_cover/intro_19_9.mp4"},
        {"19.5:9", 19.5f / 9.0f, "intro_cover/1136x640.ccbi", "intro_cover/intro_19_9.mp4"},
    };
    for (const ChoiceCase& c : cases) {
        // chooseCover returns an index into kCovers, not a path. The STREQ form compares the
        // characters, since two equal literals need not share an address.
        EXPECT_STREQ(IntroCoverScene::kCovers[IntroCoverScene::chooseCover(c.ratio)].layout,
                     c.cover)
            << c.name;
        EXPECT_STREQ(IntroCoverScene::chooseVideo(c.ratio), c.video) << c.name;
    }
}

class IntroCoverSceneTest : public NavigationSceneTest {
protected:
    // Each cover gets an empty layout of its own nominal size, because the scale the tests check
    // is the window size divided by that size. The videos are placeholder text: nothing is
    // decoded, and a test reports the end or the failure itself.
    void SetUp() override {
        NavigationSceneTest::SetUp();
        app = std::make_unique<AppShell>();
        for (const auto& cover : IntroCoverScene::kCovers) {
            LayoutFile file(static_cast<float>(cover.width), static_cast<float>(cover.height));
            file.writeTo(m_resources, cover.layout);
        }
        m_resources.write(IntroCoverScene::kVideo16x9, "video");
        m_resources.write(IntroCoverScene::kVideo19x9, "video");
    }
    // The base is torn down first, so the AppShell is still alive while that runs. This is not the
    // mirror image of SetUp.
    void TearDown() override {
        NavigationSceneTest::TearDown();
        app.reset();
    }

    // Uses EXPECT because gtest's fatal ASSERT macros work only in functions that return void.
    IntroCoverScene* start() {
        IntroCoverScene* scene = IntroCoverScene::create();
        EXPECT_TRUE(scene);
        run(scene);
        return scene;
    }
    // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure
    // here.
    static void videoEnds() {
        ASSERT_TRUE(fireVoid(kPlayer, "nativeNotifyOnMoviePlayerComplete", "()V", {}));
    }
    static void videoFails() {
        ASSERT_TRUE(fireVoid(kPlayer, "nativeNotifyOnMoviePlayerError", "()V", {}));
    }
    static void patchCompletes() { ASSERT_TRUE(fireVoid(kPatcher, "onPatchComplete", "()V", {})); }
    static void hostAnswers(const std::string& name, const std::string& data) {
        ASSERT_TRUE(fireVoid(kChannel, "nativeSendMessageToClient",
                             "(Ljava/lang/String;Ljava/lang/String;)V",
                             {CallbackArg::string(name), CallbackArg::string(data)}));
    }
    // The loading item is state shared through LocalUtil, so a popup alone is not enough: its
    // parent must be this very scene.
    static bool loadingShownFor(engine::Scene* scene) {
        return LocalUtil::loadingItem().parent.get() == scene && LocalUtil::loadingItem().popup;
    }

    std::unique_ptr<AppShell> app;
};

TEST_F(IntroCoverSceneTest, ScreenOf1136x640PlaysTheSixteenNinthsVideoAndKeepsItsDesign) {
    // 768 * 1136 / 640 is 1363.2, cut to 1363.
    setDesign(1363, 768); // a 1136 x 640 frame at the fixed height of 768
    IntroCoverScene* scene = start();
    EXPECT_EQ(scene->getCoverLayoutPath(), "intro_cover/1136x640.ccbi");
    EXPECT_TRUE(scene->isVideoPlaying());
    // The comparison covers the full list in order: view mode, start, load, play. An extra or
    // swapped player call fails it.
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy."),
              (Calls{"MoviePlayerProxy.setViewMode(4)", "MoviePlayerProxy.startMoviePlayer()",
                     "MoviePlayerProxy.loadMovie(\"intro_cover/intro_16_9.mp4\")",
                     "MoviePlayerProxy.play()"}));
    EXPECT_EQ(scene->getCover(), nullptr);

    // Drops the start-up calls, so that the player list checked below holds only what the end of
    // the video caused.
    scripted::clearCalls();
    videoEnds();
    EXPECT_FALSE(scene->isVideoPlaying());
    EXPECT_EQ(director()->getWinSize(), Size(1363, 768));
    ASSERT_TRUE(scene->getCover());
    // The axes are scaled separately: 1363/1136 is about 1.1998 and 768/640 is 1.2, so the cover
    // fills the window exactly at the cost of a tiny distortion.
    EXPECT_FLOAT_EQ(scene->getCover()->getScaleX(), 1363.0f / 1136.0f);
    EXPECT_FLOAT_EQ(scene->getCover()->getScaleY(), 768.0f / 640.0f);
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy."), Calls{"MoviePlayerProxy.endMoviePlayer()"});
    EXPECT_THAT(scripted::calls(), Contains(testing::StartsWith("ZelGamePatcher.initPatcher(")));
    // With no handler left, a later report from the player cannot reach the scene.
    EXPECT_EQ(MoviePlayerProxy::sharedInstance()->getHandler(), nullptr);
}

TEST_F(IntroCoverSceneTest, WideScreenSwitchesToShowAllAndStretchesTheCover) {
    setDesign(1664, 768); // 19.5:9
    IntroCoverScene* scene = start();
    EXPECT_EQ(scene->getCoverLayoutPath(), "intro_cover/1136x640.ccbi");
    EXPECT_THAT(scripted::calls(),
                Contains("MoviePlayerProxy.loadMovie(\"intro_cover/intro_19_9.mp4\")"));
    videoFails(); // a video that cannot play leads to the cover all the same
    // The width has gone from 1664 to 1366, and the cover's scale is taken from this new size:
    // 1366/1136, about 1.2025, rather than 1664/1136.
    EXPECT_EQ(director()->getWinSize(), Size(1366, 768));
    ASSERT_TRUE(scene->getCover());
    EXPECT_FLOAT_EQ(scene->getCover()->getScaleX(), 1366.0f / 1136.0f);
    EXPECT_FLOAT_EQ(scene->getCover()->getScaleY(), 768.0f / 640.0f);
    EXPECT_EQ(scene->getCover()->getPosition(), Vec2(0, 0));
}

TEST_F(IntroCoverSceneTest, WaitsForThePatchBehindTheLoadingPopup) {
    IntroCoverScene* scene = start();
    EXPECT_EQ(scene->getCoverLayoutPath(), "intro_cover/1024x768.ccbi");
    videoEnds();
    // The two runs add up to 2.1 s and so straddle the 2 s mark, with 0.1 s to spare on each side.
    runSeconds(1.9f);
    EXPECT_FALSE(loadingShownFor(scene));
    runSeconds(0.2f); // 2 s of cover, no patch yet
    EXPECT_TRUE(loadingShownFor(scene));
    runSeconds(3.0f);
    EXPECT_TRUE(loadingShownFor(scene));
    EXPECT_THAT(scripted::calls(), Not(Contains(kPermissionCall)));

    patchCompletes();
    runSeconds(0.6f); // the next check, at most half a second later
    EXPECT_FALSE(loadingShownFor(scene));
    EXPECT_EQ(callsStartingWith("HostClientProxy."), Calls{kPermissionCall});
    EXPECT_EQ(director()->getRunningScene(), scene); // until the host answers
}

// A patch that never completes (a host whose patcher hangs) holds the intro 30 s at most.
TEST_F(IntroCoverSceneTest, ThePatchWaitEndsAfterThirtySeconds) {
    IntroCoverScene* scene = start();
    videoEnds();
    // The 30 s count from the end of the 2 s of cover. At 31.5 s the popup still stands; the 0.6 s
    // below reach 32.1 s, just past the limit.
    runSeconds(2.0f + 29.5f);
    EXPECT_TRUE(loadingShownFor(scene));
    EXPECT_THAT(scripted::calls(), Not(Contains(kPermissionCall)));
    runSeconds(0.6f);
    EXPECT_FALSE(loadingShownFor(scene));
    EXPECT_EQ(callsStartingWith("HostClientProxy."), Calls{kPermissionCall});
    EXPECT_TRUE(m_log.contains("the configuration patch has not completed in 30 s; going on"));
}

// An early patch does not shorten the cover: it completes at 1.0 s, nothing is asked at 1.9 s, and
// the question is out by 2.1 s.
TEST_F(IntroCoverSceneTest, PatchDoneDuringTheCoverAsksAtTwoSecondsWithoutLoading) {
    IntroCoverScene* scene = start();
    videoEnds();
    runSeconds(1.0f);
    patchCompletes();
    runSeconds(0.9f);
    EXPECT_TRUE(callsStartingWith("HostClientProxy.").empty());
    runSeconds(0.2f);
    EXPECT_EQ(callsStartingWith("HostClientProxy."), Calls{kPermissionCall});
    EXPECT_EQ(LocalUtil::loadingItem().parent, nullptr);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

struct AnswerCase {
    const char* name;
    const char* data;
    bool home;
};

// Both the message name and the data must match, and letter case is ignored in both. A success
// sent under another name, such as toast, leaves the intro running.
TEST_F(IntroCoverSceneTest, OnlyAllPermissionsGrantedLeadsHome) {
    const AnswerCase cases[] = {
        {"check_permission", "SUCCESS_ALL", true}, {"CHECK_PERMISSION", "success_all", true},
        {"check_permission", "DENIED", false},     {"check_permission", "", false},
        {"toast", "SUCCESS_ALL", false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.data);
        IntroCoverScene* scene = IntroCoverScene::create();
        ASSERT_TRUE(scene);
        enterScene(scene);
        runFrames(2);
        videoEnds();
        patchCompletes();
        // The answer counts only once the question has been asked, so the 2 s of cover must pass
        // first.
        runSeconds(2.1f);
        hostAnswers(c.name, c.data);
        runFrames(2);
        engine::Scene* running = director()->getRunningScene();
        EXPECT_EQ(dynamic_cast<MainScene*>(running) != nullptr, c.home);
        // The pointer is only compared, not followed, as the intro may already be gone after a
        // change of scene.
        EXPECT_EQ(running == scene, !c.home);
    }
}

struct RefusalCase {
    const char* answer;
    const char* message;
};

// A refused check keeps the cover and says why in the localised texts; each return to the
// foreground asks again, and a later grant leads home.
TEST_F(IntroCoverSceneTest, ARefusedPermissionSaysWhyAndIsAskedAgainOnEachReturn) {
    m_resources.write("strings/strings.xml",
                      "<resources><string name=\"alert_title_info\">Info</string>"
                      "<string name=\"btn_ok\">OK</string>"
                      "<string name=\"permission_denied_camera\">Camera.</string>"
                      "<string name=\"permission_denied_storage\">Storage.</string>"
                      "<string name=\"permission_denied_settings\">Settings.</string>"
                      "</resources>");
    LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", std::string());
    // The message has a line for each permission named in the answer, then the settings line,
    // which stands alone when none is named. Case does not matter, and a full name such as
    // android.permission.CAMERA is recognised too.
    const RefusalCase cases[] = {
        {"DENIED:camera,storage", "Camera.\nStorage.\nSettings."},
        {"DENIED:STORAGE", "Storage.\nSettings."},
        {"denied:android.permission.CAMERA", "Camera.\nSettings."},
        {"DENIED", "Settings."},
        {"", "Settings."},
    };
    IntroCoverScene* scene = start();
    videoEnds();
    patchCompletes();
    runSeconds(2.1f);
    // One scene serves all the cases. The return to the foreground at the end of each turn asks
    // again, and that opens the way for the next answer and finally for the grant after the loop.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.answer);
        scripted::clearCalls();
        hostAnswers("check_permission", c.answer);
        runFrames(1);
        EXPECT_TRUE(scene->isPermissionRefused());
        EXPECT_EQ(director()->getRunningScene(), scene);
        const Calls boxes = callsStartingWith("ZelGameMsgBox.showMsgBox(");
        ASSERT_EQ(boxes.size(), 1u);
        // Finding the text at position 0 is a prefix test: the box's title and message are fixed,
        // its remaining arguments are left open.
        EXPECT_EQ(boxes[0].find("ZelGameMsgBox.showMsgBox(\"Info\", \"" + std::string(c.message) +
                                "\", "),
                  0u)
            << boxes[0];
        EXPECT_EQ(callsStartingWith("ZelGameMsgBox.addBtn("),
                  Calls{"ZelGameMsgBox.addBtn(\"OK\")"});
        EXPECT_TRUE(callsStartingWith("HostClientProxy.").empty()) << "no new check by itself";
        engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
        // No frame runs in between, so the question must go out while the notification is being
        // posted.
        EXPECT_EQ(callsStartingWith("HostClientProxy."), Calls{kPermissionCall});
    }
    hostAnswers("check_permission", "SUCCESS_ALL");
    runFrames(2);
    EXPECT_TRUE(dynamic_cast<MainScene*>(director()->getRunningScene()));
}

TEST_F(IntroCoverSceneTest, AnAnswerBeforeTheCheckIsNoRefusal) {
    IntroCoverScene* scene = start();
    // The video is still playing, so no question is pending and the denial must leave neither a
    // flag nor a message box.
    hostAnswers("check_permission", "DENIED:camera");
    videoEnds();
    EXPECT_FALSE(scene->isPermissionRefused());
    EXPECT_TRUE(callsStartingWith("ZelGameMsgBox.").empty());
}

TEST_F(IntroCoverSceneTest, ReturningFromTheBackgroundDuringTheVideoShowsTheCover) {
    IntroCoverScene* scene = start();
    runSeconds(1.0f);
    engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
    EXPECT_FALSE(scene->isVideoPlaying());
    ASSERT_TRUE(scene->getCover());
    EXPECT_THAT(scripted::calls(), Contains("MoviePlayerProxy.endMoviePlayer()"));
    // A late report of the host's player reaches nobody, and a later return changes nothing.
    videoEnds();
    engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
    // A second cover, added by the late report or the second return, would make this three.
    EXPECT_EQ(scene->getChildren().size(), 2u); // the black layer and one cover
}

TEST_F(IntroCoverSceneTest, BackKeyEndsTheAppOnlyWhileTheVideoPlays) {
    IntroCoverScene* scene = start();
    videoEnds();
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), scene);

    // The first intro is past its video, so a new one is needed to have a video playing. The
    // frames below let the replacement take effect before the key is pressed.
    director()->replaceScene(IntroCoverScene::create());
    runFrames(2);
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(IntroCoverSceneTest, BackKeyLeavesTheAppAfterARefusedPermission) {
    IntroCoverScene* scene = start();
    videoEnds();
    patchCompletes();
    runSeconds(2.1f);
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), scene) << "waiting for an answer, back is ignored";
    hostAnswers("check_permission", "DENIED:storage");
    // The same key and the same cover as above; only the refusal in between turns an ignored press
    // into the end of the app.
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

} // namespace
} // namespace scenes_test
