// The catalogue tables and the pure steps of reading a configuration document into them. No
// host calls: DataManager uses these and adds the property store and the verification pass,
// and the fuzz targets and benchmarks call them without a VM. Any thread (no shared state
// except the log).
#pragma once

#include "data/AlbumData.h"
#include "data/ConfigData.h"
#include "data/StoreData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace datadetail {

struct Catalogue {
    std::vector<int> albumIds;                              // document order, duplicates kept
    std::map<int, std::unique_ptr<StoreData>> storeDataMap; // album groups by id
    std::map<int, std::unique_ptr<AlbumData>> albumDataMap; // album items by id
    std::map<std::string, std::unique_ptr<ConfigData>> configDataMap; // entries by normalised key

    void clear();
};

// Fills the (cleared) catalogue from the document: "store_list", "album_list_<language>" or
// else "album_list", "config". False, with the tables empty, when the text is not a JSON
// object. Array members of another type give empty tables and elements that are not objects
// are skipped. An album item whose id, package, address, size or checksum is there with
// another type, whose address is empty or has a "." or ".." segment, is dropped with a logged
// reason; other members of the wrong type read as JsonRead.h describes.
bool parseCatalogue(const std::string& text, const std::string& languageCode, Catalogue& out);

// Key normalisation: lower-cased, then trimmed.
std::string normaliseKey(const std::string& key);
// The entry of `key` in the language variant ("<key>-<language lower-cased>") first, the plain
// key second; null when neither exists.
const ConfigData* findConfigData(const Catalogue& catalogue, const std::string& key,
                                 const std::string& languageCode);

// The patched files the language needs: a JSON array (indented text) of the file descriptors
// chosen per name, language variant first, one per address, in ascending address order; "[]"
// when there are none or the text is not a document with a "config" array.
std::string filesToBeUpdated(const std::string& text, const std::string& languageCode);

} // namespace datadetail
