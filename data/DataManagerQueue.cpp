// DataManager: the download queue and the download states.
#include "data/DataManager.h"

#include "data/ParentsSettings.h"
#include "data/detail/TextUtil.h"
#include "engine/base/Log.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "host/ZelGameWebLog.h"

namespace {

constexpr const char* kTag = "DataManager";

// An item the queue can fetch: it has a package with a size and a checksum and is not here.
bool isFetchable(const AlbumData* item) {
    return item && datadetail::isUsablePackage(item->webData.get()) && !item->downloaded;
}

} // namespace

std::string DataManager::packageLocale() const {
    const std::string language = currentLanguageCode();
    std::string locale = datadetail::equalsIgnoreCase(language, "ko") ? language : "en";
    const std::string custom = ZelGameProperty::getString("custom_locale", "");
    if (!custom.empty())
        locale = custom;
    return locale;
}

void DataManager::fillDownloadQueue(int firstId, const std::vector<int>& ids) {
    for (const int id : ids) {
        const AlbumData* item = getAlbumData(id);
        if (!isFetchable(item))
            continue;
        CurrentDownloadInfo entry{item->webData->url, id, 0};
        if (id == firstId)
            m_downloadQueue.push_front(std::move(entry));
        else
            m_downloadQueue.push_back(std::move(entry));
    }
}

void DataManager::startDownloadQueue(int firstId, const std::vector<int>& ids) {
    stopDownloadQueue(false);
    m_failureNoticeShown = false;
    // A fill that was never started (the question on mobile data, an album left before it
    // started) must not go first: the queue is the list asked for now.
    m_downloadQueue.clear();
    fillDownloadQueue(firstId, ids);
    if (!m_downloadQueue.empty() && m_queueState == 0) {
        // Off Wi-Fi when downloads are for Wi-Fi only: the list waits, as the album leaves it
        // when it does not start.
        if (!networkAllowsFetching()) {
            showNotice("network_not_connected");
            return;
        }
        m_notices->showToast(text("download_data"), 2.0f);
        nextDownloadQueue();
    }
}

void DataManager::updateDownloadQueue(int firstId, const std::vector<int>& ids) {
    fillDownloadQueue(firstId, ids);
}

void DataManager::stopDownloadQueue(bool notify) {
    if (m_queueState != 1)
        return;
    m_queueState = 2;
    m_downloadQueue.clear();
    ZelGameContentProxy::cancelAllDownloads(0);
    if (notify)
        m_notices->showToast(text("download_data_hold"), 2.0f);
    m_queueState = 0;
}

void DataManager::clearCurrentDownload() {
    m_currentDownload = CurrentDownloadInfo{};
}

void DataManager::nextDownloadQueue() {
    while (!m_downloadQueue.empty()) {
        m_queueState = 1;
        m_currentDownload = std::move(m_downloadQueue.front());
        m_downloadQueue.pop_front();
        ++m_currentDownload.attempt;

        const AlbumData* item = getAlbumData(m_currentDownload.albumId);
        if (!item || !item->webData) {
            clearCurrentDownload();
            continue;
        }
        // An item queued twice arrived with its first entry: asking again would only report
        // it (and count its download) once more.
        if (item->downloaded) {
            clearCurrentDownload();
            continue;
        }
        // Asked before every fetch, not once per start: the device may have left Wi-Fi since.
        if (!networkAllowsFetching()) {
            clearCurrentDownload(); // it was never asked for
            stopDownloadQueue(true);
            showNotice("network_not_connected");
            return;
        }
        const WebData& package = *item->webData;
        // The catalogue may have replaced the package since it was queued: follow the address
        // that is actually fetched, or none of its state reports would be recognised.
        m_currentDownload.url = package.url;

        const int64_t need = static_cast<int64_t>(package.size) -
                             ZelGameContentProxy::getDownloadedSize(package.url.c_str());
        const uint64_t required = need >= static_cast<int64_t>(kMinimumFreeSpace)
                                      ? static_cast<uint64_t>(need)
                                      : kMinimumFreeSpace;
        if (ZelGameContentProxy::getFreeSpace() < required) {
            stopDownloadQueue(true);
            ZelGameMsgBox::show(this, 0, text("title_confirm").c_str(),
                                text("external_storage_exceed_for_download").c_str(),
                                text("btn_ok").c_str(), nullptr);
            return;
        }
        ZelGameContentProxy::setExpectedSize(package.url.c_str(), package.size);
        if (ZelGameContentProxy::download(package.url.c_str(), package.checksum.c_str(), true, 0))
            return;
        // A refused download gets no state report; waiting for one would stall the queue.
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the host refused the download of %s; going on with the next",
                         package.url.c_str());
    }
    m_queueState = 0;
    clearCurrentDownload();
}

bool DataManager::networkAllowsFetching() {
    if (!ParentsSettings::isWifiOnly())
        return true;
    const int network = ZelGameUtils::getNetworkState();
    if (network == ZelGameUtils::NetworkWifi)
        return true;
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "downloads are for Wi-Fi only and the network is %d: nothing is fetched",
                     network);
    return false;
}

void DataManager::showNotice(const char* messageKey) {
    ZelGameMsgBox::show(this, 0, text("title_confirm").c_str(), text(messageKey).c_str(),
                        text("btn_ok").c_str(), nullptr);
}

void DataManager::onZelGameContentProxyDownloadState(const char* url, uint64_t a, uint64_t b,
                                                     DownloadState state) {
    if (!url || m_currentDownload.url != url)
        return;
    const int albumId = m_currentDownload.albumId;
    AlbumData* item = getAlbumData(albumId);
    if (!item) {
        // A new document dropped the item while it was downloading: there is nothing to record
        // or report, but a download that ended must still make way for the next one, or the
        // queue would wait for ever.
        if (state != DownloadInProgress)
            nextDownloadQueue();
        return;
    }

    switch (state) {
    case DownloadInProgress:
        // A total of 0 says nothing about the fraction; more than the total counts as all.
        if (b > 0)
            item->progress = a >= b ? 1.0f : static_cast<float>(a) / static_cast<float>(b);
        break;
    case DownloadFinished:
    case DownloadFinishedAgain:
        // The digest of the file as it arrived now, so that a digest recorded for an earlier,
        // damaged copy of the same package does not outlive a good download.
        if (item->webData && verifyFinishedDownload(albumId, *item->webData, url)) {
            item->downloaded = true;
            item->progress = 1.0f;
            retireSupersededPackage(albumId, datadetail::PackageFactKeys(albumId, packageLocale()));
            ZelGameWebLog::log("download_complete", "item_name", url, nullptr);
            nextDownloadQueue();
            break;
        }
        // Not the catalogue's package: removed, and failed as the host's own failures are.
        item->downloaded = false;
        item->progress = 0.0f;
        state = DownloadFailure;
        [[fallthrough]];
    case DownloadFailure:
        if (m_currentDownload.attempt <= 2 && m_queueState == 1 && albumId != 0)
            m_downloadQueue.push_front(
                {m_currentDownload.url, albumId, m_currentDownload.attempt + 1});
        else if (m_queueState == 1)
            showFailureNotice();
        nextDownloadQueue();
        break;
    case DownloadNetworkFailure:
        if (m_currentDownload.attempt <= 3 && m_queueState == 1 && albumId != 0) {
            m_downloadQueue.push_front(
                {m_currentDownload.url, albumId, m_currentDownload.attempt + 1});
            nextDownloadQueue();
        } else {
            showNotice("network_not_good");
            stopDownloadQueue(true);
        }
        break;
    default:
        nextDownloadQueue();
        break;
    }

    if (albumId != 0 && m_albumDownloadStateListener)
        m_albumDownloadStateListener->onAlbumDownloadState(albumId, a, b, state);
}

bool DataManager::hasDownloadableItems() const {
    for (const int id : m_catalogue.albumIds)
        if (isFetchable(getAlbumData(id)))
            return true;
    return false;
}
