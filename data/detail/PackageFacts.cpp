/*
 * Builds the property keys of recorded package facts and tracks which items name which file.
 * PackagePaths::add fills a map by item and a count by lower-cased path. The usage queries then
 * subtract the asking items from that count, so they need no walk over the catalogue.
 */
#include "data/detail/PackageFacts.h"

#include "data/WebData.h"
#include "data/detail/TextUtil.h"

#include <cstdio>

namespace datadetail {
namespace {

// For example "original_npk_url", 7 and "en" give "original_npk_url_7_en"; a longer key is cut at
// 255 characters.
std::string factKey(const char* name, int albumId, const std::string& locale) {
    char key[256];
    std::snprintf(key, sizeof key, "%s_%d_%s", name, albumId, locale.c_str());
    return key;
}

} // namespace

bool isUsablePackage(const WebData* package) {
    return package && package->size > 0 && !package->checksum.empty();
}

PackageFactKeys::PackageFactKeys(int albumId, const std::string& locale)
    : size(factKey("original_npk_content_size", albumId, locale)),
      checksum(factKey("original_npk_checksum", albumId, locale)),
      url(factKey("original_npk_url", albumId, locale)),
      digest(factKey("calced_npk_checksum", albumId, locale)),
      superseded(factKey("superseded_npk_url", albumId, locale)) {}

void PackagePaths::add(int albumId, const std::string& path) {
    byItem[albumId] = path;
    if (!path.empty())
        ++itemsByPath[toLower(path)];
}

const std::string& PackagePaths::of(int albumId) const {
    static const std::string s_none;
    const auto found = byItem.find(albumId);
    return found != byItem.end() ? found->second : s_none;
}

bool PackagePaths::usedByAnother(int albumId, const std::string& path) const {
    return usedOutside({albumId}, path);
}

bool PackagePaths::usedOutside(const std::vector<int>& albumIds, const std::string& path) const {
    if (path.empty())
        return false;
    const auto users = itemsByPath.find(toLower(path));
    const int count = users != itemsByPath.end() ? users->second : 0;
    // If items 3 and 5 name the same file, count is 2: asking for {3} leaves 1, so true; {3, 5}
    // leaves 0, so false. The ids must be distinct, as each match is subtracted.
    int own = 0;
    for (const int id : albumIds)
        if (equalsIgnoreCase(of(id), path))
            ++own;
    return count - own > 0;
}

} // namespace datadetail
