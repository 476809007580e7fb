// The grown-ups' corner: home's padlock opens it only through the parental lock, each control
// does what it says (the stored settings, the delete question and the album's panels after it,
// "download all", the two switches), and the close button and the back key go home.
#include "parents/ParentsCornerScene.h"

#include "data/ParentsSettings.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/detail/SceneText.h"
#include "tests/parents/ParentsSceneTest.h"
#include "tests/resources/TranslatedTexts.h"

#include <gmock/gmock.h>

namespace parents_test {
namespace {

using hosttest::CallbackArg;
using hosttest::fireVoid;
using testing::HasSubstr;

// JNI spells the class with slashes; answerDialog fires its result callback on this class.
constexpr const char* kMsgBox = "org/playroom/host/ZelGameMsgBox";
constexpr int kSingleItemKey = 10; // album 1's groups are 10 and 11
// The corner's texts count in units of 1024 * 1024 bytes: three packages are 6291456 bytes, shown
// as "6.0 MB", where a decimal megabyte would give 6.3.
constexpr int kPackageBytes = 2 * 1024 * 1024;

// The same text serves as an item's address, as the key of its scripted answers and as what the
// tests look for in recorded calls, so all of them must build it here.
std::string url(int id) {
    return "http://h/" + std::to_string(id) + ".zip";
}

class ParentsCornerSceneTest : public ParentsSceneTest {
protected:
    // Album 1 with items 101 and 102 in its first group and 103 in its second, packages of
    // 2 MiB; those in `present` are on the device.
    void parseAlbumOne(const std::vector<int>& present) {
        std::vector<datatest::Item> items;
        for (int id : {101, 102, 103}) {
            const std::string digest = "d" + std::to_string(id);
            items.emplace_back(id, url(id), kPackageBytes, digest);
            const bool there = std::find(present.begin(), present.end(), id) != present.end();
            // The answer is keyed by the address, so each item has its own size: the full package
            // size for one in `present`, 0 for one that is absent.
            scripted::answerIntFor("getDonwloadedSize", url(id).c_str(), there ? kPackageBytes : 0);
            scripted::answerStringFor("calcMD5", ("/scripted-downloads/" + url(id)).c_str(),
                                      there ? digest.c_str() : "");
        }
        // The scripted answers are set before this call, so a size or digest asked for during or
        // after parsing already finds them. Album 2 gets no songs here, which the tests below rely
        // on.
        dm->parseData(datatest::documentWith(
            items,
            "\"store_list\": [{\"store_item_id\": 10, \"include_album_item_ids\": [101, "
            "102]}, {\"store_item_id\": 11, \"include_album_item_ids\": [103]}], " +
                datatest::configMember({{"singleitem_key", std::to_string(kSingleItemKey)}})));
        // A fatal assertion leaves only this helper, not the test that called it, and needs the
        // helper to return void.
        ASSERT_EQ(dm->getSingleItemKey(), kSingleItemKey);
    }
    // Goes straight to the corner without home or its lock, for the tests that are about the
    // controls.
    ParentsCornerScene* openCorner() { return show(ParentsCornerScene::create()); }
    // Answers the open message box with `button`.
    static void answerDialog(int button) {
        // The sequence id is read at the moment of the answer, so a box must have been shown
        // before this call. In the tests below button 0 is yes and button 1 is no.
        ASSERT_TRUE(fireVoid(
            kMsgBox, "onZelGameMsgBoxResult", "(II)V",
            {CallbackArg::integer(ZelGameMsgBox::g_iCurrentSeqId), CallbackArg::integer(button)}));
    }
    // Counts from the last scripted::clearCalls(), so a test that asserts a number of boxes clears
    // the calls first.
    static Calls dialogs() { return callsStartingWith("ZelGameMsgBox.showMsgBox("); }
    static Calls deletions() { return callsStartingWith("ZelGameContentProxy.deleteFile("); }
};

// --- the way in ------------------------------------------------------------------------------

// How the lock is answered, and whether the corner follows.
struct LockCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only characters
    // gtest accepts there.
    const char* name;
    int wrongAttempts; // before the answer below
    bool closes;       // the close button instead of the right digits
    bool opens;
};

class PadlockTest : public ParentsCornerSceneTest, public testing::WithParamInterface<LockCase> {};

TEST_P(PadlockTest, TheCornerOpensOnlyOnTheLocksRightAnswer) {
    const LockCase& c = GetParam();
    MainScene* home = show(MainScene::create());
    ASSERT_TRUE(control(home, "onClickParentsBtn")) << "the top strip has the padlock";
    press(home, "onClickParentsBtn");
    press(home, "onClickParentsBtn"); // a double tap shows one lock
    engine::RefVector<PopupKidsLock> locks;
    // The depth of 1 limits the search to home's direct children, where the lock is expected.
    LumoUtil::findAllChildsByClass(home, locks, 1, false);
    ASSERT_EQ(locks.size(), 1u);
    PopupKidsLock* lock = locks.at(0);
    EXPECT_EQ(lock->getLockKey(), "parents_corner");
    EXPECT_EQ(home->getParentsLock(), lock);
    runSeconds(0.5f); // the lock comes in

    for (int attempt = 0; attempt < c.wrongAttempts; ++attempt) {
        // One more than the right digit, modulo 10, is still a key from 0 to 9 and is wrong every
        // time: 4 becomes 5 and 9 becomes 0. The digits are read from the lock again for each
        // press.
        for (int i = 0; i < PopupKidsLock::kDigits; ++i)
            press(lock, "onClickNum", (lock->getExpectedDigits()[i] + 1) % 10);
        runSeconds(0.6f); // the shake
    }
    // Once the wrong attempts reach kAttempts the lock is expected to close by itself, so no
    // further control is pressed on it.
    if (c.wrongAttempts < PopupKidsLock::kAttempts) {
        if (c.closes)
            press(lock, "onClickClose");
        else
            for (int i = 0; i < PopupKidsLock::kDigits; ++i)
                press(lock, "onClickNum", lock->getExpectedDigits()[i]);
    }
    // Waits out a change of scene; read earlier, the running scene could still be the transition.
    engine::Scene* running = settledScene();
    EXPECT_EQ(dynamic_cast<ParentsCornerScene*>(running) != nullptr, c.opens);
    // Compares the pointer without following it, because home may be gone once the corner has
    // replaced it.
    EXPECT_EQ(running == home, !c.opens);
    // Here home is still the running scene, so it can be asked for its lock.
    if (!c.opens) {
        EXPECT_EQ(home->getParentsLock(), nullptr) << "the lock has closed";
    }
}

// The cases sit on both sides of the limit: after two wrong attempts the right digits still open
// the corner, after a third there is no lock left to answer.
INSTANTIATE_TEST_SUITE_P(Answers, PadlockTest,
                         testing::Values(LockCase{"right", 0, false, true},
                                         LockCase{"rightAfterTwoWrong", 2, false, true},
                                         LockCase{"threeWrong", 3, false, false},
                                         LockCase{"closed", 0, true, false},
                                         LockCase{"closedAfterOneWrong", 1, true, false}),
                         [](const testing::TestParamInfo<LockCase>& info) {
                             return std::string(info.param.name);
                         });

// While home's burst leads to an album, the padlock opens no lock over the leaving scene.
TEST_F(ParentsCornerSceneTest, ThePadlockIsQuietWhileAnotherButtonLeads) {
    MainScene* home = show(MainScene::create());
    // Called directly rather than tapped, so the padlock press below comes before any further
    // frame has run and home is still on screen.
    home->onMainButtonClick(1);
    press(home, "onClickParentsBtn");
    EXPECT_EQ(home->getParentsLock(), nullptr);
}

// --- the controls ----------------------------------------------------------------------------

TEST_F(ParentsCornerSceneTest, EachLimitChoiceIsStoredAndShownAsTheChosenOne) {
    ParentsCornerScene* corner = openCorner();
    EXPECT_EQ(corner->getShownLimit(), 0) << "no limit at first";
    // SetUp leaves the limit at 0, so starting with 30 makes each press a real change; ending with
    // 0 shows that a limit can be taken away again.
    for (int minutes : {30, 15, 60, 45, 0}) {
        // The minutes are the menu item's tag. 0 is matched like any other tag, since only a
        // negative one means any item.
        press(corner->getLayout(), "onClickLimitChoice", minutes);
        // The fallback "?" can't equal a number, so a value that was not stored fails here, even
        // for 0.
        EXPECT_EQ(ZelGameProperty::getString("parents_time_limit", "?"), std::to_string(minutes));
        EXPECT_EQ(ParentsSettings::getTimeLimitMinutes(), minutes);
        EXPECT_EQ(corner->getShownLimit(), minutes);
    }
    // A limit set elsewhere shows when the corner opens again.
    ScreenTimeKeeper::sharedInstance()->setLimitMinutes(45);
    // A new scene takes the place of the first, so `corner` must not be used after this.
    EXPECT_EQ(openCorner()->getShownLimit(), 45);
}

TEST_F(ParentsCornerSceneTest, TheTimeUsedTodayFollowsTheKeeper) {
    ScreenTimeKeeper* keeper = ScreenTimeKeeper::sharedInstance();
    ParentsCornerScene* corner = openCorner();
    // The keeper is shared by the whole process and may already have counted time, so the test
    // measures from a baseline. The cast drops part minutes, as the shown text does.
    const int before = static_cast<int>(keeper->getUsedSecondsToday() / 60);
    EXPECT_EQ(corner->getUsedTodayText(), "Used today: " + std::to_string(before) + " min");
    // Two minutes of foreground frames, then the corner's next look at the keeper.
    for (int tick = 0; tick < 240; ++tick)
        keeper->tick(0.5);
    // Runs slightly past the refresh interval, so that the corner has read the keeper again before
    // its text is checked.
    runSeconds(ParentsCornerScene::kRefreshInterval + 0.1f);
    const int after = static_cast<int>(keeper->getUsedSecondsToday() / 60);
    // 240 ticks of 0.5 s are 120 s, which adds two whole minutes from any starting second. The
    // frames run since then may add time too and cross another minute, hence "at least".
    EXPECT_GE(after, before + 2);
    EXPECT_EQ(corner->getUsedTodayText(), "Used today: " + std::to_string(after) + " min");
}

TEST_F(ParentsCornerSceneTest, TheSwitchesFlipTheStoredSettings) {
    ParentsCornerScene* corner = openCorner();
    EXPECT_FALSE(corner->isWifiOnlyShown());
    EXPECT_TRUE(corner->isUsageSharingShown()) << "usage data is shared until a parent says no";

    press(corner->getLayout(), "onClickWifiOnly");
    // The switch is stored as text. The empty fallback keeps a missing value from passing as
    // "true".
    EXPECT_EQ(ZelGameProperty::getString("parents_wifi_only", ""), "true");
    EXPECT_TRUE(ParentsSettings::isWifiOnly());
    EXPECT_TRUE(corner->isWifiOnlyShown());
    press(corner->getLayout(), "onClickWifiOnly");
    EXPECT_FALSE(ParentsSettings::isWifiOnly());
    EXPECT_FALSE(corner->isWifiOnlyShown());

    press(corner->getLayout(), "onClickShareUsage");
    EXPECT_EQ(ZelGameProperty::getString("parents_share_usage", ""), "false");
    EXPECT_FALSE(corner->isUsageSharingShown());
    scripted::clearCalls();
    // The same probe is sent again after the switch is turned back on; that second call shows that
    // the silence here comes from the setting.
    ZelGameWebLog::log("corner_probe", nullptr);
    EXPECT_TRUE(callsStartingWith("ZelGameWebLog").empty()) << "nothing is sent while off";
    press(corner->getLayout(), "onClickShareUsage");
    EXPECT_TRUE(ParentsSettings::isUsageSharingOn());
    EXPECT_TRUE(corner->isUsageSharingShown());
    ZelGameWebLog::log("corner_probe", nullptr);
    // The list was empty at the check above, so whatever it holds now came after that point.
    EXPECT_FALSE(callsStartingWith("ZelGameWebLog").empty());
}

TEST_F(ParentsCornerSceneTest, DeleteAsksFirstAndThenTheAlbumsPanelsAskForDownloadAgain) {
    parseAlbumOne({101, 102, 103});
    ParentsCornerScene* corner = openCorner();
    EXPECT_EQ(corner->getAlbumText(1), "Album 1: 3 of 3 songs, 6.0 MB");
    EXPECT_EQ(corner->getAlbumStateText(1), "Every song is on this device.");
    // The parsed data names no group for album 2, so its totals are zero and its state text
    // differs from that of a complete album.
    EXPECT_EQ(corner->getAlbumText(2), "Album 2: 0 of 0 songs, 0.0 MB");
    EXPECT_EQ(corner->getAlbumStateText(2), "No songs to download yet.");

    // "No" keeps the songs.
    scripted::clearCalls();
    // The tag picks the album whose button is pressed.
    press(corner->getLayout(), "onClickDeleteSongs", 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], HasSubstr("Delete the songs of album 1 from this device?"));
    EXPECT_TRUE(deletions().empty()) << "nothing goes before the answer";
    answerDialog(1);
    EXPECT_TRUE(deletions().empty());
    // Asks the data manager as well as the call list, so the count of songs is known to be
    // unchanged after the "no".
    EXPECT_EQ(dm->getAlbumStorage(1).songsOnDevice, 3);

    // "Yes" removes every package of the album; the host no longer has them.
    press(corner->getLayout(), "onClickDeleteSongs", 1);
    answerDialog(0);
    // The calls were not cleared after the "no", but the list was empty then, so every entry comes
    // from the "yes".
    const Calls deleted = deletions();
    // Three calls, together with a match for each of the three addresses below, mean one deletion
    // for each package and none besides.
    ASSERT_EQ(deleted.size(), 3u);
    for (int id : {101, 102, 103})
        EXPECT_THAT(deleted, testing::Contains(HasSubstr(url(id)))) << id;
    // The scripted backend keeps giving its set answers whatever is deleted, so the missing files
    // have to be scripted by hand before the corner refreshes.
    for (int id : {101, 102, 103})
        scripted::answerIntFor("getDonwloadedSize", url(id).c_str(), 0);
    runSeconds(ParentsCornerScene::kRefreshInterval + 0.1f);
    EXPECT_EQ(corner->getAlbumText(1), "Album 1: 0 of 3 songs, 0.0 MB");
    EXPECT_EQ(corner->getAlbumStateText(1), "");

    // Stored before the album scene is created, so that the scene finds album 1 selected.
    ZelGameProperty::setInt("main_menu_selected_id", 1);
    AlbumScene* album = show(AlbumScene::create());
    // Also keeps the loop below from passing on an empty list.
    ASSERT_EQ(album->getItemPanels().size(), 3u);
    for (const AlbumScene::ItemPanel& panel : album->getItemPanels()) {
        ASSERT_TRUE(panel.downloadButton) << panel.itemId;
        EXPECT_TRUE(panel.downloadButton->isVisible()) << panel.itemId;
    }
}

// "Download all" on each network: what is asked or said, and whether album 1 is fetched.
struct DownloadCase {
    const char* name;
    int network;
    bool wifiOnly;
    const char* dialog; // the text key the dialog shows; nullptr: none
    int answer;         // the button pressed on it
    // True means exactly one download call, for item 101; false means no call and no running
    // download.
    bool fetches;
};

class DownloadAllTest : public ParentsCornerSceneTest,
                        public testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadAllTest, FollowsTheAlbumsRuleForADownloadPress) {
    const DownloadCase& c = GetParam();
    scripted::answerBool("download", true);
    // 1 << 40 bytes is 1 TiB against the 4 MiB still missing, so free space can't decide a case
    // and only the network, the setting and the answer do.
    scripted::answerLong("getFreeSpace", 1LL << 40);
    scripted::answerInt("getNetworkState", c.network);
    ParentsSettings::setWifiOnly(c.wifiOnly);
    // Only the middle item is present, which leaves 101 and 103 to fetch and makes 101, not 102,
    // the first one expected.
    parseAlbumOne({102});
    ParentsCornerScene* corner = openCorner();
    EXPECT_EQ(corner->getAlbumText(1), "Album 1: 1 of 3 songs, 2.0 MB");
    EXPECT_EQ(corner->getAlbumStateText(1), "");
    scripted::clearCalls();
    press(corner->getLayout(), "onClickDownloadAll", 1);
    if (c.dialog) {
        ASSERT_EQ(dialogs().size(), 1u);
        // The expected words come from the text key, so the case table holds no wording of its
        // own.
        EXPECT_THAT(dialogs()[0], HasSubstr(scenes_detail::localized(c.dialog)));
        EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.download(").empty())
            << "nothing is fetched before the answer";
        // The "network_not_connected" cases press button 0 too, and must still fetch nothing.
        answerDialog(c.answer);
    } else {
        EXPECT_TRUE(dialogs().empty());
    }
    const Calls fetched = callsStartingWith("ZelGameContentProxy.download(");
    EXPECT_EQ(dm->isDownloadingNow(), c.fetches);
    if (!c.fetches) {
        EXPECT_TRUE(fetched.empty());
        EXPECT_EQ(corner->getAlbumStateText(1), "");
        return;
    }
    // For this download the field albumId holds the item's id, 101, not the album's number 1.
    EXPECT_EQ(dm->getCurrentDownload().albumId, 101);
    // Two songs are missing, yet only the first has been requested at this point; 103 has not been
    // asked for.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_THAT(fetched[0], HasSubstr(url(101)));
    EXPECT_EQ(corner->getAlbumStateText(1), "Downloading...");
    EXPECT_EQ(corner->getAlbumStateText(2), "No songs to download yet.");
}

// mobileYes and mobileNo differ only in the button pressed. With the Wi-Fi-only setting, a mobile
// network gets the same message as no network at all.
INSTANTIATE_TEST_SUITE_P(
    Networks, DownloadAllTest,
    testing::Values(DownloadCase{"wifi", ZelGameUtils::NetworkWifi, false, nullptr, 0, true},
                    DownloadCase{"mobileYes", ZelGameUtils::NetworkMobile, false,
                                 "threeg_download_alert", 0, true},
                    DownloadCase{"mobileNo", ZelGameUtils::NetworkMobile, false,
                                 "threeg_download_alert", 1, false},
                    DownloadCase{"mobileKeptToWifi", ZelGameUtils::NetworkMobile, true,
                                 "network_not_connected", 0, false},
                    DownloadCase{"none", ZelGameUtils::NetworkNone, false, "network_not_connected",
                                 0, false}),
    [](const testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

// --- the way out -----------------------------------------------------------------------------

TEST_F(ParentsCornerSceneTest, TheCloseButtonAndTheBackKeyGoHomeOnce) {
    // Each pass opens its own corner, the second one in place of the home that the first pass
    // ended on.
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        // Held here: the scene that is left may be gone before the presses below.
        const engine::RefPtr<ParentsCornerScene> corner = openCorner();
        if (backKey)
            engine::KeypadDispatcher::getInstance().dispatchBackKey();
        else
            press(corner->getLayout(), "onClickCloseBtn");
        // A second press while home comes in makes no second home.
        corner->onBackClicked();
        // Called directly with no sender, as is the back handler above, so the second press
        // reaches the scene even when touches no longer would.
        corner->onClickCloseBtn(nullptr);
        EXPECT_NE(dynamic_cast<MainScene*>(settledScene()), nullptr);
    }
}

// --- texts -----------------------------------------------------------------------------------

TEST(ParentsCornerTextsTest, EveryTextTheCornerShowsIsInBothLanguages) {
    resources_test::UseBuiltResources resources;
    // Joins the fixed texts and those with placeholders into one list, so a key added to either
    // array is checked without a change here.
    std::vector<const char*> keys(std::begin(ParentsCornerScene::kFixedTexts),
                                  std::end(ParentsCornerScene::kFixedTexts));
    keys.insert(keys.end(), std::begin(ParentsCornerScene::kFilledTexts),
                std::end(ParentsCornerScene::kFilledTexts));
    // Only the presence of a placeholder is compared: "{album}" in one language and not in the
    // other fails, while its position may differ, as word order does.
    resources_test::expectTranslatedTexts(
        keys, [](const std::string& english, const std::string& korean) {
            // The placeholders the scene fills are the same in both.
            for (const char* placeholder : {"{minutes}", "{album}", "{songs}", "{total}", "{size}"})
                EXPECT_EQ(english.find(placeholder) == std::string::npos,
                          korean.find(placeholder) == std::string::npos)
                    << placeholder;
        });
}

} // namespace
} // namespace parents_test
