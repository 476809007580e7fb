// DataManager: one album's songs - which items it has, what they take on the device, deleting
// them and downloading all of them.
#include "data/DataManager.h"

#include "data/detail/TextUtil.h"
#include "engine/base/Log.h"
#include "host/ZelGameProperty.h"

#include <algorithm>
#include <set>

namespace {

constexpr const char* kTag = "DataManager";

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::vector<int> DataManager::getAlbumItemIds(int albumId) const {
    std::vector<int> ids;
    if (albumId < 1 || albumId > kAlbumCount)
        return ids;
    for (int group = 0; group < kGroupsPerAlbum; ++group) {
        const StoreData* store = getStoreData(getAlbumGroupStoreId(albumId, group));
        if (!store)
            continue;
        for (const int id : store->includeAlbumItemIds)
            if (getAlbumData(id) && !contains(ids, id))
                ids.push_back(id);
    }
    return ids;
}

AlbumStorage DataManager::getAlbumStorage(int albumId) const {
    AlbumStorage storage;
    std::set<std::string> counted; // lower-cased paths: a file two songs share counts once
    const auto countFile = [&storage, &counted](const std::string& url, const std::string& path) {
        if (path.empty() || !counted.insert(datadetail::toLower(path)).second)
            return;
        const int bytes = ZelGameContentProxy::getDownloadedSize(url.c_str());
        if (bytes > 0)
            storage.bytesOnDevice += static_cast<uint64_t>(bytes);
    };
    const std::string locale = packageLocale();
    for (const int id : getAlbumItemIds(albumId)) {
        const AlbumData* item = getAlbumData(id);
        if (!item || !datadetail::isUsablePackage(item->webData.get()))
            continue;
        ++storage.songsInAlbum;
        if (item->downloaded)
            ++storage.songsOnDevice;
        countFile(item->webData->url, m_packagePaths.of(id));
        // The file of an earlier address, kept until the new package is verified.
        const std::string superseded = ZelGameProperty::getString(
            datadetail::PackageFactKeys(id, locale).superseded.c_str(), "");
        if (!superseded.empty())
            countFile(superseded, ZelGameContentProxy::getFilePathFromUrl(superseded.c_str()));
    }
    return storage;
}

void DataManager::deleteAlbumSongs(int albumId) {
    const std::vector<int> ids = getAlbumItemIds(albumId);
    engine::logPrint(engine::LogPriority::Debug, kTag, "deleting the songs of album %d (%zu items)",
                     albumId, ids.size());
    dropFromDownloadQueue(ids);
    for (const int id : ids)
        deleteItemPackage(id, ids);
}

void DataManager::deleteItemPackage(int albumId, const std::vector<int>& albumItems) {
    AlbumData* item = getAlbumData(albumId);
    if (!item || !datadetail::isUsablePackage(item->webData.get()))
        return;
    const std::string url = item->webData->url;
    const std::string& path = m_packagePaths.of(albumId);
    if (m_packagePaths.usedOutside(albumItems, path)) {
        // The song stays on the device for the other item; so do its facts.
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "kept %s: an album item outside the album names that file", path.c_str());
        return;
    }
    // The digest goes before the file: a crash in between leaves a file without a digest,
    // which the next verification hashes, never a digest that outlives its file.
    const datadetail::PackageFactKeys keys(albumId, packageLocale());
    forgetDigest(keys);
    ZelGameContentProxy::deleteFile(url.c_str());
    retireSupersededPackage(albumId, keys);
    item->downloaded = false;
    item->progress = 0.0f;
    if (m_albumDownloadStateListener)
        m_albumDownloadStateListener->onAlbumDownloadState(
            albumId, 0, 0, ZelGameContentProxyHandler::DownloadNoPackage);
}

void DataManager::dropFromDownloadQueue(const std::vector<int>& ids) {
    std::deque<CurrentDownloadInfo> rest;
    for (CurrentDownloadInfo& entry : m_downloadQueue)
        if (!contains(ids, entry.albumId))
            rest.push_back(std::move(entry));
    m_downloadQueue.clear();
    if (isDownloadingNow() && contains(ids, m_currentDownload.albumId)) {
        // The queue goes on at once, so the cancelled download is no longer the current one
        // and its late report is ignored.
        stopDownloadQueue(false);
        m_downloadQueue = std::move(rest);
        nextDownloadQueue();
        return;
    }
    m_downloadQueue = std::move(rest);
}

void DataManager::downloadAllOfAlbum(int albumId) {
    const std::vector<int> ids = getAlbumItemIds(albumId);
    if (isDownloadingNow())
        updateDownloadQueue(0, ids);
    else
        startDownloadQueue(0, ids);
}
