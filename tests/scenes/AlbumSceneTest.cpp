// The album: group and list-height arithmetic, panel numbers and commands, the play list, the
// download button that starts and stops the queue, the gauge, and the network rules with the
// once-per-process question on mobile data.
#include "scenes/AlbumScene.h"
#include "data/ParentsSettings.h"

#include "app/AppShell.h"
#include "engine/platform/NotificationCenter.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "scenes/PopupKidsLock.h"
#include "tests/scenes/NavigationSceneTest.h"

#include <gmock/gmock.h>

namespace scenes_test {
namespace {

using hosttest::CallbackArg;
using hosttest::fireVoid;
using testing::Contains;
using testing::Not;

constexpr const char* kProxy = "org/playroom/host/ZelGameContentProxy";
constexpr const char* kMsgBox = "org/playroom/host/ZelGameMsgBox";
constexpr int kSingleItemKey = 10; // album 2's groups are 12 and 13

// One spelling of an item's address for the catalogue, the host's reports and the scripted device;
// a report or a size is matched to its item by this string.
std::string url(int id) {
    return "http://h/" + std::to_string(id) + ".zip";
}

std::string panelNumber(const AlbumScene::ItemPanel& panel) {
    return panel.numberLabel ? panel.numberLabel->getString() : "(none)";
}

std::string describe(LumoCommand* command) {
    return scene_test::describe(command);
}

// Gives the scene small layout files of known sizes and a host with known answers. A test first
// sets what the scene reads on opening (the network, the catalogue, the downloaded flags) and then
// calls start(); after that it taps nodes or fires host callbacks and looks at the scene, the
// DataManager and the recorded host calls.
class AlbumSceneTest : public NavigationSceneTest {
protected:
    void SetUp() override {
        NavigationSceneTest::SetUp();
        // Downloads are accepted and space is plentiful (2 to the 40th bytes), but there is no
        // network, so an album fetches nothing by itself unless a test changes that.
        scripted::answerBool("download", true);
        scripted::answerLong("getFreeSpace", 1LL << 40);
        scripted::answerInt("getNetworkState", ZelGameUtils::NetworkNone);

        LayoutFile menu(233, 768);
        const char* names[] = {"home", "playall", "more"};
        for (int i = 0; i < 3; ++i) {
            const uint32_t node = menu.node(0, 40, 560 - 150 * i, 150, 150);
            menu.builder().addProperty(node, "extTags", menu.builder().text(names[i]));
        }
        menu.writeTo(m_resources, "album/album_menu.ccbi");

        LayoutFile banner(740, 144);
        // Hidden in the file, so the banner test, which expects it visible, proves that the scene
        // shows it.
        const uint32_t camera = banner.node(0, 600, 20, 120, 100);
        banner.builder().addProperty(camera, "visible", false);
        banner.builder().addProperty(camera, "extTags", banner.builder().text("camera"));
        banner.writeTo(m_resources, "album/album_banner_new.ccbi");

        // The panel's 237 by 178 is the base of the layout figures below: columns lie 237 + 20 =
        // 257 apart and rows 178 + 24 = 202.
        LayoutFile panel(237, 178);
        engine::LayoutDocumentBuilder& b = panel.builder();
        tag(b, panel.node(0, 8, 8, 221, 162, {}, "Sprite"), "album_item");
        tag(b, panel.node(0, 0, 0, 237, 178, {}, "Sprite"), "album_frame");
        tag(b, panel.node(0, 20, 130, 40, 30, {}, "Label"), "txtAlbumId");
        const uint32_t download = panel.node(0, 70, 40, 96, 96);
        tag(b, download, "download");
        // The slider is a child of the button and the gauge a child of the slider, with the fill
        // inside the gauge. The slider's 150 by 10 here differs from the 200 by 22 that the gauge
        // test expects, so that test sees the scene resize it; 22 is the picture's height.
        const uint32_t slider = panel.node(download, 0, 0, 150, 10);
        tag(b, slider, "slider");
        writePicture("album/img/slider.png", 40, 22);
        const engine::PropertyValue frame =
            engine::LayoutSpriteFrame{engine::kNoString, b.intern("album/img/slider.png")};
        const uint32_t empty = panel.node(slider, 0, 0, 150, 10, {}, "NineSliceSprite");
        b.addProperty(empty, "displayFrame", frame);
        tag(b, empty, "sliderEmpty");
        const uint32_t gauge = panel.node(slider, 0, 0, 150, 10);
        tag(b, gauge, "sliderGauge");
        const uint32_t fill = panel.node(gauge, 0, 0, 150, 10, {}, "NineSliceSprite");
        b.addProperty(fill, "displayFrame", frame);
        tag(b, fill, "sliderFill");
        const uint32_t indicator = panel.node(0, 200, 150, 20, 20);
        b.addProperty(indicator, "visible", false);
        tag(b, indicator, "indiDownload");
        panel.writeTo(m_resources, "album/album_item_panel_base.ccbi");

        // The menu buttons act when this effect ends, so 0.45 s sets the waits in the menu tests:
        // 0.4 s is too early and 0.5 s is enough.
        writeEffect(AlbumScene::kMenuEffect, 0.45f);
    }
    void TearDown() override {
        // The factory is static and outlives the scene; left in place, it would take the play list
        // of a later test that looks for the log line instead.
        AlbumScene::setMoviePlayerFactory(nullptr);
        NavigationSceneTest::TearDown();
    }
    static void tag(engine::LayoutDocumentBuilder& b, uint32_t node, const char* name) {
        b.addProperty(node, "extTags", b.text(name));
    }

    // Album 2 with groups of `first` and `second` items (ids 201, 202, ...), packages of 100
    // bytes none of which is on the device; `second` < 0 leaves group 13 undefined.
    void parseCatalogue(int first, int second) {
        // Ids run on across the groups: (4, 3) makes 201 to 204 and 205 to 207. The max keeps a
        // negative second from shortening the first group, so (5, -1) still makes five items; a
        // second of 0 would define group 13 with an empty list.
        std::vector<datatest::Item> items;
        std::string groupA, groupB;
        for (int k = 0; k < first + std::max(second, 0); ++k) {
            const int id = 201 + k;
            items.emplace_back(id, url(id), 100, "c");
            std::string& group = k < first ? groupA : groupB;
            group += (group.empty() ? "" : ",") + std::to_string(id);
        }
        std::string stores =
            "{\"store_item_id\": 12, \"include_album_item_ids\": [" + groupA + "]}";
        if (second >= 0)
            stores += ", {\"store_item_id\": 13, \"include_album_item_ids\": [" + groupB + "]}";
        dm->parseData(datatest::documentWith(
            items,
            "\"store_list\": [" + stores + "], " +
                datatest::configMember({{"singleitem_key", std::to_string(kSingleItemKey)}})));
        ASSERT_EQ(dm->getSingleItemKey(), kSingleItemKey);
        // The first catalogue of the process chooses the home button; the test picks album 2.
        ZelGameProperty::setInt("main_menu_selected_id", 2);
    }
    AlbumScene* start() {
        AlbumScene* scene = AlbumScene::create();
        EXPECT_TRUE(scene);
        enterScene(scene);
        runFrames(2);
        return scene;
    }
    // Album 2 (groups of 4 and 3 items) opened on Wi-Fi: the queue starts on its items.
    AlbumScene* startOnWifi() {
        // The network answer has to be set before the scene opens, as the album decides on opening
        // whether to start its queue.
        scripted::answerInt("getNetworkState", ZelGameUtils::NetworkWifi);
        parseCatalogue(4, 3);
        return start();
    }
    // The middle of a node on the screen.
    static Vec2 centreOf(engine::Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Fires the download callback with a of b bytes. The arguments follow the JNI signature: a
    // string, two longs and an int. The tests send state 1 for progress and 2 for a finished
    // package, which is then checked against the catalogue.
    static void hostReports(int id, long long a, long long b, int state) {
        ASSERT_TRUE(fireVoid(kProxy, "onZelGameContentProxyDownloadState",
                             "(Ljava/lang/String;JJI)V",
                             {CallbackArg::string(url(id)), CallbackArg::longInteger(a),
                              CallbackArg::longInteger(b), CallbackArg::integer(state)}));
    }
    // The host has `bytes` of item `id`'s package on the device, hashing to `digest`.
    static void onTheDevice(int id, int bytes, const char* digest) {
        // The size is looked up by address and the digest by the path of the file. The catalogues
        // here give each package the checksum "c", so a digest of "c" passes and another one marks
        // the package as damaged.
        scripted::answerIntFor("getDonwloadedSize", url(id).c_str(), bytes);
        scripted::answerStringFor("calcMD5", ("/scripted-downloads/" + url(id)).c_str(), digest);
    }
    static Calls downloads() { return callsStartingWith("ZelGameContentProxy.download("); }
    static Calls dialogs() { return callsStartingWith("ZelGameMsgBox.showMsgBox("); }
    static std::vector<int> queued(DataManager* data) {
        std::vector<int> ids;
        for (const auto& entry : data->getDownloadQueue())
            ids.push_back(entry.albumId);
        return ids;
    }
};

TEST_F(AlbumSceneTest, FourAndThreeItemsMakeGroupsAt196And610OnAList846High) {
    parseCatalogue(4, 3);
    AlbumScene* scene = start();
    // Three columns give 20 + 3 * 257 = 791. Four items need two rows and three need one, so the
    // groups are 2 * 202 + 10 = 414 and 202 + 10 = 212 high; the second starts at 196 + 414 = 610,
    // and 610 + 212 + 24 = 846.
    EXPECT_EQ(scene->getListWidth(), 791);
    EXPECT_EQ(scene->getListHeight(), 846);
    EXPECT_EQ(scene->getGroupPositions(), (std::vector<Vec2>{{0, 196}, {0, 610}}));

    const auto& panels = scene->getItemPanels();
    ASSERT_EQ(panels.size(), 7u);
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_EQ(panels[i].itemId, 201 + static_cast<int>(i));
        EXPECT_EQ(panelNumber(panels[i]), std::to_string(i + 1)); // item 205 shows 5
        EXPECT_EQ(describe(dynamic_cast<LumoCommand*>(
                      panels[i].root->getUserObject(LumoScene::kOnClick))),
                  "playmovie(" + std::to_string(201 + i) + "," + std::to_string(i) + ")");
        EXPECT_EQ(describe(dynamic_cast<LumoCommand*>(
                      panels[i].downloadButton->getUserObject(LumoScene::kOnClick))),
                  "download(" + std::to_string(201 + i) + ")");
    }
    EXPECT_EQ(scene->panelIndexOf(205), 4);
    EXPECT_EQ(scene->panelIndexOf(305), -1);
    // Group 0 is 414 high: its fourth panel opens the second row, the third ends the first.
    EXPECT_EQ(panels[3].root->getPosition(), Vec2(20, 414 - 20 - 202));
    EXPECT_EQ(panels[2].root->getPosition(), Vec2(20 + 2 * 257, 414 - 20));
    EXPECT_EQ(panels[6].root->getPosition(), Vec2(20 + 2 * 257, 212 - 20));
    // The list sits at the right edge of the screen, showing its top.
    ASSERT_TRUE(scene->getScrollView());
    // 1024 - 791 = 233, the width of the menu layout, so the list begins where the menu ends.
    EXPECT_EQ(scene->getScrollView()->getPosition(), Vec2(1024 - 791, 0));
    EXPECT_EQ(scene->getBanner()->getPosition(), Vec2(791 / 2.0f, 846 - 24));
}

TEST_F(AlbumSceneTest, AGroupTheCatalogueLacksHasNoPlaceAndNoPanels) {
    parseCatalogue(5, -1);
    AlbumScene* scene = start();
    EXPECT_EQ(scene->getGroupPositions(), (std::vector<Vec2>{{0, 196}}));
    EXPECT_EQ(scene->getItemPanels().size(), 5u);
    // Comes to 634, which is also 196 + 414 + 24: five items fill the same two rows as four, and
    // the absent group adds nothing.
    EXPECT_EQ(scene->getListHeight(), 172 + 178 * 2 + 6 + 28 + 24 * 3);
}

TEST_F(AlbumSceneTest, TappingTheThirdPanelPlaysTheDownloadedItemsFromPositionOne) {
    parseCatalogue(4, 3);
    dm->getAlbumData(201)->downloaded = true;
    dm->getAlbumData(203)->downloaded = true;
    AlbumScene* scene = start();
    const auto& panels = scene->getItemPanels();
    EXPECT_FALSE(panels[0].downloadButton->isVisible());
    EXPECT_TRUE(panels[1].downloadButton->isVisible());

    tap(centreOf(panels[1].thumbnail.get())); // not on the device: nothing
    EXPECT_EQ(scene->getPlayAllStart(), 0);
    EXPECT_TRUE(callsStartingWith("ZelGameWebLog.").empty());
    tap(centreOf(panels[2].thumbnail.get()));
    // The scene keeps the panel index, 2, while the player gets the position among the downloaded
    // items: 203 comes second in [201,203], so 1.
    EXPECT_EQ(scene->getPlayAllStart(), 2);
    EXPECT_THAT(logged("AlbumScene"),
                Contains("The movie player is not built yet (play list [201,203] from 1)"));
    EXPECT_THAT(scripted::calls(), Contains("ZelGameWebLog.sendLog(\"playmovie_btn_click\")"));

    // Play-all starts at the first downloaded item, after the button's effect.
    tap(centreOf(scene->getMenuButton("playall")));
    // The action waits for the effect, so right after the tap the effect hangs in the menu layout
    // and the log must not yet hold the play list from 0.
    ASSERT_TRUE(scene->getMenuEffect());
    EXPECT_EQ(scene->getMenuEffect()->getParent(), scene->getMenuLayout());
    EXPECT_THAT(logged("AlbumScene"),
                Not(Contains("The movie player is not built yet (play list [201,203] from 0)")));
    runSeconds(0.5f);
    EXPECT_THAT(logged("AlbumScene"),
                Contains("The movie player is not built yet (play list [201,203] from 0)"));
    EXPECT_THAT(scripted::calls(), Contains("ZelGameWebLog.sendLog(\"playmovieall_btn_click\")"));
}

// recordingPlayer has no object to write to, so it leaves its arguments here for the test to read.
std::vector<int> g_playerIds;
int g_playerStart = -1;

engine::Scene* recordingPlayer(const std::vector<int>& ids, int start) {
    g_playerIds = ids;
    g_playerStart = start;
    return engine::Scene::create();
}

TEST_F(AlbumSceneTest, ARegisteredPlayerReplacesTheAlbumWithThePlayList) {
    AlbumScene::setMoviePlayerFactory(&recordingPlayer);
    g_playerIds.clear();
    parseCatalogue(4, 3);
    for (int id : {202, 205, 207})
        dm->getAlbumData(id)->downloaded = true;
    AlbumScene* scene = start();
    tap(centreOf(scene->getItemPanels()[6].thumbnail.get()));
    EXPECT_EQ(g_playerIds, (std::vector<int>{202, 205, 207}));
    EXPECT_EQ(g_playerStart, 2);
    EXPECT_FALSE(scene->isTouchEnabled()); // no touch reaches the album on its way out
    runFrames(1);
    // After the frame the album may be gone, so its pointer is compared here and not followed.
    EXPECT_NE(director()->getRunningScene(), scene);
}

TEST_F(AlbumSceneTest, DownloadButtonStopsTheRunningQueueAndStartsItAgain) {
    scripted::answerInt("getNetworkState", ZelGameUtils::NetworkWifi);
    parseCatalogue(4, 3);
    dm->getAlbumData(201)->downloaded = true;
    AlbumScene* scene = start();
    // On Wi-Fi the album fetches its missing items by itself, in panel order.
    EXPECT_TRUE(dm->isDownloadingNow());
    // 201 is on the device and is passed over; 202 is under way and so no longer in the queue.
    // getDownloadIds still lists 201, as it holds the album's items and not just the missing ones.
    EXPECT_EQ(dm->getCurrentDownload().albumId, 202);
    EXPECT_EQ(queued(dm), (std::vector<int>{203, 204, 205, 206, 207}));
    EXPECT_EQ(scene->getDownloadIds(), (std::vector<int>{201, 202, 203, 204, 205, 206, 207}));

    // Item 205 is still waiting, not under way, yet its button stops the whole queue and empties
    // it; the second tap has to get downloads going again.
    engine::Node* button = scene->getItemPanels()[4].downloadButton.get();
    notices.toasts.clear();
    tap(centreOf(button));
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(notices.toasts, Calls{"<download_data_hold> 2.0"});
    EXPECT_TRUE(dm->getDownloadQueue().empty());

    scripted::clearCalls();
    tap(centreOf(button));
    EXPECT_TRUE(dm->isDownloadingNow());
    EXPECT_EQ(notices.toasts.back(), "<download_data> 2.0");
    EXPECT_TRUE(dialogs().empty()); // asked for on Wi-Fi: no question
}

TEST_F(AlbumSceneTest, GaugeFollowsTheProgressAndTheIndicatorOnlyProgressReports) {
    AlbumScene* scene = startOnWifi();
    ASSERT_EQ(dm->getCurrentDownload().albumId, 201);
    const AlbumScene::ItemPanel& panel = scene->getItemPanels()[0];
    engine::Node* gauge = LumoUtil::findFirstChildByTag(panel.slider.get(), "sliderGauge", false);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(panel.slider->getContentSize(), Size(200, 22));

    hostReports(201, 25, 100, 1);
    // 25 of 100 bytes on a slider 200 wide make 50. The height stays at the layout's 10, although
    // the slider itself is 22 high.
    EXPECT_FLOAT_EQ(gauge->getContentSize().width, 0.25f * 200);
    EXPECT_FLOAT_EQ(gauge->getContentSize().height, 10);
    EXPECT_TRUE(panel.downloadIndicator->isVisible());
    // Size and digest must be in place before the report of state 2, because that report has the
    // package checked.
    onTheDevice(201, 100, "c");
    hostReports(201, 100, 100, 2);
    EXPECT_FALSE(panel.downloadButton->isVisible());
    EXPECT_FALSE(panel.slider->isVisible());
    EXPECT_FALSE(panel.downloadIndicator->isVisible()) << "a downloaded panel stops spinning";
    // The next item's report of another state hides its indicator again.
    const AlbumScene::ItemPanel& next = scene->getItemPanels()[1];
    hostReports(202, 50, 100, 1);
    EXPECT_TRUE(next.downloadIndicator->isVisible());
    hostReports(202, 50, 100, 5);
    EXPECT_FALSE(next.downloadIndicator->isVisible());
}

// A download that is not the catalogue's package leaves its panel with the download button
// and an empty gauge, and after the second attempt the failure notice.
TEST_F(AlbumSceneTest, ADamagedDownloadShowsTheDownloadButtonAgainWithTheNotice) {
    AlbumScene* scene = startOnWifi();
    ASSERT_EQ(dm->getCurrentDownload().albumId, 201);
    const AlbumScene::ItemPanel& panel = scene->getItemPanels()[0];
    engine::Node* gauge = LumoUtil::findFirstChildByTag(panel.slider.get(), "sliderGauge", false);
    ASSERT_TRUE(gauge);
    onTheDevice(201, 100, "0000"); // the right size, bytes flipped
    // The first failure has the item fetched again and the second gives it up, so 202 is next and
    // one notice covers both attempts. Each round reports 90 of 100 first, so the gauge has
    // something to lose when it returns to 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
        hostReports(201, 90, 100, 1);
        hostReports(201, 100, 100, 2);
        EXPECT_TRUE(panel.downloadButton->isVisible()) << attempt;
        EXPECT_TRUE(panel.slider->isVisible()) << attempt;
        EXPECT_FLOAT_EQ(gauge->getContentSize().width, 0) << attempt;
        EXPECT_FALSE(panel.downloadIndicator->isVisible()) << attempt;
    }
    EXPECT_FALSE(dm->getAlbumData(201)->downloaded);
    EXPECT_EQ(dm->getCurrentDownload().albumId, 202);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs().front().find("download_failed"), std::string::npos) << dialogs().front();
}

// The more button's way out: after its effect, the parental lock and nothing else; a double
// tap, or a tap on another button during the effect, adds nothing; three wrong attempts open
// neither the other app nor its store page.
TEST_F(AlbumSceneTest, MoreButtonOpensOneLockAfterItsEffectAndAWrongAnswerOpensNothing) {
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    ASSERT_TRUE(scene->getMenuButton("more"));
    // With the other app absent the lock guards its installation, hence the "install" in the lock
    // key and in the final log line.
    scripted::answerBool("isInstalled", false);
    scripted::clearCalls();
    tap(centreOf(scene->getMenuButton("more")));
    runFrames(3);
    tap(centreOf(scene->getMenuButton("more")));
    tap(centreOf(scene->getMenuButton("home")));
    // The log line belongs to the button's action, which is still waiting for the effect; exactly
    // one may appear once the effect is over, though three taps were made.
    EXPECT_TRUE(callsStartingWith("ZelGameWebLog.sendLog(").empty());
    runSeconds(0.5f);
    EXPECT_EQ(callsStartingWith("ZelGameWebLog.sendLog("),
              Calls{"ZelGameWebLog.sendLog(\"more_btn_click\")"});
    EXPECT_EQ(scene->getMenuEffect(), nullptr);
    // The vector also keeps the lock alive: the test asks for its parent after the popup has
    // closed and left the scene.
    engine::RefVector<PopupKidsLock> locks;
    LumoUtil::findAllChildsByClass(scene, locks, 1, false);
    ASSERT_EQ(locks.size(), 1u);
    PopupKidsLock* lock = locks.at(0);
    EXPECT_EQ(lock->getLockKey(), "kovojump2_install");
    runSeconds(0.5f);
    EXPECT_EQ(director()->getRunningScene(), scene) << "the home tap was ignored";
    for (int attempt = 0; attempt < PopupKidsLock::kAttempts; ++attempt) {
        for (int i = 0; i < PopupKidsLock::kDigits; ++i) {
            engine::Node* key = engine::Node::create();
            // One more than the expected digit, with 9 turning to 0, is wrong at every place. The
            // digits are read anew for each key, so the test holds even if a new attempt brings
            // new ones.
            key->setTag((lock->getExpectedDigits()[i] + 1) % 10);
            lock->onClickNum(key);
        }
        runFrames(40);
    }
    EXPECT_EQ(lock->getParent(), nullptr);
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.runApp").empty());
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.installApp").empty());
    EXPECT_THAT(
        scripted::calls(),
        Contains("ZelGameWebLog.sendLog(\"kovojump_kovojump2btn__install_kidslock_fail\")"));
}

TEST_F(AlbumSceneTest, AnAlbumNumberThatIsNotOneToThreeOpensAlbumOne) {
    // Album 1 takes its items from store id 10, the single-item key itself, so this catalogue has
    // to name that group and not 12.
    dm->parseData(datatest::documentWith(
        {{101, url(101), 100, "c"}, {102, url(102), 100, "c"}},
        "\"store_list\": [{\"store_item_id\": 10, \"include_album_item_ids\": [101, 102]}], " +
            datatest::configMember({{"singleitem_key", std::to_string(kSingleItemKey)}})));
    for (int stored : {0, -1, 4}) {
        SCOPED_TRACE(stored);
        ZelGameProperty::setInt("main_menu_selected_id", stored);
        AlbumScene* scene = start();
        EXPECT_EQ(scene->getAlbum(), 1);
        ASSERT_EQ(scene->getItemPanels().size(), 2u);
        EXPECT_EQ(panelNumber(scene->getItemPanels()[1]), "2");
    }
}

TEST_F(AlbumSceneTest, TheBannerLeadsToTheCameraAndTheBackKeyHome) {
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    engine::Node* camera = LumoUtil::findFirstChildByTag(scene->getBanner(), "camera", false);
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->isVisible());
    tap(centreOf(camera));
    // The fallback of -7 tells a stored 0 apart from a value that was not stored.
    EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -7), 0);
    EXPECT_THAT(logged("AlbumScene"), Contains("The camera album is not built yet"));

    // The back key with no popup open goes home, as the home button does.
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runSeconds(0.4f);
    EXPECT_TRUE(dynamic_cast<MainScene*>(director()->getRunningScene()));
}

TEST_F(AlbumSceneTest, BackKeyClosesAnOpenPopupBeforeItGoesHome) {
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    // The first back key is used up by the popup. The 0.4 s after it would be enough for the way
    // home, so the unchanged scene shows that the key went no further.
    LocalUtil::showPopup(scene, engine::Node::create(), true);
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    runSeconds(0.4f);
    EXPECT_EQ(director()->getRunningScene(), scene);
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runSeconds(0.4f);
    EXPECT_TRUE(dynamic_cast<MainScene*>(director()->getRunningScene()));
}

TEST_F(AlbumSceneTest, HomeButtonGoesHomeAfterItsEffect) {
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    tap(centreOf(scene->getMenuButton("home")));
    // Short of the effect's 0.45 s, so the album must still be running; the two waits together are
    // 0.8 s against the 0.75 s needed.
    runSeconds(0.4f);
    EXPECT_EQ(director()->getRunningScene(), scene);
    runSeconds(0.4f); // the effect's 0.45 s, then the 0.3 s cross-fade
    EXPECT_TRUE(dynamic_cast<MainScene*>(director()->getRunningScene()));
}

TEST_F(AlbumSceneTest, BackgroundStopsTheQueueAndTheForegroundStartsItAgainOnWifi) {
    scripted::answerInt("getNetworkState", ZelGameUtils::NetworkWifi);
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    ASSERT_TRUE(dm->isDownloadingNow());
    notices.toasts.clear();
    engine::NotificationCenter::getInstance().postNotification("come_to_background");
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(notices.toasts, Calls{"<download_data_hold> 2.0"});
    engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
    EXPECT_TRUE(dm->isDownloadingNow());

    // Leaving the album stops its downloads; later reports reach no album.
    scene->onClickHomeBtn();
    // The button's method was called directly, without the tap's effect, so the cross-fade is all
    // there is to wait for. The report and the notice that follow must not wake the closed album:
    // a listener left behind could start the queue again.
    runSeconds(0.4f);
    EXPECT_FALSE(dm->isDownloadingNow());
    hostReports(201, 50, 100, 1);
    engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
    EXPECT_FALSE(dm->isDownloadingNow());
}

// firstTimeInProcess goes into AlbumScene::askMobileData; started and asked are what opening the
// album must lead to.
struct NetworkCase {
    const char* name;
    int network;
    bool firstTimeInProcess;
    bool started;
    bool asked;
};

TEST_F(AlbumSceneTest, OpeningTheAlbumFollowsTheNetworkRules) {
    const NetworkCase cases[] = {
        {"Wi-Fi", ZelGameUtils::NetworkWifi, true, true, false},
        {"mobile data, first time", ZelGameUtils::NetworkMobile, true, false, true},
        {"mobile data, later", ZelGameUtils::NetworkMobile, false, false, false},
        {"no network", ZelGameUtils::NetworkNone, true, false, false},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's album has to be gone before the data is reset, so the director ends and
        // a frame runs first. The reset DataManager is then given its notices again.
        director()->end();
        runFrames(1);
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
        parseCatalogue(2, 1);
        scripted::answerInt("getNetworkState", c.network);
        // A static flag that lasts as long as the process, so each case sets it by hand. Opening
        // the album leaves it false in all four cases, even when no question was asked.
        AlbumScene::askMobileData = c.firstTimeInProcess;
        scripted::clearCalls();
        start();
        EXPECT_EQ(dm->isDownloadingNow(), c.started);
        EXPECT_FALSE(AlbumScene::askMobileData);
        // Without network the album opens in silence when it has a catalogue; the notice comes
        // with a press of a download button, or when there is no catalogue.
        if (c.asked) {
            EXPECT_THAT(dialogs(), Contains(testing::HasSubstr("\"threeg_download_alert\"")));
        } else {
            EXPECT_TRUE(dialogs().empty());
        }
        if (!c.started) { // the items wait in the queue
            EXPECT_EQ(queued(dm), (std::vector<int>{201, 202, 203}));
        }
    }
}

TEST_F(AlbumSceneTest, YesToTheMobileDataQuestionStartsTheQueue) {
    scripted::answerInt("getNetworkState", ZelGameUtils::NetworkMobile);
    parseCatalogue(2, 1);
    start();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], testing::EndsWith(", 4353)"));
    EXPECT_FALSE(dm->isDownloadingNow());
    // The answer carries the sequence number of the dialog on show, and 0 as the button is the
    // yes.
    ASSERT_TRUE(
        fireVoid(kMsgBox, "onZelGameMsgBoxResult", "(II)V",
                 {CallbackArg::integer(ZelGameMsgBox::g_iCurrentSeqId), CallbackArg::integer(0)}));
    EXPECT_TRUE(dm->isDownloadingNow());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 201);
}

// Downloads kept to Wi-Fi by the parents: on mobile data the album neither asks nor starts,
// whether it opens for the first time or a download button is pressed; it says there is no
// network, and the items wait in the queue.
TEST_F(AlbumSceneTest, OnlyOnWifiMobileDataGetsTheNoNetworkNoticeInsteadOfTheQuestion) {
    ParentsSettings::setWifiOnly(true);
    scripted::answerInt("getNetworkState", ZelGameUtils::NetworkMobile);
    parseCatalogue(2, 1);
    // The question is still due in this process, so its absence below comes from the parents'
    // setting.
    AlbumScene::askMobileData = true;
    scripted::clearCalls();
    AlbumScene* scene = start();
    // The tap at the end of the first round makes what the second round checks; the tap after the
    // second is not looked at. The queue is compared as a superset, which leaves room for a press
    // to add to what already waits.
    for (const char* when : {"opening", "the download button"}) {
        SCOPED_TRACE(when);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_THAT(dialogs()[0], testing::HasSubstr("\"network_not_connected\""));
        EXPECT_FALSE(dm->isDownloadingNow());
        EXPECT_THAT(queued(dm), testing::IsSupersetOf({201, 202, 203}));
        EXPECT_TRUE(downloads().empty());
        scripted::clearCalls();
        tap(centreOf(scene->getItemPanels()[1].downloadButton.get()));
    }
}

TEST_F(AlbumSceneTest, DownloadButtonWithoutNetworkSaysSoAndOnlyQueues) {
    parseCatalogue(2, 1);
    AlbumScene* scene = start();
    scripted::clearCalls();
    tap(centreOf(scene->getItemPanels()[1].downloadButton.get()));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], testing::HasSubstr("\"network_not_connected\""));
    EXPECT_THAT(dialogs()[0], testing::EndsWith(", 0)"));
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(scene->getDownloadIds(), (std::vector<int>{201, 202, 203}));
    EXPECT_FALSE(dm->getDownloadQueue().empty());
    EXPECT_TRUE(downloads().empty());
}

// A first run without network: no catalogue, so the album says there is no network (once), asks
// for the catalogue again at each return, and fills itself when a patch brings its items.
TEST_F(AlbumSceneTest, AFirstRunWithoutNetworkSaysSoAndFillsWhenTheCatalogueArrives) {
    // Passes a finished patch on to the album, so it has to live as long as the test.
    AppShell app;
    ZelGameProperty::setInt("main_menu_selected_id", 2); // no catalogue yet
    scripted::clearCalls();
    AlbumScene* scene = start();
    EXPECT_TRUE(scene->getItemPanels().empty());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], testing::HasSubstr("\"network_not_connected\""));

    scripted::clearCalls();
    engine::NotificationCenter::getInstance().postNotification("come_to_foreground");
    EXPECT_TRUE(dialogs().empty()) << "said once";
    EXPECT_EQ(callsStartingWith("ZelGamePatcher.initPatcher(").size(), 1u);

    // A patch that brings nothing leaves the album as it is; the catalogue's arrival opens it
    // again with its panels.
    scripted::answerString("getListConfig", "");
    app.onZelPatcherPatchComplete();
    runFrames(2);
    EXPECT_EQ(director()->getRunningScene(), scene);
    std::vector<datatest::Item> items = {{201, url(201), 100, "c"}, {202, url(202), 100, "c"}};
    const std::string document = datatest::documentWith(
        items, "\"store_list\": [{\"store_item_id\": 12, \"include_album_item_ids\": "
               "[201, 202]}], " +
                   datatest::configMember({{"singleitem_key", std::to_string(kSingleItemKey)}}));
    scripted::answerString("getListConfig", document.c_str());
    app.onZelPatcherPatchComplete();
    runFrames(2);
    // The album has been replaced by a new scene, so the pointer is fetched from the director
    // again; the old one is only compared from here on.
    auto* filled = dynamic_cast<AlbumScene*>(director()->getRunningScene());
    ASSERT_TRUE(filled);
    EXPECT_NE(filled, scene);
    EXPECT_EQ(filled->getAlbum(), 2) << "the first catalogue's home button does not move it";
    EXPECT_EQ(filled->getItemPanels().size(), 2u);

    // An album with panels stays itself when a later patch completes.
    app.onZelPatcherPatchComplete();
    runFrames(2);
    EXPECT_EQ(director()->getRunningScene(), filled);
}

} // namespace
} // namespace scenes_test
