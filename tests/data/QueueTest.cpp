// The download queue through the real bridge: order, the start toast, the free-space rule,
// attempts and retries, late callbacks, the check of a finished download (size and digest)
// and the digest it records.
#include "tests/data/support/DataTestFixture.h"

#include <gmock/gmock.h>

namespace datatest {
namespace {

// The same id gives the same text in the document and in the host reports, which matters because
// the queue matches reports to the running download by address.
std::string url(int id) {
    return "http://h/" + std::to_string(id) + ".zip";
}

// The local path the scripted host gives a package address.
std::string pathOf(const std::string& address) {
    return "/scripted-downloads/" + address;
}

// The host has `bytes` bytes of the package at `address` whose MD5 the host gives as `digest`.
void onTheDevice(const std::string& address, int bytes, const char* digest) {
    scripted::answerIntFor("getDonwloadedSize", address.c_str(), bytes);
    scripted::answerStringFor("calcMD5", pathOf(address).c_str(), digest);
}

// The package of item `id` arrives whole (100 bytes, MD5 "c", as the test documents say).
void delivered(int id) {
    onTheDevice(url(id), 100, "c");
}

// The text the scripted host records for one fetch. The default checksum "c" is the one
// parseThreeItems puts in its document, so a test with another checksum has to pass its own.
std::string downloadCall(int id, const std::string& checksum = "c") {
    return "ZelGameContentProxy.download(\"" + url(id) + "\", \"" + checksum + "\", true)";
}

class QueueTest : public DownloadQueueTest {
protected:
    // Items 3, 5 and 7, 100 bytes each, none on the device.
    void parseThreeItems() {
        dm->parseData(
            documentWith({{3, url(3), 100, "c"}, {5, url(5), 100, "c"}, {7, url(7), 100, "c"}}));
        scripted::clearCalls();
    }
};

TEST_F(QueueTest, StartPutsTheFirstIdInFrontAndShowsOneToast) {
    parseThreeItems();
    dm->startDownloadQueue(5, {3, 5, 7});
    EXPECT_EQ(notices.toasts, Calls{"<download_data> 2.0"});
    EXPECT_TRUE(dm->isDownloadingNow());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
    EXPECT_EQ(queuedIds(), (std::vector<int>{3, 7}));
    for (int id : {3, 5, 7})
        delivered(id);
    hostReports(url(5), 100, 100, 2);
    hostReports(url(3), 100, 100, 2);
    hostReports(url(7), 100, 100, 2);
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download("),
              (Calls{downloadCall(5), downloadCall(3), downloadCall(7)}));
    // The host is told each package's size before it fetches it.
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.setExpectedSize("),
              (Calls{"ZelGameContentProxy.setExpectedSize(\"" + url(5) + "\", 100L)",
                     "ZelGameContentProxy.setExpectedSize(\"" + url(3) + "\", 100L)",
                     "ZelGameContentProxy.setExpectedSize(\"" + url(7) + "\", 100L)"}));
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(dm->getCurrentDownload().url, "");
    EXPECT_EQ(notices.toasts.size(), 1u);
    for (int id : {3, 5, 7})
        EXPECT_TRUE(dm->getAlbumData(id)->downloaded) << id;
}

TEST_F(QueueTest, NothingToFetchShowsNoToastAndStaysIdle) {
    scripted::answerInt("getDonwloadedSize", 100); // every package already complete and verified
    scripted::answerString("calcMD5", "c");
    parseThreeItems();
    dm->startDownloadQueue(5, {3, 5, 7, 99});
    EXPECT_TRUE(notices.toasts.empty());
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_FALSE(dm->hasDownloadableItems());
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.download(").empty());
}

TEST_F(QueueTest, UpdateAppendsWithoutRestartingAndMayQueueAnItemTwice) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3});
    // The 0 names no item to put in front, so the list keeps its order. Item 3 is accepted again
    // because it is still running and does not count as downloaded yet.
    dm->updateDownloadQueue(0, {5, 3});
    EXPECT_EQ(dm->getCurrentDownload().albumId, 3);
    EXPECT_EQ(queuedIds(), (std::vector<int>{5, 3}));
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(").size(), 1u);
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.cancelDownload(").empty());
}

// What a fill left waiting without a start (an album left, a "no" to the question on mobile
// data) does not go before the list a start asks for; an item that is queued twice is
// fetched, reported and counted once.
TEST_F(QueueTest, AStartFetchesWhatItIsAskedForAndEachItemOnce) {
    parseThreeItems();
    dm->updateDownloadQueue(0, {3});
    ASSERT_FALSE(dm->isDownloadingNow());
    dm->startDownloadQueue(0, {5, 7});
    EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
    EXPECT_EQ(queuedIds(), (std::vector<int>{7}));

    dm->updateDownloadQueue(0, {7, 5});
    EXPECT_EQ(queuedIds(), (std::vector<int>{7, 7, 5}));
    delivered(5);
    delivered(7);
    hostReports(url(5), 100, 100, 2);
    hostReports(url(7), 100, 100, 2);
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(dm->getCurrentDownload().url, "");
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download("),
              (Calls{downloadCall(5), downloadCall(7)}));
    EXPECT_EQ(callsStartingWith("ZelGameWebLog.sendLog(").size(), 2u);
    EXPECT_FALSE(dm->getAlbumData(3)->downloaded);
}

TEST_F(QueueTest, FreeSpaceMustCoverTheRestAndNeverLessThanOneMebibyte) {
    struct Case {
        int size;
        int alreadyThere;
        long long freeSpace;
        bool starts;
    };
    // The space needed is the larger of 1 MiB (1048576) and size minus the bytes already there.
    // For 100 and 90 the rest is 10, so 1 MiB is needed; for 5000000 and 0 it is 5000000; for
    // 5000000 and 6000000 the rest is negative and 1 MiB applies again. Free space equal to the
    // need is enough.
    const std::vector<Case> cases = {
        {100, 90, 1048575, false},    // 10 bytes left, one byte short of 1 MiB free
        {100, 90, 1048576, true},     // exactly 1 MiB
        {5000000, 0, 4999999, false}, // more than 1 MiB left: the rest must fit
        {5000000, 0, 5000000, true},
        {5000000, 6000000, 1048576, true}, // more on the device than the package: 1 MiB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.freeSpace));
        // Each row begins with an empty queue and its own document, so the manager is reset and
        // given the notices again before the parse.
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
        notices.toasts.clear();
        scripted::answerInt("getDonwloadedSize", c.alreadyThere);
        scripted::answerLong("getFreeSpace", c.freeSpace);
        dm->parseData(documentWith({{3, url(3), c.size, "c"}, {5, url(5), c.size, "c"}}));
        scripted::clearCalls();
        dm->startDownloadQueue(3, {3, 5});
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(").size(), c.starts ? 1u : 0u);
        EXPECT_EQ(dm->isDownloadingNow(), c.starts);
        if (c.starts)
            continue;
        // Lack of space ends the whole queue instead of moving on to 5. The start toast has
        // already been shown by then, so the hold toast comes second.
        EXPECT_TRUE(dm->getDownloadQueue().empty());
        EXPECT_EQ(notices.toasts, (Calls{"<download_data> 2.0", "<download_data_hold> 2.0"}));
        // The box number is read after the call, so it is the number the box just shown was given.
        EXPECT_EQ(callsStartingWith("ZelGameMsgBox.showMsgBox("),
                  Calls{"ZelGameMsgBox.showMsgBox(\"<title_confirm>\", "
                        "\"<external_storage_exceed_for_download>\", " +
                        std::to_string(ZelGameMsgBox::g_iCurrentSeqId) + ", 0)"});
        EXPECT_EQ(callsStartingWith("ZelGameMsgBox.addBtn("),
                  Calls{"ZelGameMsgBox.addBtn(\"<btn_ok>\")"});
    }
}

TEST_F(QueueTest, OtherFailuresAreTriedTwiceAndNetworkFailuresThreeTimes) {
    struct Case {
        int state;
        std::vector<int> attempts; // of item 3, as the queue numbers them
        bool stops;                // the queue ends (network failures) or goes on
        const char* notice;
    };
    const std::vector<Case> cases = {{6, {1, 3}, false, "<download_failed>"},
                                     {5, {1, 3, 5}, true, "<network_not_good>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        startAfresh();
        parseThreeItems();
        dm->startDownloadQueue(3, {3, 5});
        std::vector<int> attempts;
        while (dm->isDownloadingNow() && dm->getCurrentDownload().albumId == 3) {
            attempts.push_back(dm->getCurrentDownload().attempt);
            hostReports(url(3), 0, 0, c.state);
            ASSERT_LT(attempts.size(), 10u);
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(\"" + url(3)).size(),
                  c.attempts.size());
        EXPECT_EQ(listener.heard.size(), c.attempts.size());
        const Calls boxes = callsStartingWith("ZelGameMsgBox.showMsgBox(");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes.front().find(std::string("\"<title_confirm>\", \"") + c.notice + "\""),
                  std::string::npos)
            << boxes.front();
        if (c.stops) {
            // Network failures end the queue with the notice and the hold toast.
            EXPECT_FALSE(dm->isDownloadingNow());
            EXPECT_TRUE(dm->getDownloadQueue().empty());
            EXPECT_EQ(notices.toasts.back(), "<download_data_hold> 2.0");
        } else {
            // Other failures go on with the next package after the notice.
            EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
        }
    }
}

TEST_F(QueueTest, ACallbackForAnotherAddressChangesNothing) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3, 5});
    hostReports(url(5), 50, 100, 1);
    hostReports(url(5), 100, 100, 2);
    hostReports("http://h/3.zip?old", 100, 100, 2);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 3);
    EXPECT_EQ(queuedIds(), std::vector<int>{5});
    EXPECT_FALSE(dm->getAlbumData(5)->downloaded);
    EXPECT_FLOAT_EQ(dm->getAlbumData(5)->progress, 0.0f);
}

TEST_F(QueueTest, ProgressStaysAFractionAndEveryStateReachesTheListener) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3});
    const AlbumData* item = dm->getAlbumData(3);
    hostReports(url(3), 25, 100, 1);
    EXPECT_FLOAT_EQ(item->progress, 0.25f);
    // With a total of 0 there is nothing to divide by, so the earlier 0.25 stays. The next report,
    // 150 of 100, is capped at 1.0, while the listener still gets the raw numbers.
    hostReports(url(3), 7, 0, 1); // no total: the fraction is not known
    EXPECT_FLOAT_EQ(item->progress, 0.25f);
    hostReports(url(3), 150, 100, 1);
    EXPECT_FLOAT_EQ(item->progress, 1.0f);
    EXPECT_EQ(listener.heard, (Calls{"3 25/100 state 1", "3 7/0 state 1", "3 150/100 state 1"}));
}

TEST_F(QueueTest, AFinishedDownloadRecordsItsDigestAndTheEvent) {
    scripted::answerStringFor("getFilePathFromUrl", url(3).c_str(), "/dl/3.zip");
    parseThreeItems();
    scripted::answerIntFor("getDonwloadedSize", url(3).c_str(), 100);
    scripted::answerStringFor("calcMD5", "/dl/3.zip", "C"); // the checksum in another case
    ZelGameProperty::setString("calced_npk_checksum_3_en", "stale");
    dm->startDownloadQueue(3, {3});
    hostReports(url(3), 100, 100, 3);
    EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_3_en", ""), "C");
    EXPECT_TRUE(dm->getAlbumData(3)->downloaded);
    EXPECT_FLOAT_EQ(dm->getAlbumData(3)->progress, 1.0f);
    EXPECT_EQ(callsStartingWith("ZelGameWebLog."),
              (Calls{"ZelGameWebLog.addLogArgs(\"item_name\", \"" + url(3) + "\")",
                     "ZelGameWebLog.sendLog(\"download_complete\")"}));
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
    EXPECT_EQ(listener.heard, Calls{"3 100/100 state 3"});
}

// A finished download whose file is not the catalogue's package (a size or a digest that
// differs, or no digest at all) does not count: the file is removed, no digest is recorded,
// the package is tried once more, and then the failure notice shows and the queue goes on.
TEST_F(QueueTest, AFinishedDownloadThatIsNotThePackageFailsAndIsTriedOnceMore) {
    struct Case {
        const char* name;
        int bytes;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"bytes flipped", 100, "ffff"},
        {"too short", 99, "c"},
        {"too long", 101, "c"},
        {"no digest from the host", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        parseThreeItems();
        onTheDevice(url(3), c.bytes, c.digest);
        ZelGameProperty::setString("calced_npk_checksum_3_en", "c"); // left by an earlier copy
        dm->startDownloadQueue(3, {3, 5});
        hostReports(url(3), 100, 100, 2);
        EXPECT_FALSE(dm->getAlbumData(3)->downloaded);
        EXPECT_FLOAT_EQ(dm->getAlbumData(3)->progress, 0.0f);
        EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_3_en", "?"), "");
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
                  Calls{"ZelGameContentProxy.deleteFile(\"" + url(3) + "\")"});
        EXPECT_EQ(dm->getCurrentDownload().albumId, 3);
        EXPECT_EQ(dm->getCurrentDownload().attempt, 3);
        EXPECT_TRUE(callsStartingWith("ZelGameMsgBox.showMsgBox(").empty());

        hostReports(url(3), 100, 100, 2);
        EXPECT_FALSE(dm->getAlbumData(3)->downloaded);
        EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(\"" + url(3)).size(), 2u);
        EXPECT_EQ(callsStartingWith("ZelGameMsgBox.showMsgBox("),
                  Calls{"ZelGameMsgBox.showMsgBox(\"<title_confirm>\", \"<download_failed>\", " +
                        std::to_string(ZelGameMsgBox::g_iCurrentSeqId) + ", 0)"});
        EXPECT_TRUE(callsStartingWith("ZelGameWebLog.").empty());
        // The album hears a failure, not a finished download.
        EXPECT_EQ(listener.heard, (Calls{"3 100/100 state 6", "3 100/100 state 6"}));
    }
}

TEST_F(QueueTest, AStopCancelsAndALateEndOfTheCancelledDownloadClearsIt) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3, 5});
    dm->stopDownloadQueue(true);
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_TRUE(dm->getDownloadQueue().empty());
    EXPECT_EQ(dm->getCurrentDownload().albumId, 3); // kept for its late callbacks
    // (Addresses other tests of this process started under tag 0 may be cancelled as well.)
    EXPECT_THAT(callsStartingWith("ZelGameContentProxy.cancelDownload("),
                ::testing::Contains("ZelGameContentProxy.cancelDownload(\"" + url(3) + "\")"));
    EXPECT_EQ(notices.toasts.back(), "<download_data_hold> 2.0");
    // The late end is still matched because the stop kept the address. It reaches the listener and
    // clears the record, but starts nothing, since the waiting list was emptied.
    hostReports(url(3), 0, 0, 4);
    EXPECT_EQ(dm->getCurrentDownload().url, "");
    EXPECT_EQ(listener.heard, Calls{"3 0/0 state 4"});
    dm->stopDownloadQueue(true); // idle: nothing happens
    // The start toast and one hold toast; the second stop added none.
    EXPECT_EQ(notices.toasts.size(), 2u);
}

TEST_F(QueueTest, APackageReplacedWhileQueuedIsFollowedAtItsNewAddress) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3, 5});
    dm->parseData(documentWith({{3, url(3), 100, "c"}, {5, url(5) + "?v2", 100, "d"}}));
    delivered(3);
    onTheDevice(url(5) + "?v2", 100, "d");
    hostReports(url(3), 100, 100, 2);
    EXPECT_EQ(dm->getCurrentDownload().url, url(5) + "?v2");
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(").back(),
              "ZelGameContentProxy.download(\"" + url(5) + "?v2\", \"d\", true)");
    hostReports(url(5) + "?v2", 100, 100, 2);
    EXPECT_TRUE(dm->getAlbumData(5)->downloaded);
    EXPECT_FALSE(dm->isDownloadingNow());
}

TEST_F(QueueTest, TheQueueGoesOnWhenANewDocumentDropsTheRunningItem) {
    parseThreeItems();
    dm->startDownloadQueue(3, {3, 5});
    // The running item 3 is no longer in the data. Its reports find no item to update and are not
    // passed to the listener, but its end must still free the queue, or 5 would wait for ever.
    dm->parseData(documentWith({{5, url(5), 100, "c"}}));
    hostReports(url(3), 50, 100, 1);
    EXPECT_EQ(dm->getCurrentDownload().albumId, 3);
    hostReports(url(3), 100, 100, 2);
    EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(").back(), downloadCall(5));
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(QueueTest, ARefusedDownloadGoesOnWithTheNextPackage) {
    scripted::answerBool("download", false);
    parseThreeItems();
    dm->startDownloadQueue(3, {3, 5, 7});
    // No callback follows a refusal, so the queue moves on by itself. Each item is asked for once,
    // without the retries a reported failure would get.
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.download(").size(), 3u);
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_TRUE(dm->getDownloadQueue().empty());
}

TEST_F(QueueTest, ItemsWithoutAPackageSizeOrChecksumAreNeverQueued) {
    // Only 5 has an address, a positive size and a checksum. Items 1 to 4 each lack one of these,
    // and 42, asked for below, is not in the document.
    dm->parseData(documentWith(
        {{1}, {2, url(2), 0, "c"}, {3, url(3), -4, "c"}, {4, url(4), 9, ""}, {5, url(5), 9, "c"}}));
    EXPECT_TRUE(dm->hasDownloadableItems());
    dm->startDownloadQueue(1, {1, 2, 3, 4, 5, 42});
    // Asking for 1 in front does not help it: an item that cannot be queued is left out, and 5
    // starts as the only one.
    EXPECT_EQ(dm->getCurrentDownload().albumId, 5);
    EXPECT_TRUE(dm->getDownloadQueue().empty());
}

} // namespace
} // namespace datatest
