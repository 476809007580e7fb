// AppShell: the environment document, the launch settings and resource search order, the
// background and foreground hooks with the 60-second patch rule, and the patch state that the
// home scene's event popups depend on.
#include "app/AppShell.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoUtil.h"
#include "scenes/MainScene.h"
#include "tests/scenes/SceneHelpersFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenes_test {
namespace {

using hosttest::scripted::answerDouble;
using hosttest::scripted::answerString;
using hosttest::scripted::clearCalls;

// Runs an AppShell against scripted host answers and checks what it leaves behind: the environment
// map, the director's settings, the search order, the posted notifications and the recorded host
// calls. The fixture gives the shell a scene factory and a patch listener that write to its own
// members, so a test can see which scene was made and which one was told. Some settings are static
// and outlive the shell, so TearDown puts them back. Tests that need another shell drop the old
// one first, and the patch tests start a run before they report its completion.
class AppShellTest : public SceneHelpersTest {
protected:
    void SetUp() override {
        SceneHelpersTest::SetUp();
        m_app = std::make_unique<AppShell>();
        m_app->setFirstSceneFactory([this] {
            m_first = scene_test::RecordingScene::create();
            return m_first;
        });
        m_app->setPatchCompleteListener(
            [this](engine::Scene* running) { m_told.push_back(running); });
        // Both names go into one list, so a test sees the order of the notifications as well as
        // their number. Copying name is enough, because it points to a literal that outlives the
        // loop.
        for (const char* name : {"come_to_background", "come_to_foreground"})
            engine::NotificationCenter::getInstance().addObserver(
                this, name, [this, name](engine::Ref*) { m_posted.push_back(name); });
    }
    void TearDown() override {
        // The observers write to m_posted through this, so they must go before the fixture does.
        // The language code and the resolution flag are not members of the shell, and without the
        // lines below they would carry over into the next test.
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        m_app.reset();
        LumoUtil::setCurrentLanguageCode("");
        AppShell::g_IsHighResolution = false;
        configure({});
        SceneHelpersTest::TearDown();
    }

    std::unique_ptr<AppShell> m_app;
    scene_test::RecordingScene* m_first = nullptr;
    std::vector<engine::Scene*> m_told;
    std::vector<std::string> m_posted;
};

TEST_F(AppShellTest, EnvironmentMembersAreKeptAsTexts) {
    EXPECT_EQ(AppShell::sharedInstance(), m_app.get());
    // A string loses its quotes, null becomes the empty text, false and 3 stay as written, and an
    // array becomes compact JSON, so the space in [1, "a"] is gone.
    m_app->setEnvJson("{\"cmsid\": \"cms-7\", \"marketid\": \"google\", \"none\": null, "
                      "\"tv\": false, \"level\": 3, \"list\": [1, \"a\"]}");
    const std::map<std::string, std::string> expected = {
        {"cmsid", "cms-7"},     {"level", "3"}, {"list", "[1,\"a\"]"},
        {"marketid", "google"}, {"none", ""},   {"tv", "false"}};
    EXPECT_EQ(m_app->getEnvironment(), expected);

    // Documents that are not a JSON object, and one nested 2,000 levels deep, change nothing.
    const std::string deep = "{\"cmsid\": " + std::string(2000, '[') + std::string(2000, ']') + "}";
    // The good document is loaded first, so a reader that emptied the map before parsing would
    // show up here as missing members.
    for (const std::string& text : {std::string("{\"cmsid\": "), std::string("[\"cmsid\"]"),
                                    std::string(), std::string("\"text\""), deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        m_app->setEnvJson(text.c_str());
        EXPECT_EQ(m_app->getEnvironment(), expected);
    }
    // Null has its own check because the list above holds std::string, which must not be built
    // from a null pointer.
    m_app->setEnvJson(nullptr);
    EXPECT_EQ(m_app->getEnvironment(), expected);

    EXPECT_STREQ(m_app->getKey2Str("marketid", ""), "google");
    EXPECT_STREQ(m_app->getKey2Str("publishstore", "fallback"), "fallback");
    // The fallback comes back as given, null included, so a caller can tell a missing key from an
    // empty value.
    EXPECT_EQ(m_app->getKey2Str("publishstore", nullptr), nullptr);
    m_app->setKey2Str("marketid", "onestore");
    EXPECT_STREQ(m_app->getKey2Str("marketid", ""), "onestore");
    // Comments are allowed and a member nested within the reader's depth is kept as its text.
    m_app->setEnvJson(
        ("// from the host\n{\"nested\": " + std::string(100, '[') + std::string(100, ']') + "}")
            .c_str());
    // Depth 100 passes here and depth 2,000 was refused above, so the reader's limit lies between
    // the two.
    EXPECT_EQ(m_app->getEnvironment().at("nested"), std::string(100, '[') + std::string(100, ']'));
    // An object member keeps its texts byte for byte, so names that differ only in bytes that
    // are not UTF-8 stay two names.
    m_app->setEnvJson("{\"object\": {\"a\xff\": 1, \"a\xfe\": 2, \"\xc3\xa9\": 3}}");
    // The names come out in byte order, not in the order written: fe before ff after the same "a",
    // and both before the name that begins with byte c3.
    EXPECT_EQ(m_app->getEnvironment().at("object"), "{\"a\xfe\":2,\"a\xff\":1,\"\xc3\xa9\":3}");
}

TEST_F(AppShellTest, LaunchFixesTheDesignAndTheSearchOrderByWidthAndLanguage) {
    using Order = std::vector<engine::SearchResolution>;
    struct Case {
        float width, height;
        const char* lang;
        bool high;
        float designWidth;
        Order order;
    };
    // The design height stays 768 and the width follows the frame's shape in whole points: 768 *
    // 1536 / 2048 = 576, and 768 * 1136 / 640 = 1363.2, which becomes 1363. A frame 1536 wide gets
    // the double-resolution folders, one 1535 wide does not.
    const Case cases[] = {
        {1536,
         2048,
         "ko",
         true,
         576,
         {{"res-ko-ipadhd", 2.0f}, {"res-ko", 1.0f}, {"res-ipadhd", 2.0f}}},
        {1535, 768, "ko", false, 1535, {{"res-ko", 1.0f}}},
        {1136, 640, "en", false, 1363, {{"res-en", 1.0f}}},
        {2048,
         1536,
         "en",
         true,
         1024,
         {{"res-en-ipadhd", 2.0f}, {"res-en", 1.0f}, {"res-ipadhd", 2.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + " " + c.lang);
        director()->reset();
        // Assigning the new shell directly would construct it while the old one still exists, and
        // sharedInstance() can name just one of them.
        m_app = nullptr;
        m_app = std::make_unique<AppShell>();
        // The factory set in SetUp went with the old shell, so the new one needs its own.
        m_app->setFirstSceneFactory([this] {
            m_first = scene_test::RecordingScene::create();
            return m_first;
        });
        // The language and the frame size must be in place before run(), which derives the search
        // order and the design size from them.
        LumoUtil::setCurrentLanguageCode(c.lang);
        director()->getOpenGLView()->setFrameSize(c.width, c.height);

        EXPECT_TRUE(m_app->run());
        EXPECT_EQ(AppShell::g_IsHighResolution, c.high);
        Order order = engine::FileUtils::getInstance().getSearchResolutions();
        // A trailing slash is dropped, so the comparison is about folders and scales and not about
        // how a path is spelled.
        for (engine::SearchResolution& entry : order)
            if (!entry.directory.empty() && entry.directory.back() == '/')
                entry.directory.pop_back();
        EXPECT_EQ(order, c.order);
        const engine::Size design = director()->getWinSize();
        EXPECT_EQ(design.width, c.designWidth);
        EXPECT_EQ(design.height, 768);
        EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
        // After run() the first scene is still waiting; a frame has to pass before the director
        // counts it as running.
        runFrames(1);
        EXPECT_EQ(director()->getRunningScene(), m_first);
    }
}

TEST_F(AppShellTest, LaunchReadsTheStringsThroughTheNewSearchOrder) {
    const auto strings = [](const std::string& value) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
               "  <string name=\"review_dlg_rate\">" +
               value + "</string>\n</resources>\n";
    };
    // Each text names the place of its file, so the value read back tells which one was picked.
    m_resources.write("strings/strings.xml", strings("Rate"));
    m_resources.write("strings/strings-ko.xml", strings("root ko"));
    m_resources.write("res-ko/strings/strings-ko.xml", strings("res-ko"));
    m_resources.write("res-ko-ipadhd/strings/strings-ko.xml", strings("res-ko-ipadhd"));
    LumoUtil::setCurrentLanguageCode("ko");
    // A width of 1024 is below 1536, so the search order holds res-ko alone. The res-ko-ipadhd
    // file exists but is not looked at, and res-ko comes before the root folder.
    director()->getOpenGLView()->setFrameSize(1024, 768);
    ASSERT_TRUE(m_app->run());
    EXPECT_STREQ(LumoLocalizedString::sharedInstance()->getString("review_dlg_rate"), "res-ko")
        << "a normal-resolution device sees the language folder, not the double-resolution one";
}

TEST_F(AppShellTest, OnlyARunningHomeSceneIsToldOfACompletedPatch) {
    ZelGamePatcher* patcher = ZelGamePatcher::sharedInstance();
    answerString("getListConfig", "{\"album_list\": []}");
    m_app = nullptr;
    m_app = std::make_unique<AppShell>(); // the default first scene and listener
    m_app->startPatch();

    // This run() is the fixture's, which puts a scene on the director; the shell itself is not
    // launched in this test.
    run(scene_test::RecordingScene::create()); // any other scene: not told
    clearCalls();
    patcher->onZelPatcherPatchComplete();
    EXPECT_TRUE(m_app->isPatchComplete());
    // The list is read on completion even though the running scene is not told; just the showing
    // of events depends on the scene.
    EXPECT_EQ(calls("ZelGamePatcher.getListConfig"), (Calls{"ZelGamePatcher.getListConfig()"}));
    EXPECT_TRUE(calls("ZelGamePatcher.showEvents").empty());

    director()->reset();
    MainScene* home = MainScene::create();
    ASSERT_NE(home, nullptr);
    run(home);
    m_app->startPatch(); // the events may be shown again after this run
    clearCalls();
    patcher->onZelPatcherPatchComplete();
    EXPECT_EQ(calls("ZelGamePatcher.showEvents"), (Calls{"ZelGamePatcher.showEvents()"}))
        << "the home scene asks for the patcher's events";
}

TEST_F(AppShellTest, LaunchFailsWithoutAFirstScene) {
    // The null scene is reported through run()'s result, so the caller can tell that the launch
    // failed.
    m_app->setFirstSceneFactory([] { return nullptr; });
    EXPECT_FALSE(m_app->run());
}

TEST_F(AppShellTest, OnlyAnAbsenceOfMoreThanSixtySecondsPatchesAgain) {
    m_app->setEnvJson("{\"cmsid\": \"cms-7\", \"marketid\": \"google\"}");
    struct Case {
        double away, back;
        bool patched;
    };
    // The limit itself does not count: 1060 - 1000 = 60 starts no patch, while 60.5 and 60.001 do.
    for (const Case& c : {Case{1000, 1060, false}, Case{1060, 1120.5, true},
                          Case{2000, 2000, false}, Case{3000, 3060.001, true}}) {
        SCOPED_TRACE(c.back - c.away);
        m_posted.clear();
        clearCalls();
        // The clock is the host's scripted answer, so the absence is exact and takes no real time.
        answerDouble("timeFrom1970", c.away);
        m_app->applicationDidEnterBackground();
        EXPECT_FALSE(director()->isAnimating());
        EXPECT_EQ(m_app->getLastBackgroundTime(), c.away);

        answerDouble("timeFrom1970", c.back);
        m_app->applicationWillEnterForeground();
        EXPECT_TRUE(director()->isAnimating());
        // Coming back stamps the time as well, so the stored value belongs to the latest change in
        // either direction.
        EXPECT_EQ(m_app->getLastBackgroundTime(), c.back);
        EXPECT_EQ(calls("ZelGamePatcher.initPatcher"),
                  c.patched ? Calls{"ZelGamePatcher.initPatcher(\"cms-7\", \"google\")"} : Calls{});
        EXPECT_EQ(m_posted, (std::vector<std::string>{"come_to_background", "come_to_foreground"}));
    }
}

TEST_F(AppShellTest, PatchEventsAreShownOncePerPatchRunAndOnlyAfterCompletion) {
    ZelGamePatcher* patcher = ZelGamePatcher::sharedInstance();
    scene_test::RecordingScene* running = scene_test::RecordingScene::create();
    run(running);

    m_app->startPatch(); // no "cmsid": the patcher gets a null id
    EXPECT_EQ(patcher->getHandlerImpl(), m_app.get());
    EXPECT_EQ(calls("ZelGamePatcher.initPatcher"),
              (Calls{"ZelGamePatcher.initPatcher(null, \"\")"}));
    EXPECT_FALSE(m_app->isPatchComplete());
    // This early request must not use up the run's one showing: the first call after completion
    // still returns true.
    EXPECT_FALSE(m_app->showPatcherEvent()) << "not before completion";

    answerString("getListConfig", "{\"album_list\": [], \"config\": "
                                  "[{\"k\": \"lock_review\", \"v\": \"false\", \"vt\": null}]}");
    patcher->onZelPatcherPatchComplete(); // the host's callback, through the handler
    EXPECT_TRUE(m_app->isPatchComplete());
    // Completion passes the host's list on to DataManager, where the entry is found by its "k" and
    // read as the text of its "v".
    EXPECT_EQ(DataManager::shareInstance()->getConfigDataAsString("lock_review", ""), "false");
    EXPECT_EQ(m_told, (std::vector<engine::Scene*>{running}));

    clearCalls();
    EXPECT_TRUE(m_app->showPatcherEvent());
    EXPECT_FALSE(m_app->showPatcherEvent());
    // One host call for two requests: the second was turned down in the shell and did not reach
    // the patcher.
    EXPECT_EQ(calls("ZelGamePatcher.showEvents"), (Calls{"ZelGamePatcher.showEvents()"}));

    m_app->startPatch(); // a later run: still complete, the events may be shown once more
    // A new run renews the showing but does not take completion back, so the events can be shown
    // before that run ends.
    EXPECT_TRUE(m_app->isPatchComplete());
    EXPECT_TRUE(m_app->showPatcherEvent());
    EXPECT_FALSE(m_app->showPatcherEvent());
}

TEST_F(AppShellTest, ANullFileListIsAnsweredWithAnEmptyList) {
    EXPECT_STREQ(m_app->onZelPatcherCheckToBeUpdatedFile(nullptr), "[]");
    const std::string text = "{\"album_list\": []}";
    const std::string expected = DataManager::shareInstance()->parseDataToBeUpdatedFile(text);
    // The expected text is DataManager's own answer to the same input, which holds the shell to
    // handing the list through unchanged. One side is a std::string, so contents are compared, not
    // pointers.
    EXPECT_EQ(m_app->onZelPatcherCheckToBeUpdatedFile(text.c_str()), expected);
}

} // namespace
} // namespace scenes_test
