// DataManager: the content catalogue, the server configuration, the download queue of song-
// video packages and the reminder schedule.
//
//  - parseData(document) rebuilds the catalogue (album items with their packages, album groups,
//    configuration entries with language variants) and then verifies every package against
//    the device (refreshDatas). parseDataToBeUpdatedFile answers which patched files the
//    current language needs. The config accessors look the language variant up first.
//  - The download queue feeds packages one at a time to the host's download service, checks
//    free space before each (at least 1 MiB), retries network failures twice and other
//    failures once, records each finished package's MD5 digest, and tells the listener every
//    state of the running download.
//  - registerLocalPush schedules the reminders 1, 2, 3, 7 and 14 days after installation.
//
// A process-wide singleton (shareInstance), never destroyed. It owns every record; pointers
// returned by the getters are valid until the next parseData or clearDatas, so keep ids. The
// listener and the notices are not owned. Render thread only: the host's download and patcher
// callbacks arrive there too; nothing is locked.
#pragma once

#include "data/AlbumData.h"
#include "data/ConfigData.h"
#include "data/DataNotices.h"
#include "data/OnAlbumDownloadStateListener.h"
#include "data/StoreData.h"
#include "data/detail/Catalogue.h"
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
    // changes nothing; a text that is not a JSON object leaves the tables empty.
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
    // (`firstId` in front) and starts with the "download_data" toast.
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
    void setOnAlbumDownloadStateListener(OnAlbumDownloadStateListener* listener) {
        m_albumDownloadStateListener = listener;
    }
    // Recomputes every album item's `downloaded` and `progress` from the recorded facts and
    // the device; deletes a package the catalogue has replaced.
    void refreshDatas();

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
    void clearCurrentDownload();
    void showNotice(const char* messageKey);
    std::string text(const char* key) const;

    datadetail::Catalogue m_catalogue;
    std::string m_updateListText = "[]";
    bool m_firstParseDone = false;
    int m_singleItemKey = 0;

    CurrentDownloadInfo m_currentDownload;
    int m_queueState = 0; // 0 idle, 1 downloading, 2 stopping
    std::deque<CurrentDownloadInfo> m_downloadQueue;
    OnAlbumDownloadStateListener* m_albumDownloadStateListener = nullptr;

    DataNotices m_defaultNotices;
    DataNotices* m_notices = &m_defaultNotices;
};
