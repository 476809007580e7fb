// The fixture of the content-data tests: the bridge tests' VM with a fresh ScriptedBackend whose
// property store keeps what is written (so recorded facts survive from one step to the next)
// and which gives every package address a local path of its own, the DataManager singleton
// emptied, notices recorded, English as the language.
#pragma once

#include "data/DataManager.h"
#include "data/detail/LocalPushSchedule.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameProperty.h"
#include "tests/host/support/HostTestFixture.h"

#include <string>
#include <vector>

// Puts the singleton back to its state at construction (it lives for the whole process).
class DataManagerTestAccess {
public:
    static void reset(DataManager& dm) {
        dm.m_catalogue.clear();
        dm.m_updateListText = "[]";
        dm.m_firstParseDone = false;
        dm.m_singleItemKey = 0;
        dm.m_currentDownload = DataManager::CurrentDownloadInfo{};
        dm.m_queueState = 0;
        dm.m_downloadQueue.clear();
        dm.m_albumDownloadStateListener = nullptr;
        dm.m_packagePaths = datadetail::PackagePaths{};
        dm.m_failureNoticeShown = false;
        dm.m_failureNoticePending = false;
        dm.setNotices(nullptr);
        datadetail::g_localPushRegistered = false;
    }
};

namespace datatest {

using hosttest::Calls;
namespace scripted = hosttest::scripted;

// Localises a key as "<key>" and records every toast.
class RecordingNotices : public DataNotices {
public:
    std::string localizedText(const std::string& key) override { return "<" + key + ">"; }
    void showToast(const std::string& text, float seconds) override {
        toasts.push_back(text + " " + std::to_string(seconds).substr(0, 3));
    }
    std::vector<std::string> toasts;
};

class DataTest : public hosttest::HostTest {
protected:
    void SetUp() override {
        hosttest::HostTest::SetUp();
        hosttest::scripted::keepProperties(true);
        hosttest::scripted::answerPathsForAddresses(true);
        LumoUtil::setCurrentLanguageCode("en");
        dm = DataManager::shareInstance();
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
    }
    void TearDown() override {
        DataManagerTestAccess::reset(*dm);
        LumoUtil::setCurrentLanguageCode("");
        hosttest::HostTest::TearDown();
    }

    // The recorded host calls that start with `prefix` ("ZelGameContentProxy.download(").
    static Calls callsStartingWith(const std::string& prefix) {
        Calls found;
        for (const std::string& call : hosttest::scripted::calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

    DataManager* dm = nullptr;
    RecordingNotices notices;
};

// The host reports state `state` (a, b) of the download of `url`, as its content proxy does.
void hostReports(const std::string& url, long long a, long long b, int state);

// Records every state the queue tells its listener, as "<item> <a>/<b> state <state>".
class RecordingListener : public OnAlbumDownloadStateListener {
public:
    void onAlbumDownloadState(int albumId, uint64_t a, uint64_t b,
                              ZelGameContentProxyHandler::DownloadState state) override {
        heard.push_back(std::to_string(albumId) + " " + std::to_string(a) + "/" +
                        std::to_string(b) + " state " + std::to_string(state));
    }
    std::vector<std::string> heard;
};

// The download queue's tests: the host accepts every download and has room for it, and a
// listener records what the queue tells the album.
class DownloadQueueTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        scripted::answerBool("download", true);
        scripted::answerLong("getFreeSpace", 1LL << 40);
        dm->setOnAlbumDownloadStateListener(&listener);
    }
    // The queue and the records as at the start of the test, for the next case of a table.
    void startAfresh() {
        DataManagerTestAccess::reset(*dm);
        dm->setNotices(&notices);
        dm->setOnAlbumDownloadStateListener(&listener);
        notices.toasts.clear();
        listener.heard.clear();
    }
    std::vector<int> queuedIds() const {
        std::vector<int> ids;
        for (const auto& entry : dm->getDownloadQueue())
            ids.push_back(entry.albumId);
        return ids;
    }

    RecordingListener listener;
};

// One album item of a test document: a package when size is given.
struct Item {
    Item(int itemId, std::string itemUrl = "", int itemSize = 0, std::string itemChecksum = "")
        : id(itemId), url(std::move(itemUrl)), size(itemSize), checksum(std::move(itemChecksum)) {}
    int id;
    std::string url; // "": no package ("data": null)
    int size;
    std::string checksum;
};

// A configuration document with the items under "album_list" and the given extra members
// (JSON text without the surrounding braces, e.g. "\"config\": [...]").
std::string documentWith(const std::vector<Item>& items, const std::string& extra = "");
// A "config" member of entries (k, v) with "vt" null.
std::string configMember(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace datatest
