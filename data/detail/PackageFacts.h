// What the content data keeps about the packages on the device: the property keys of an album
// item's recorded facts (per package locale), and the local files the catalogue's packages
// live in, so that a file another item still names is never deleted. Render thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

struct WebData;

namespace datadetail {

// A package the queue can fetch and verify: it has a size and a checksum.
bool isUsablePackage(const WebData* package);

// The property keys of one item's recorded facts under one package locale.
struct PackageFactKeys {
    PackageFactKeys(int albumId, const std::string& locale);

    std::string size;       // "original_npk_content_size_%d_%s": the catalogue size then
    std::string checksum;   // "original_npk_checksum_%d_%s": the catalogue checksum then
    std::string url;        // "original_npk_url_%d_%s": the package address then
    std::string digest;     // "calced_npk_checksum_%d_%s": MD5 of the verified file, or ""
    std::string superseded; // "superseded_npk_url_%d_%s": an earlier address whose file is
                            // kept until the item's new package is verified, or ""
};

// The local file of every fetchable package of the catalogue, as the host names it.
struct PackagePaths {
    std::map<int, std::string> byItem;      // album item id -> path ("" when refused)
    std::map<std::string, int> itemsByPath; // lower-cased path -> how many items name it

    void add(int albumId, const std::string& path);
    // The path the catalogue gives the item, "" when it has none.
    const std::string& of(int albumId) const;
    // True when an item other than `albumId` names the file `path` (without regard to case).
    bool usedByAnother(int albumId, const std::string& path) const;
    // True when an item outside `albumIds` names the file `path` (without regard to case).
    bool usedOutside(const std::vector<int>& albumIds, const std::string& path) const;
};

} // namespace datadetail
