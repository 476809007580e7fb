// DataManager: the packages on the device - the verification pass, the check of a finished
// download, and which files may be deleted.
#include "data/DataManager.h"

#include "data/detail/TextUtil.h"
#include "engine/base/Log.h"
#include "host/ZelGamePatcher.h"
#include "host/ZelGameProperty.h"

#include <algorithm>

namespace {

// Decides which package files on the device count as the catalogue's and which may be deleted. A
// pass compares the facts stored in ZelGameProperty with the catalogue, resets them where the
// package changed, then judges the file by size and digest. The digest is stored between passes to
// avoid hashing a file again, so distrusting a package means clearing it too. Deletions through
// deletePackageFile consult the path map of the last refresh, which spares files that other items
// name.
constexpr const char* kTag = "DataManager";

} // namespace

datadetail::PackagePaths DataManager::packagePaths() const {
    datadetail::PackagePaths paths;
    // Items without a usable package are left out of the map, while refused ones are in it with an
    // empty path. dropRefusedItems depends on that difference.
    for (const auto& [id, item] : m_catalogue.albumDataMap)
        if (datadetail::isUsablePackage(item->webData.get()))
            paths.add(id, ZelGameContentProxy::getFilePathFromUrl(item->webData->url.c_str()));
    return paths;
}

void DataManager::dropRefusedItems(const datadetail::PackagePaths& paths) {
    std::vector<int> refused;
    for (const auto& [id, path] : paths.byItem)
        if (path.empty())
            refused.push_back(id);
    // The paths must come from the present catalogue, since the lookup below is not checked for
    // null. The log line reads the item, so it precedes the erase.
    for (const int id : refused) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "album item %d dropped: the host refuses its address %s", id,
                         getAlbumData(id)->webData->url.c_str());
        m_catalogue.albumDataMap.erase(id);
    }
    if (refused.empty())
        return;
    auto& ids = m_catalogue.albumIds;
    // Keeps the id list in step with the map, so that an id taken from it still finds its item.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [this](int id) { return !getAlbumData(id); }),
              ids.end());
}

void DataManager::refreshDatas() {
    refreshPackages(packagePaths());
}

void DataManager::refreshPackages(datadetail::PackagePaths paths) {
    // Stored before the loop, because the deletions below look up shared files in it. With the
    // previous map, they could remove a file that only the new catalogue names.
    m_packagePaths = std::move(paths);
    const std::string locale = packageLocale();
    for (auto& [id, item] : m_catalogue.albumDataMap) {
        // An item without a usable package ends here: not downloaded, with its progress untouched.
        item->downloaded = false;
        const WebData* package = item->webData.get();
        if (!datadetail::isUsablePackage(package))
            continue;

        // These facts describe the package the last pass wanted, not what has arrived. An item
        // without records reads as size 0 and empty texts.
        const datadetail::PackageFactKeys keys(id, locale);
        const int recordedSize = ZelGameProperty::getInt(keys.size.c_str(), 0);
        const std::string recordedChecksum = ZelGameProperty::getString(keys.checksum.c_str(), "");
        const std::string recordedUrl = ZelGameProperty::getString(keys.url.c_str(), "");
        std::string digest = ZelGameProperty::getString(keys.digest.c_str(), "");

        const std::string& newPath = m_packagePaths.of(id);
        const std::string oldPath =
            recordedUrl == package->url
                ? newPath
                : ZelGameContentProxy::getFilePathFromUrl(recordedUrl.c_str());
        // Paths are compared, not addresses: a new address that leads to the same file is no
        // change as long as size and checksum agree.
        const bool samePath = datadetail::equalsIgnoreCase(oldPath, newPath);
        const bool unchanged = package->size == recordedSize &&
                               datadetail::equalsIgnoreCase(package->checksum, recordedChecksum) &&
                               samePath;
        if (!unchanged) {
            if (!oldPath.empty() && samePath) {
                // The same file will hold another package: what it holds now is of no use.
                deletePackageFile(id, recordedUrl, oldPath);
            } else if (!oldPath.empty()) {
                // A new address: the old file stays until the new package is verified. Only the
                // earliest such file is kept (the one a verified download left).
                const std::string superseded =
                    ZelGameProperty::getString(keys.superseded.c_str(), "");
                // Suppose the address goes from A to B to C before B is verified. The first change
                // records A; the second finds A recorded and deletes B's partial or unverified
                // file. Had B been verified, A would have been retired and B would be recorded
                // now.
                if (superseded.empty())
                    ZelGameProperty::setString(keys.superseded.c_str(), recordedUrl.c_str());
                else if (superseded != recordedUrl)
                    deletePackageFile(id, recordedUrl, oldPath);
            }
            // Overwritten only now, since the steps above need the old address. The digest
            // described the previous package and would otherwise be compared with the new
            // checksum.
            ZelGameProperty::setInt(keys.size.c_str(), package->size);
            ZelGameProperty::setString(keys.checksum.c_str(), package->checksum.c_str());
            ZelGameProperty::setString(keys.url.c_str(), package->url.c_str());
            forgetDigest(keys);
            digest.clear();
        }

        const int got = ZelGameContentProxy::getDownloadedSize(package->url.c_str());
        // A complete file without a recorded digest counts only once it is hashed; the host
        // answers at once for a file it recorded the digest of while it arrived.
        if (digest.empty() && got == package->size && !newPath.empty()) {
            // Stored even when it differs from the catalogue's, so a wrong file of the right size
            // is not hashed again on each pass.
            digest = ZelGamePatcher::calcMD5(newPath.c_str());
            if (!digest.empty())
                ZelGameProperty::setString(keys.digest.c_str(), digest.c_str());
        }
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "check = calcMD5 : %s , NPK : %s  size : %d = %d", digest.c_str(),
                         package->checksum.c_str(), got, package->size);
        // The size is checked even with a stored digest, which alone would not reveal a file that
        // was cut short or removed since.
        item->downloaded = !digest.empty() &&
                           datadetail::equalsIgnoreCase(digest, package->checksum) &&
                           got == package->size;
        if (item->downloaded)
            retireSupersededPackage(id, keys);
        // A file larger than the package, or a negative size from the host, stays in 0..1.
        const float fraction = static_cast<float>(got) / static_cast<float>(package->size);
        // For a package of 1000 bytes, 250 give 0.25, 1500 give 1.0 and -1 gives 0.0. A full-sized
        // file with the wrong digest also shows 1.0, so progress does not prove that the item is
        // downloaded.
        item->progress = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    }
}

bool DataManager::verifyFinishedDownload(int albumId, const WebData& package,
                                         const std::string& url) {
    const datadetail::PackageFactKeys keys(albumId, packageLocale());
    const std::string path = ZelGameContentProxy::getFilePathFromUrl(url.c_str());
    const int got = ZelGameContentProxy::getDownloadedSize(url.c_str());
    // Hashing is skipped when the size is already wrong; the empty digest then fails the check
    // below.
    const std::string digest =
        got == package.size && !path.empty() ? ZelGamePatcher::calcMD5(path.c_str()) : "";
    // The address is compared too, because the catalogue may name another one by the time a
    // download ends. Such a file is refused even if its digest fits.
    if (package.url == url && !digest.empty() &&
        datadetail::equalsIgnoreCase(digest, package.checksum)) {
        // Lets the next refresh accept the file without hashing it. The item's own flags are not
        // touched here.
        ZelGameProperty::setString(keys.digest.c_str(), digest.c_str());
        return true;
    }
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "the download of %s is not the package of item %d: %d of %d bytes, MD5 "
                     "\"%s\", the catalogue's \"%s\"",
                     url.c_str(), albumId, got, package.size, digest.c_str(),
                     package.checksum.c_str());
    // Cleared before the deletion, so an interruption cannot leave a digest without its file. If
    // the file is kept for another item, the next pass hashes it afresh.
    forgetDigest(keys);
    deletePackageFile(albumId, url, path);
    return false;
}

void DataManager::deletePackageFile(int albumId, const std::string& url, const std::string& path) {
    // The path decides whether the file is shared and the address tells the host what to delete,
    // so both must describe the same file.
    if (m_packagePaths.usedByAnother(albumId, path)) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "kept %s: another album item names that file", path.c_str());
        return;
    }
    ZelGameContentProxy::deleteFile(url.c_str());
}

void DataManager::retireSupersededPackage(int albumId, const datadetail::PackageFactKeys& keys) {
    const std::string superseded = ZelGameProperty::getString(keys.superseded.c_str(), "");
    if (superseded.empty())
        return;
    const std::string path = ZelGameContentProxy::getFilePathFromUrl(superseded.c_str());
    // If the address went from A to B and back to A, the recorded file is the current package and
    // must stay. The record is cleared below in any case, even when another item keeps the file.
    if (!path.empty() && !datadetail::equalsIgnoreCase(path, m_packagePaths.of(albumId)))
        deletePackageFile(albumId, superseded, path);
    ZelGameProperty::setString(keys.superseded.c_str(), "");
}

void DataManager::forgetDigest(const datadetail::PackageFactKeys& keys) {
    // Writes only when there is something to clear, which spares a property write for items that
    // have no digest.
    if (!ZelGameProperty::getString(keys.digest.c_str(), "").empty())
        ZelGameProperty::setString(keys.digest.c_str(), "");
}

void DataManager::showFailureNotice() {
    if (m_failureNoticeShown)
        return;
    m_failureNoticeShown = true;
    showNotice("download_failed");
}

void DataManager::onPackageUnplayable(int albumId) {
    AlbumData* item = getAlbumData(albumId);
    if (!item || !datadetail::isUsablePackage(item->webData.get()))
        return;
    const std::string url = item->webData->url;
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "the package of item %d cannot be played; fetching it again", albumId);
    item->downloaded = false;
    item->progress = 0.0f;
    // Without this, the next refresh could match the stored digest and count the damaged file as
    // present again, above all when the file is kept for another item.
    forgetDigest(datadetail::PackageFactKeys(albumId, packageLocale()));
    deletePackageFile(albumId, url, ZelGameContentProxy::getFilePathFromUrl(url.c_str()));
    // This only adds the item to the queue; it does not start an idle one.
    updateDownloadQueue(0, {albumId});
    m_failureNoticePending = true;
}

void DataManager::setOnAlbumDownloadStateListener(OnAlbumDownloadStateListener* listener) {
    m_albumDownloadStateListener = listener;
    // Detaching with null leaves the notice waiting. A real listener uses it up, even if
    // showFailureNotice stays silent because the notice was already shown.
    if (listener && m_failureNoticePending) {
        m_failureNoticePending = false;
        showFailureNotice();
    }
}
