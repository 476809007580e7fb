// The content data against the real desktop backend: the embedded content server hands out a
// copy of the build's sample content, the patcher delivers its document to DataManager, and the
// download queue fetches packages over loopback HTTP. The test thread plays the render thread:
// every host report reaches native code inside its drain.
#include "data/DataManager.h"
#include "data/ParentsSettings.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGamePatcher.h"
#include "host/ZelGameProperty.h"
#include "tests/data/support/DataTestFixture.h"
#include "tests/host/support/HostTestFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace desktop = hosttest::desktop;

const fs::path kSampleContent = PLAYROOM_SAMPLE_CONTENT_DIR;

// A package of the sample content: its album item and its file under the content folder.
struct Package {
    int id;
    const char* path;
};

// The application's patch handling: answer which files to fetch, parse the document when done.
class PatchRun : public ZelGamePatcherHandler {
public:
    const char* onZelPatcherCheckToBeUpdatedFile(const char* config) override {
        return config ? DataManager::shareInstance()->parseDataToBeUpdatedFile(config) : "[]";
    }
    void onZelPatcherEventPopupClosed(bool) override {}
    void onZelPatcherPatchComplete() override {
        DataManager::shareInstance()->parseData(ZelGamePatcher::getListConfig());
        ++completions;
    }
    void onZelPatcherDownloadStatus(float) override {}
    void onZelPatcherFirstTimeAppInstall() override {}
    int completions = 0;
};

// Every end state the queue reports, with what the queue does next ("102 ended 2; now 101
// attempt 1", "...; idle"), and the progress reports of each item.
class RecordingListener : public OnAlbumDownloadStateListener {
public:
    void onAlbumDownloadState(int albumId, uint64_t a, uint64_t b,
                              ZelGameContentProxyHandler::DownloadState state) override {
        if (state == ZelGameContentProxyHandler::DownloadInProgress) {
            ++progress[albumId];
            if (b > 0 && a > b)
                ++progressBeyondTotal;
            return;
        }
        const DataManager* dm = DataManager::shareInstance();
        std::string line = std::to_string(albumId) + " ended " + std::to_string(state) + "; ";
        if (dm->isDownloadingNow())
            line += "now " + std::to_string(dm->getCurrentDownload().albumId) + " attempt " +
                    std::to_string(dm->getCurrentDownload().attempt);
        else
            line += "idle";
        ends.push_back(line);
    }
    std::vector<std::string> ends;
    std::map<int, int> progress;
    int progressBeyondTotal = 0;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class DataEndToEndTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        if (!fs::is_regular_file(kSampleContent / "config.json"))
            GTEST_SKIP() << "the sample content is not built (ffmpeg, zip or fonts missing)";
        hosttest::HostTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "playroom-data-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_data = m_root / "data";
        m_content = m_root / "content";
        fs::copy(kSampleContent, m_content, fs::copy_options::recursive);

        LumoUtil::setCurrentLanguageCode("en");
        dm = DataManager::shareInstance();
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
        dm->setOnAlbumDownloadStateListener(&listener);
    }
    void TearDown() override {
        if (!dm)
            return;
        ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
        DataManagerTestAccess::reset(*dm);
        desktop::close();
        LumoUtil::setCurrentLanguageCode("");
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        hosttest::HostTest::TearDown();
    }

    void install(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--data-dir", m_data.string(), "--content-dir",
                                         m_content.string(), "--no-open-urls"};
        args.insert(args.end(), extra.begin(), extra.end());
        desktop::install(args);
    }

    // Drains the render-thread queue until `done` holds; the services work meanwhile.
    ::testing::AssertionResult drainUntil(const std::function<bool()>& done, int seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "not reached in " << seconds << " s";
            if (desktop::drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ::testing::AssertionSuccess();
    }

    // Keeps draining for a while (to see that nothing more arrives).
    static void drainFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
        while (std::chrono::steady_clock::now() < until)
            if (desktop::drain() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // A patch run as the application starts it; done when the document has been parsed.
    ::testing::AssertionResult patch() {
        PatchRun run;
        ZelGamePatcher::sharedInstance()->setHandlerImpl(&run);
        ZelGamePatcher::initPatcher(nullptr, "google");
        ::testing::AssertionResult done = drainUntil([&] { return run.completions > 0; });
        ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
        return done;
    }

    bool downloaded(int id) const {
        const AlbumData* item = dm->getAlbumData(id);
        return item && item->downloaded;
    }
    const WebData& package(int id) const { return *dm->getAlbumData(id)->webData; }
    static std::string recordedDigest(int id) {
        const std::string key = "calced_npk_checksum_" + std::to_string(id) + "_en";
        return ZelGameProperty::getString(key.c_str(), "(none)");
    }
    static fs::path deviceFile(const WebData& package) {
        return ZelGameContentProxy::getFilePathFromUrl(package.url.c_str());
    }

    fs::path m_root, m_data, m_content;
    DataManager* dm = nullptr;
    datatest::RecordingNotices notices;
    RecordingListener listener;
};

TEST_F(DataEndToEndTest, TwoPackagesAreFetchedAndVerifiedAndADamagedOneDoesNotCount) {
    install();
    ASSERT_TRUE(patch());
    ASSERT_EQ(dm->getAlbumIds().size(), 12u);
    ASSERT_TRUE(dm->isAvailableAlbumItem(101) && dm->isAvailableAlbumItem(102));
    EXPECT_EQ(dm->getSingleItemKey(), 1100);
    EXPECT_EQ(dm->getStoreData(1100)->includeAlbumItemIds, (std::set<int>{101, 102}));
    // The patcher fetched the English popup picture the document names.
    const std::string popup = dm->getConfigDataAsFilePath("kovo_popup_img");
    ASSERT_FALSE(popup.empty());
    EXPECT_EQ(readFile(popup), readFile(m_content / "files" / "kovo_popup.png"));
    for (const int id : dm->getAlbumIds())
        EXPECT_FALSE(downloaded(id)) << id;
    EXPECT_TRUE(dm->hasDownloadableItems());

    dm->startDownloadQueue(102, {101, 102});
    ASSERT_TRUE(dm->isDownloadingNow());
    ASSERT_TRUE(drainUntil([&] { return listener.ends.size() >= 2; }));
    EXPECT_EQ(listener.ends,
              (std::vector<std::string>{"102 ended 2; now 101 attempt 1", "101 ended 2; idle"}));
    EXPECT_EQ(notices.toasts, std::vector<std::string>{"<download_data> 2.0"});
    EXPECT_GE(listener.progress[101], 1);
    EXPECT_GE(listener.progress[102], 1);
    EXPECT_EQ(listener.progressBeyondTotal, 0);

    // The device copies are the served bytes; the digests computed from them, recorded in the
    // property store, are the checksums the build wrote into the document.
    for (const Package& p : {Package{101, "packages/101.zip"}, Package{102, "packages/102.zip"}}) {
        SCOPED_TRACE(p.id);
        const WebData& web = package(p.id);
        EXPECT_EQ(readFile(deviceFile(web)), readFile(m_content / p.path));
        EXPECT_EQ(ZelGameContentProxy::getDownloadedSize(web.url.c_str()), web.size);
        EXPECT_EQ(recordedDigest(p.id), lowerCase(web.checksum));
    }
    dm->refreshDatas();
    EXPECT_TRUE(downloaded(101));
    EXPECT_TRUE(downloaded(102));
    EXPECT_FALSE(downloaded(103));
    EXPECT_EQ(dm->getAlbumData(101)->progress, 1.0f);

    // The next launch: a new backend over the same data folder, a new patch run; the facts
    // recorded on the disk still say both packages are here.
    install();
    ASSERT_TRUE(patch());
    EXPECT_TRUE(downloaded(101));
    EXPECT_TRUE(downloaded(102));
    EXPECT_FALSE(downloaded(103));

    // The server now hands out 102 with one byte changed (same size). The device copy is
    // still good, so the refresh keeps it; once the copy is gone and fetched again, the damaged
    // bytes arrive: each of the two attempts fails its digest and is removed, no digest is
    // recorded, and the failure notice shows. The package never counts as present.
    const fs::path served = m_content / "packages" / "102.zip";
    std::string bytes = readFile(served);
    const size_t middle = bytes.size() / 2;
    bytes[middle] = static_cast<char>(bytes[middle] ^ 0x01);
    std::ofstream(served, std::ios::binary | std::ios::trunc) << bytes;
    dm->refreshDatas();
    EXPECT_TRUE(downloaded(102));

    ASSERT_TRUE(ZelGameContentProxy::deleteFile(package(102).url.c_str()));
    dm->refreshDatas();
    EXPECT_FALSE(downloaded(102));
    EXPECT_TRUE(downloaded(101));
    listener.ends.clear();
    dm->startDownloadQueue(102, {101, 102});
    ASSERT_TRUE(dm->isDownloadingNow());
    ASSERT_TRUE(drainUntil([&] { return listener.ends.size() >= 2; }));
    EXPECT_EQ(listener.ends,
              (std::vector<std::string>{"102 ended 6; now 102 attempt 3", "102 ended 6; idle"}));
    EXPECT_FALSE(downloaded(102));
    EXPECT_FALSE(fs::exists(deviceFile(package(102))));
    EXPECT_EQ(recordedDigest(102), "");
    EXPECT_EQ(desktop::currentDialogText(),
              std::optional<std::string>("<title_confirm> | <download_failed> | <btn_ok>"));
    ASSERT_TRUE(desktop::answerDialog(desktop::currentDialog(), 0, nullptr));
    dm->refreshDatas();
    EXPECT_FALSE(downloaded(102));
    EXPECT_TRUE(downloaded(101));

    // Mended on the server, fetched again: now it counts, with its digest recorded.
    std::ofstream(served, std::ios::binary | std::ios::trunc)
        << readFile(kSampleContent / "packages" / "102.zip");
    listener.ends.clear();
    dm->startDownloadQueue(102, {101, 102});
    ASSERT_TRUE(dm->isDownloadingNow());
    ASSERT_TRUE(drainUntil([&] { return !listener.ends.empty(); }));
    EXPECT_EQ(listener.ends, std::vector<std::string>{"102 ended 2; idle"});
    EXPECT_TRUE(downloaded(102));
    EXPECT_EQ(recordedDigest(102), lowerCase(package(102).checksum));
    dm->refreshDatas();
    EXPECT_TRUE(downloaded(102));
}

// A server that sends more than the catalogue's size: the host stops the body at that size
// (state 6) and keeps nothing of it, on both attempts.
TEST_F(DataEndToEndTest, ABodyLargerThanThePackageStopsAtItsSizeAndLeavesNothing) {
    install();
    ASSERT_TRUE(patch());
    ASSERT_TRUE(dm->isAvailableAlbumItem(103));
    const fs::path served = m_content / "packages" / "103.zip";
    std::ofstream(served, std::ios::binary | std::ios::app) << std::string(256 * 1024, 'x');
    dm->startDownloadQueue(103, {103});
    ASSERT_TRUE(drainUntil([&] { return listener.ends.size() >= 2; }));
    EXPECT_EQ(listener.ends,
              (std::vector<std::string>{"103 ended 6; now 103 attempt 3", "103 ended 6; idle"}));
    const fs::path file = deviceFile(package(103));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    EXPECT_EQ(ZelGameContentProxy::getDownloadedSize(package(103).url.c_str()), 0);
    EXPECT_FALSE(downloaded(103));
}

TEST_F(DataEndToEndTest, AConnectionDroppedMidPackageIsRetriedThenTheNetworkNoticeShows) {
    install();
    ASSERT_TRUE(patch());
    ASSERT_TRUE(dm->isAvailableAlbumItem(103) && dm->isAvailableAlbumItem(104));
    const WebData& dropped = package(103);
    const long long stallAt = 64 * 1024;
    ASSERT_LT(stallAt, dropped.size);

    // The server stalls in the middle of the body; once those bytes are on the device it goes
    // away, breaking the transfer, and the retries find nobody listening.
    ASSERT_TRUE(desktop::pauseServerAfter(stallAt));
    dm->startDownloadQueue(103, {103, 104});
    ASSERT_TRUE(dm->isDownloadingNow());
    const fs::path part = deviceFile(dropped).string() + ".part";
    ASSERT_TRUE(drainUntil([&] {
        std::error_code missing;
        const auto size = fs::file_size(part, missing);
        return !missing && size >= static_cast<uintmax_t>(stallAt);
    }));
    EXPECT_TRUE(listener.ends.empty());
    ASSERT_TRUE(desktop::stopServer());

    ASSERT_TRUE(drainUntil([&] { return listener.ends.size() >= 3; }));
    drainFor(1.0); // nothing further may arrive
    // Attempts 1, 3 and 5 each end in a network failure; the third stops the queue, and the
    // item waiting behind is dropped unfetched.
    EXPECT_EQ(listener.ends,
              (std::vector<std::string>{"103 ended 5; now 103 attempt 3",
                                        "103 ended 5; now 103 attempt 5", "103 ended 5; idle"}));
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_TRUE(dm->getDownloadQueue().empty());
    EXPECT_EQ(listener.progress.count(104), 0u);
    EXPECT_EQ(notices.toasts,
              (std::vector<std::string>{"<download_data> 2.0", "<download_data_hold> 2.0"}));
    EXPECT_EQ(desktop::currentDialogText(),
              std::optional<std::string>("<title_confirm> | <network_not_good> | <btn_ok>"));

    int packageRequests = 0;
    for (const std::string& request : desktop::serverRequests()) {
        EXPECT_EQ(request.find("/packages/104.zip"), std::string::npos) << request;
        if (request.find("/packages/103.zip") != std::string::npos)
            ++packageRequests;
    }
    EXPECT_EQ(packageRequests, 1); // only the first attempt reached the server

    EXPECT_FALSE(downloaded(103));
    EXPECT_EQ(ZelGameContentProxy::getDownloadedSize(dropped.url.c_str()), 0);
    dm->refreshDatas();
    EXPECT_FALSE(downloaded(103));
    EXPECT_FALSE(downloaded(104));
    EXPECT_EQ(recordedDigest(103), "(none)"); // nothing was ever recorded for it

    // The notice is a message box the queue does not wait on: answering it changes nothing.
    ASSERT_TRUE(desktop::answerDialog(desktop::currentDialog(), 0, nullptr));
    drainFor(0.5);
    EXPECT_FALSE(dm->isDownloadingNow());
    EXPECT_EQ(listener.ends.size(), 3u);
}

// The parents' corner's downloads on the real host: album 1 downloaded through its queue and
// counted, its songs deleted from the data folder while album 2's stay, and with downloads kept
// to Wi-Fi a device on mobile data fetches nothing.
TEST_F(DataEndToEndTest, AnAlbumsSongsAreCountedDeletedAndNotFetchedOnMobileDataWhenWifiOnly) {
    install();
    ASSERT_TRUE(patch());
    const std::vector<int> album = dm->getAlbumItemIds(1);
    ASSERT_EQ(album, (std::vector<int>{101, 102, 103, 104}));
    dm->downloadAllOfAlbum(1);
    dm->downloadAllOfAlbum(2);
    ASSERT_TRUE(drainUntil([&] { return !dm->isDownloadingNow(); }));
    uint64_t albumBytes = 0;
    for (const int id : album) {
        ASSERT_TRUE(downloaded(id)) << id;
        ASSERT_TRUE(fs::is_regular_file(deviceFile(package(id)))) << id;
        albumBytes += static_cast<uint64_t>(package(id).size);
    }
    const AlbumStorage before = dm->getAlbumStorage(1);
    EXPECT_EQ(before.songsOnDevice, 4);
    EXPECT_EQ(before.songsInAlbum, 4);
    EXPECT_EQ(before.bytesOnDevice, albumBytes);

    dm->deleteAlbumSongs(1);
    for (const int id : album) {
        const fs::path file = deviceFile(package(id));
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_FALSE(fs::exists(file.string() + ".md5")) << file;
        EXPECT_FALSE(downloaded(id)) << id;
    }
    EXPECT_TRUE(fs::is_regular_file(deviceFile(package(201))));
    dm->refreshDatas();
    const AlbumStorage after = dm->getAlbumStorage(1);
    EXPECT_EQ(after.songsOnDevice, 0);
    EXPECT_EQ(after.bytesOnDevice, 0u);
    EXPECT_EQ(dm->getAlbumStorage(2).songsOnDevice, 4);

    // The same data folder on a device that is on mobile data.
    install({"--network", "mobile"});
    ParentsSettings::setWifiOnly(true);
    notices.toasts.clear();
    dm->downloadAllOfAlbum(1);
    drainFor(0.5);
    EXPECT_FALSE(dm->isDownloadingNow());
    for (const std::string& request : desktop::serverRequests())
        EXPECT_EQ(request.find("/packages/"), std::string::npos) << request;
    EXPECT_TRUE(notices.toasts.empty());
    EXPECT_EQ(desktop::currentDialogText(),
              std::optional<std::string>("<title_confirm> | <network_not_connected> | <btn_ok>"));
    for (const int id : album)
        EXPECT_FALSE(fs::exists(deviceFile(package(id)))) << id;
}

} // namespace
