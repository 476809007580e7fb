// One album's songs through the real bridge: which items an album has, what they take on the
// device, deleting them (a file another album names stays, a running download of the album is
// stopped), downloading all of them, and the queue kept to Wi-Fi.
#include "data/ParentsSettings.h"
#include "host/ZelGameUtils.h"
#include "tests/data/support/DataTestFixture.h"

#include <set>

namespace datatest {
namespace {

constexpr int kSingleItemKey = 1100;

std::string url(int id) {
    return "http://h/a/" + std::to_string(id) + ".zip";
}

// Album 1: groups 1100 {101, 102, 103} and 1101 {103, 104, 105, 199}; 104's package is 101's
// file, 105 has no package and 199 is not in the catalogue. Album 2: group 1102 {201, 202}, and
// 202's package is 103's file. Album 3 has no groups. Packages are 100 bytes with MD5 "c".
std::string fixtureCatalogue() {
    const std::string stores =
        "\"store_list\": ["
        "{\"store_item_id\": 1100, \"include_album_item_ids\": [101, 102, 103]},"
        "{\"store_item_id\": 1101, \"include_album_item_ids\": [103, 104, 105, 199]},"
        "{\"store_item_id\": 1102, \"include_album_item_ids\": [201, 202]}], ";
    return documentWith({{101, url(101), 100, "c"},
                         {102, url(102), 100, "c"},
                         {103, url(103), 100, "c"},
                         {104, url(101), 100, "c"},
                         {105},
                         {201, url(201), 100, "c"},
                         {202, url(103), 100, "c"}},
                        stores +
                            configMember({{"singleitem_key", std::to_string(kSingleItemKey)}}));
}

class AlbumDownloadsTest : public DownloadQueueTest {
protected:
    void SetUp() override {
        DownloadQueueTest::SetUp();
        network(ZelGameUtils::NetworkWifi);
    }
    // The fixture catalogue with the packages of `present` whole on the device.
    void parseWith(const std::vector<int>& present) {
        for (const int id : present)
            onTheDevice(url(id), 100);
        dm->parseData(fixtureCatalogue());
        scripted::clearCalls();
    }
    static void onTheDevice(const std::string& address, int bytes) {
        scripted::answerIntFor("getDonwloadedSize", address.c_str(), bytes);
        scripted::answerStringFor("calcMD5", ("/scripted-downloads/" + address).c_str(), "c");
    }
    static void network(int state) { scripted::answerInt("getNetworkState", state); }
    // The addresses the host was asked to delete, each once.
    static std::set<std::string> deletedAddresses() {
        std::set<std::string> addresses;
        for (const std::string& call : callsStartingWith("ZelGameContentProxy.deleteFile(\""))
            addresses.insert(call.substr(call.find('"') + 1, call.rfind('"') - call.find('"') - 1));
        return addresses;
    }
    static std::string digestOf(int id) {
        return ZelGameProperty::getString(datadetail::PackageFactKeys(id, "en").digest.c_str(),
                                          "<none>");
    }
    bool downloaded(int id) const { return dm->getAlbumData(id)->downloaded; }
    Calls fetched() const { return callsStartingWith("ZelGameContentProxy.download("); }
};

TEST_F(AlbumDownloadsTest, AnAlbumHasItsGroupsItemsInPanelOrderEachOnce) {
    parseWith({});
    EXPECT_EQ(dm->getAlbumItemIds(1), (std::vector<int>{101, 102, 103, 104, 105}));
    EXPECT_EQ(dm->getAlbumItemIds(2), (std::vector<int>{201, 202}));
    for (const int album : {-1, 0, 3, 4})
        EXPECT_TRUE(dm->getAlbumItemIds(album).empty()) << album;
}

TEST_F(AlbumDownloadsTest, StorageCountsVerifiedSongsAndEachFileOnce) {
    parseWith({101, 103});
    struct Case {
        int album;
        int onDevice;
        int inAlbum;
        uint64_t bytes;
    };
    // Album 1: 101 and 104 share one file, 105 has nothing to fetch. Album 2 shares 103's file.
    for (const Case& c : {Case{1, 3, 4, 200}, Case{2, 1, 2, 100}, Case{3, 0, 0, 0},
                          Case{0, 0, 0, 0}, Case{7, 0, 0, 0}}) {
        const AlbumStorage storage = dm->getAlbumStorage(c.album);
        EXPECT_EQ(storage.songsOnDevice, c.onDevice) << c.album;
        EXPECT_EQ(storage.songsInAlbum, c.inAlbum) << c.album;
        EXPECT_EQ(storage.bytesOnDevice, c.bytes) << c.album;
    }
    // Nothing is hashed again to tell it.
    EXPECT_TRUE(callsStartingWith("ZelGamePatcher.calcMD5(").empty());
}

TEST_F(AlbumDownloadsTest, StorageCountsTheFileAnItemKeepsFromAnEarlierAddress) {
    parseWith({102});
    // The catalogue moves 102 to a new address: its old file waits for the new package.
    scripted::answerIntFor("getDonwloadedSize", (url(102) + "?v2").c_str(), 0);
    std::string moved = fixtureCatalogue();
    moved.replace(moved.find(url(102)), url(102).size(), url(102) + "?v2");
    dm->parseData(moved);
    EXPECT_FALSE(downloaded(102));
    EXPECT_EQ(dm->getAlbumStorage(1).bytesOnDevice, 100u);
    EXPECT_EQ(dm->getAlbumStorage(1).songsOnDevice, 0);
}

TEST_F(AlbumDownloadsTest, DeletingRemovesExactlyTheAlbumsFilesAndKeepsAShared) {
    parseWith({101, 102, 103, 201});
    dm->deleteAlbumSongs(1);

    EXPECT_EQ(deletedAddresses(), (std::set<std::string>{url(101), url(102)}));
    for (const int id : {101, 102, 104}) {
        EXPECT_FALSE(downloaded(id)) << id;
        EXPECT_EQ(dm->getAlbumData(id)->progress, 0.0f) << id;
        EXPECT_EQ(digestOf(id), "") << id;
    }
    // 103's file is album 2's 202 as well: it stays, and so does the song.
    EXPECT_TRUE(downloaded(103));
    EXPECT_EQ(digestOf(103), "c");
    EXPECT_TRUE(downloaded(201));
    EXPECT_TRUE(downloaded(202));
    // The album's panels are told, so they show their download buttons again.
    EXPECT_EQ(listener.heard, (Calls{"101 0/0 state 4", "102 0/0 state 4", "104 0/0 state 4"}));

    // With the files gone, a refresh agrees and the figures show what is left.
    for (const int id : {101, 102})
        onTheDevice(url(id), 0);
    dm->refreshDatas();
    EXPECT_FALSE(downloaded(101));
    const AlbumStorage storage = dm->getAlbumStorage(1);
    EXPECT_EQ(storage.songsOnDevice, 1);
    EXPECT_EQ(storage.bytesOnDevice, 100u);
    EXPECT_EQ(dm->getAlbumStorage(2).songsOnDevice, 2);
}

TEST_F(AlbumDownloadsTest, DeletingAlsoRemovesTheFileOfAnEarlierAddress) {
    parseWith({102});
    std::string moved = fixtureCatalogue();
    moved.replace(moved.find(url(102)), url(102).size(), url(102) + "?v2");
    dm->parseData(moved);
    scripted::clearCalls();
    dm->deleteAlbumSongs(1);
    EXPECT_TRUE(deletedAddresses().count(url(102)));
    EXPECT_TRUE(deletedAddresses().count(url(102) + "?v2"));
    EXPECT_EQ(ZelGameProperty::getString(datadetail::PackageFactKeys(102, "en").superseded.c_str(),
                                         "<none>"),
              "");
}

TEST_F(AlbumDownloadsTest, ARunningDownloadOfTheAlbumStopsAndTheQueueGoesOnWithTheRest) {
    parseWith({});
    dm->startDownloadQueue(102, {102, 201, 103});
    ASSERT_EQ(dm->getCurrentDownload().albumId, 102);
    scripted::clearCalls();

    dm->deleteAlbumSongs(1);
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.cancelDownload("),
              Calls{"ZelGameContentProxy.cancelDownload(\"" + url(102) + "\")"});
    EXPECT_TRUE(dm->isDownloadingNow());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 201);
    EXPECT_TRUE(queuedIds().empty()) << "103 is album 1's";
    EXPECT_EQ(fetched(),
              (Calls{"ZelGameContentProxy.download(\"" + url(201) + "\", \"c\", true)"}));
    // The cancelled download's late report does not touch the running one.
    hostReports(url(102), 0, 0, ZelGameContentProxyHandler::DownloadNoPackage);
    EXPECT_EQ(dm->getCurrentDownload().albumId, 201);
    EXPECT_EQ(fetched().size(), 1u);
}

TEST_F(AlbumDownloadsTest, ADownloadOfAnotherAlbumRunsOnWhileTheAlbumLeavesTheQueue) {
    parseWith({});
    dm->startDownloadQueue(201, {201, 101, 202});
    scripted::clearCalls();
    dm->deleteAlbumSongs(1);
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.cancel").empty());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 201);
    EXPECT_EQ(queuedIds(), (std::vector<int>{202}));
}

TEST_F(AlbumDownloadsTest, DownloadAllQueuesTheAlbumsMissingSongsOrAddsThemToTheRunningQueue) {
    parseWith({102});
    dm->downloadAllOfAlbum(1);
    EXPECT_EQ(notices.toasts, Calls{"<download_data> 2.0"});
    EXPECT_EQ(dm->getCurrentDownload().albumId, 101);
    EXPECT_EQ(queuedIds(), (std::vector<int>{103, 104}));

    dm->downloadAllOfAlbum(2);
    EXPECT_EQ(dm->getCurrentDownload().albumId, 101) << "the running download goes on";
    EXPECT_EQ(queuedIds(), (std::vector<int>{103, 104, 201, 202}));
    EXPECT_EQ(fetched().size(), 1u);
    EXPECT_EQ(notices.toasts.size(), 1u);
}

// Downloads kept to Wi-Fi fetch nothing on any other network, and an album's list waits;
// without the setting mobile data fetches as before.
TEST_F(AlbumDownloadsTest, OnlyOnWifiFetchesNothingOffWifi) {
    struct Case {
        bool wifiOnly;
        int network;
        bool fetches;
    };
    for (const Case& c : {Case{true, ZelGameUtils::NetworkWifi, true},
                          Case{true, ZelGameUtils::NetworkMobile, false},
                          Case{true, ZelGameUtils::NetworkNone, false},
                          Case{true, 0, false}, // the bridge could not tell
                          Case{false, ZelGameUtils::NetworkMobile, true}}) {
        SCOPED_TRACE(std::to_string(c.wifiOnly) + " network " + std::to_string(c.network));
        startAfresh();
        ParentsSettings::setWifiOnly(c.wifiOnly);
        network(c.network);
        parseWith({});
        dm->downloadAllOfAlbum(2);
        EXPECT_EQ(fetched().size(), c.fetches ? 1u : 0u);
        EXPECT_EQ(dm->isDownloadingNow(), c.fetches);
        if (c.fetches)
            continue;
        EXPECT_EQ(queuedIds(), (std::vector<int>{201, 202}));
        EXPECT_TRUE(notices.toasts.empty());
        const Calls boxes = callsStartingWith("ZelGameMsgBox.showMsgBox(");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes.front().find("\"<network_not_connected>\""), std::string::npos)
            << boxes.front();
    }
}

// The network is asked before each fetch: a queue that started on Wi-Fi stops when the device
// moves to mobile data, whether the next fetch is a new package or a retry.
TEST_F(AlbumDownloadsTest, OnlyOnWifiStopsAQueueWhenTheNetworkTurnsMobile) {
    struct Case {
        const char* what;
        int state; // how the first download ends
    };
    for (const Case& c : {Case{"the next package", ZelGameContentProxyHandler::DownloadFinished},
                          Case{"a retry", ZelGameContentProxyHandler::DownloadNetworkFailure}}) {
        SCOPED_TRACE(c.what);
        startAfresh();
        ParentsSettings::setWifiOnly(true);
        network(ZelGameUtils::NetworkWifi);
        parseWith({});
        dm->downloadAllOfAlbum(2);
        ASSERT_EQ(fetched().size(), 1u);

        network(ZelGameUtils::NetworkMobile);
        if (c.state == ZelGameContentProxyHandler::DownloadFinished)
            onTheDevice(url(201), 100);
        hostReports(url(201), 100, 100, c.state);
        EXPECT_EQ(fetched().size(), 1u);
        EXPECT_FALSE(dm->isDownloadingNow());
        EXPECT_TRUE(dm->getDownloadQueue().empty());
        EXPECT_EQ(notices.toasts.back(), "<download_data_hold> 2.0");
        const Calls boxes = callsStartingWith("ZelGameMsgBox.showMsgBox(");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes.front().find("\"<network_not_connected>\""), std::string::npos)
            << boxes.front();
        onTheDevice(url(201), 0);
    }
}

} // namespace
} // namespace datatest
