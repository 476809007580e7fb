// DataManager: the content catalogue, the server configuration, the download queue of song-
// video packages and the reminder schedule.
//
//  - parseData(document) rebuilds the catalogue (album items with their packages, album groups,
//    configuration entries with language variants) and then verifies every package against
//    the device (refreshDatas). parseDataToBeUpdatedFile answers which patched files the
//    current language needs. The config accessors look the language variant up first.
//  - The download queue feeds packages one at a time to the host's download service (telling
//    it the package's size), checks free space before each (at least 1 MiB), retries network
//    failures twice and other failures once, and tells the listener every state of the
//    running download. A finished download counts only when its size and MD5 digest match
//    the catalogue; one that does not is removed and fails like a host failure (state 6).
//    A package that fails for good shows the "download_failed" notice.
//  - Verification (refreshDatas): a package counts as present when its size and its digest
//    match the catalogue; a package without a recorded digest is hashed first. A package whose
//    address changed keeps its old file until the new one is verified, and no file another
//    item of the catalogue names is ever deleted.
//  - Only on Wi-Fi (ParentsSettings::isWifiOnly): the queue asks the host for the network
//    before each fetch and fetches nothing off Wi-Fi; it stops with the no-network notice.
//  - Per album (its two groups, "singleitem_key" + 2 * (album - 1) and the next): what its
//    songs take on the device, deleting them, and downloading all of them through the queue.
//  - registerLocalPush schedules the reminders 1, 2, 3, 7 and 14 days after installation.
//
// A process-wide singleton (shareInstance), never destroyed. It owns every record; pointers
// returned by the getters are valid until the next parseData or clearDatas, so keep ids. The
// listener and the notices are not owned. Render thread only: the host's download and patcher
// callbacks arrive there too; nothing is locked.
#pragma once

#include "data/AlbumData.h"
#include "data/AlbumStorage.h"
#include "data/ConfigData.h"
#include "data/DataNotices.h"
#include "data/OnAlbumDownloadStateListener.h"
#include "data/StoreData.h"
#include "data/detail/Catalogue.h"
#include "data/detail/PackageFacts.h"
#include "host/ZelGameContentProxy.h"
#include "host/ZelGameMsgBox.h"

#include <deque>
#include <string>
#include <vector>

class DataManager : public ZelGameContentProxyHandler, public ZelGameMsgBoxHandler {
public:
    struct CurrentDownloadInfo {
        std::string url; // the package address
        int albumId = 0;
        int attempt = 0; // 0 when first queued; see the queue's retry rule
    };

    static constexpr uint64_t kMinimumFreeSpace = 1048576; // bytes kept free by the queue

    static DataManager* shareInstance();

    // --- catalogue and configuration -----------------------------------------------------
    // Rebuilds the tables from the configuration document, then refreshDatas(). An empty text
    // changes nothing; a text that is not a JSON object leaves the tables empty. Items the
    // document describes with members of the wrong type, and items whose package address the
    // host refuses (no local path), are dropped with a logged reason.
    void parseData(const std::string& text);
    void clearDatas();
    // The patched files the current language needs, as JSON text; valid until the next call.
    const char* parseDataToBeUpdatedFile(const std::string& text);

    AlbumData* getAlbumData(int id) const;
    StoreData* getStoreData(int id) const;
    bool isAvailableAlbumItem(int id) const { return getAlbumData(id) != nullptr; }
    const std::vector<int>& getAlbumIds() const { return m_catalogue.albumIds; }
    int getSingleItemKey() const { return m_singleItemKey; }
    void setSingleItemKey(int key) { m_singleItemKey = key; }
    // Albums 1 to kAlbumCount; album n shows the songs of two stores, its groups:
    // "singleitem_key" + 2 * (n - 1) and the next.
    static constexpr int kAlbumCount = 3;
    static constexpr int kGroupsPerAlbum = 2;
    int getAlbumGroupStoreId(int albumId, int group) const {
        return m_singleItemKey + kGroupsPerAlbum * (albumId - 1) + group;
    }

    ConfigData* getConfigData(const std::string& key) const;
    std::string getConfigDataAsString(const std::string& key,
                                      const std::string& defaultValue) const;
    // An entry whose value is not a number gives 0; the default applies only without an entry.
    int getConfigDataAsInt(const std::string& key, int defaultValue) const;
    float getConfigDataAsFloat(const std::string& key, float defaultValue) const;
    // The value split at ",", each piece trimmed; empty without an entry.
    std::vector<std::string> getConfigDataAsStringArray(const std::string& key) const;
    std::vector<int> getConfigDataAsIntArray(const std::string& key) const;
    // The local path of the entry's patched file (a "file" entry with a "url"), or "".
    std::string getConfigDataAsFilePath(const std::string& key) const;

    // --- download queue and verification --------------------------------------------------
    // Stops the queue silently, replaces whatever waited in it by the fetchable items of `ids`
    // (`firstId` in front) and starts with the "download_data" toast; off Wi-Fi when downloads
    // are for Wi-Fi only, the list waits and the no-network notice shows instead.
    void startDownloadQueue(int firstId, const std::vector<int>& ids);
    // Queues the fetchable items of `ids` without stopping or starting the queue.
    void updateDownloadQueue(int firstId, const std::vector<int>& ids);
    // While downloading: empties the queue, cancels the downloads, optionally shows the
    // "download_data_hold" toast. The current download's address is kept, so its late
    // callbacks are still recognised.
    void stopDownloadQueue(bool notify);
    // Starts the next entry; an entry whose item has been downloaded meanwhile (queued twice)
    // is passed over.
    void nextDownloadQueue();
    bool isDownloadingNow() const { return m_queueState == 1; }
    bool hasDownloadableItems() const;
    // A listener set while a notice of onPackageUnplayable waits shows it.
    void setOnAlbumDownloadStateListener(OnAlbumDownloadStateListener* listener);
    // Recomputes every album item's `downloaded` and `progress` from the recorded facts and
    // the device; deletes a package the catalogue has replaced at the same file (an earlier
    // address's file waits until the new package is verified).
    void refreshDatas();
    // The player could not open the item's package (damaged or gone): it no longer counts as
    // present, its file is removed and it is queued again. The "download_failed" notice waits
    // for the album (the next listener set), so that it does not cover the videos still to play.
    void onPackageUnplayable(int albumId);

    // --- per album (albums 1 to 3; any other number has no items) -------------------------
    // The album's items in the order of its panels: its first group, then its second, each
    // ascending; an item in both groups once; only items the catalogue has.
    std::vector<int> getAlbumItemIds(int albumId) const;
    // From the verification's results and the host's file sizes: no hashing, one host call
    // per package file.
    AlbumStorage getAlbumStorage(int albumId) const;
    // Deletes the packages of the album's songs: a download of one of them is stopped first
    // (the queue goes on with the other albums' items), then each item's digest is forgotten,
    // its file and any earlier address's file it kept are deleted and the listener is told
    // (state 4), so that its panel offers the download again. A file that an item outside the
    // album names stays, and so does that song.
    void deleteAlbumSongs(int albumId);
    // What the album's own download-all does: starts the queue with the album's items, or adds
    // them to the running queue.
    void downloadAllOfAlbum(int albumId);

    const CurrentDownloadInfo& getCurrentDownload() const { return m_currentDownload; }
    const std::deque<CurrentDownloadInfo>& getDownloadQueue() const { return m_downloadQueue; }

    // --- reminders -------------------------------------------------------------------------
    // Once per process: replaces the scheduled reminders by those of the schedule still ahead.
    void registerLocalPush();

    // --- wiring --------------------------------------------------------------------------
    // Toasts and localised texts (null: the default DataNotices).
    void setNotices(DataNotices* notices);
    // The current language code (LumoUtil::getCurrentLanguageCode).
    std::string currentLanguageCode() const;
    // "ko" for the language ko (in its own letter case), "en" otherwise; the text stored under
    // "custom_locale" replaces it.
    std::string packageLocale() const;

    // ZelGameContentProxyHandler (tag 0): the running download's states.
    void onZelGameContentProxyDownloadState(const char* url, uint64_t a, uint64_t b,
                                            DownloadState state) override;
    // ZelGameMsgBoxHandler: the queue's notices ignore the pressed button.
    void onZelGameMsgBoxResult(int dialogId, int button) override;

private:
    friend class DataManagerTestAccess;

    DataManager();
    void fillDownloadQueue(int firstId, const std::vector<int>& ids);
    // False when downloads are for Wi-Fi only and the device is on another network (or none).
    static bool networkAllowsFetching();
    // Takes the items out of the queue; a download of one of them running is cancelled and the
    // queue goes on with what is left.
    void dropFromDownloadQueue(const std::vector<int>& ids);
    // Deletes one item's package for deleteAlbumSongs.
    void deleteItemPackage(int albumId, const std::vector<int>& albumItems);
    // The paths of the catalogue's fetchable packages (one host call each).
    datadetail::PackagePaths packagePaths() const;
    void dropRefusedItems(const datadetail::PackagePaths& paths);
    void refreshPackages(datadetail::PackagePaths paths);
    // True when the file of the finished download is the item's package (size and digest);
    // the digest is recorded then. Otherwise the file is removed.
    bool verifyFinishedDownload(int albumId, const WebData& package, const std::string& url);
    // Deletes the package file of `url` unless another item of the catalogue names it.
    void deletePackageFile(int albumId, const std::string& url, const std::string& path);
    // Once the item's package is verified: deletes the file of an earlier address it kept.
    void retireSupersededPackage(int albumId, const datadetail::PackageFactKeys& keys);
    // Forgets a recorded digest (the file it described is gone or damaged).
    static void forgetDigest(const datadetail::PackageFactKeys& keys);
    // The "download_failed" notice, once until the queue is started again.
    void showFailureNotice();
    void clearCurrentDownload();
    void showNotice(const char* messageKey);
    std::string text(const char* key) const;

    datadetail::Catalogue m_catalogue;
    datadetail::PackagePaths m_packagePaths; // as of the last refresh
    std::string m_updateListText = "[]";
    bool m_firstParseDone = false;
    int m_singleItemKey = 0;

    CurrentDownloadInfo m_currentDownload;
    int m_queueState = 0; // 0 idle, 1 downloading, 2 stopping
    std::deque<CurrentDownloadInfo> m_downloadQueue;
    OnAlbumDownloadStateListener* m_albumDownloadStateListener = nullptr;
    bool m_failureNoticeShown = false;
    bool m_failureNoticePending = false; // for the next listener

    DataNotices m_defaultNotices;
    DataNotices* m_notices = &m_defaultNotices;
};
