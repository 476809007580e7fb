// libFuzzer target for the catalogue step of DataManager::parseData: any bytes as the
// configuration document, under a language the first byte picks. The tables must be
// consistent whatever the document holds.
#include "data/detail/Catalogue.h"
#include "engine/base/Log.h"
#include "fuzz/DataFuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using datafuzz::check;
    const std::string language = datafuzz::languageOf(data, size);
    // The byte that picks the language is not part of the document: a 5-byte input gives a 4-byte
    // text. Empty input is handled apart, since size - 1 would wrap around.
    const std::string text =
        size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    datadetail::Catalogue catalogue;
    const bool parsed = datadetail::parseCatalogue(text, language, catalogue);
    if (!parsed)
        check(catalogue.albumIds.empty() && catalogue.albumDataMap.empty() &&
                  catalogue.storeDataMap.empty() && catalogue.configDataMap.empty(),
              "a document that does not parse leaves the tables empty");
    // Together with the next loop this ties the two tables: when the listed ids are distinct, each
    // having an item and the map being no larger than the list means that both hold the same ids.
    check(catalogue.albumDataMap.size() <= catalogue.albumIds.size(),
          "every album item's id is listed");
    for (const int id : catalogue.albumIds)
        check(catalogue.albumDataMap.count(id) == 1, "every listed id has its item");
    // The pointer is tested first, so a null item fails the check instead of being dereferenced.
    // Comparing the float with == demands exactly 1, not a value close to it.
    for (const auto& [id, item] : catalogue.albumDataMap)
        check(item && item->albumItemId == id && item->progress == 1.0f && !item->downloaded,
              "items are stored under their own id, fresh");
    for (const auto& [id, store] : catalogue.storeDataMap)
        check(store && store->storeItemId == id, "groups are stored under their own id");
    for (const auto& [key, entry] : catalogue.configDataMap) {
        check(entry && entry->key == key, "entries are stored under their own key");
        // Normalising must change nothing the second time, otherwise a lookup that normalises its
        // key could miss the stored entry.
        check(datadetail::normaliseKey(key) == key, "keys are normalised");
        // Only presence is required here, not that the lookup returns this same entry.
        const ConfigData* found = datadetail::findConfigData(catalogue, key, language);
        check(found != nullptr, "a stored key is found");
    }
    return 0;
}
