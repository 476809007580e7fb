/*
 * Turns the text of a configuration document into lookup tables and answers questions about its
 * config entries. parseCatalogue empties the tables, parses the text once and hands the root to
 * three readers, each filling its own tables, so a malformed element costs only itself. Config
 * keys pass through normaliseKey both when stored and when looked up, which is what makes them
 * meet. filesToBeUpdated works apart from the tables: it parses the text it is given and keeps
 * nothing.
 */
#include "data/detail/Catalogue.h"

#include "data/detail/JsonRead.h"
#include "data/detail/TextUtil.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <set>

namespace datadetail {
namespace {

constexpr const char* kTag = "DataManager";

void readStoreList(const Json::Value& list, Catalogue& out) {
    if (!list.isArray())
        return;
    for (const Json::Value& element : list) {
        if (!element.isObject())
            continue;
        auto store = std::make_unique<StoreData>();
        store->storeItemId = readInt(member(element, "store_item_id"));
        const Json::Value& ids = member(element, "include_album_item_ids");
        if (ids.isArray())
            for (const Json::Value& id : ids)
                store->includeAlbumItemIds.insert(readInt(id));
        // A repeated id replaces the earlier group, the two are not merged; a group without an id
        // is filed under 0.
        const int id = store->storeItemId;
        out.storeDataMap[id] = std::move(store);
    }
}

// True when a path segment of the address is "." or ".." (also written with %2e): such an
// address names something outside the content it is under.
bool leavesItsFolder(const std::string& address) {
    const size_t scheme = address.find("://");
    size_t at = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    // Without a query or fragment find_first_of gives npos, which min turns into the length. Dots
    // behind "?" or "#" do not count.
    const size_t end = std::min(address.find_first_of("?#"), address.size());
    while (at != std::string::npos && at < end) {
        const size_t next = std::min(address.find('/', at + 1), end);
        std::string segment = toLower(address.substr(at + 1, next - at - 1));
        // The segment is already lower-cased, so "%2E" matches too: "%2E." becomes "..". Each
        // replacement shortens the text by two, so the loop ends.
        for (size_t dot; (dot = segment.find("%2e")) != std::string::npos;)
            segment.replace(dot, 3, ".");
        if (segment == "." || segment == "..")
            return true;
        at = next < end ? next : std::string::npos;
    }
    return false;
}

// Why an element of the album list is not taken as an item, or null when it is well formed.
// A member may be missing (it reads as "" or 0), but one that is there must have its type:
// an item read from a member of another type would describe a package nobody can fetch or
// verify.
const char* albumItemFault(const Json::Value& element) {
    const Json::Value& id = member(element, "album_item_id");
    if (!id.isNull() && !id.isInt())
        return "its \"album_item_id\" is not an integer";
    const Json::Value& data = member(element, "data");
    // An item without a package is well formed and stays in the list; nextDownloadQueue passes
    // over an item whose webData is null.
    if (data.isNull())
        return nullptr;
    if (!data.isObject())
        return "its \"data\" is not an object";
    const Json::Value& url = member(data, "url");
    if (!url.isNull() && !url.isString())
        return "its \"url\" is not a text";
    // Once "data" is there the address is required, while a missing size or checksum is let
    // through.
    if (url.isNull() || url.asString().empty())
        return "its \"url\" is empty";
    const Json::Value& size = member(data, "size");
    if (!size.isNull() && !size.isInt())
        return "its \"size\" is not an integer";
    const Json::Value& checksum = member(data, "checksum");
    if (!checksum.isNull() && !checksum.isString())
        return "its \"checksum\" is not a text";
    if (leavesItsFolder(url.asString()))
        return "its \"url\" leaves the content folder";
    return nullptr;
}

void readAlbumList(const Json::Value& root, const std::string& languageCode, Catalogue& out) {
    engine::logWrite(engine::LogPriority::Debug, kTag, "albumList");
    const std::string languageMember = "album_list_" + languageCode;
    // Only an absent language list falls back to "album_list". One that is there but null or of
    // another type gives no albums, because find still returns it. The language code is used as
    // passed, not lower-cased as for config keys.
    const Json::Value* list =
        root.find(languageMember.data(), languageMember.data() + languageMember.size());
    if (!list)
        list = &member(root, "album_list");
    if (!list->isArray())
        return;
    out.albumIds.reserve(list->size());
    for (Json::ArrayIndex index = 0; index < list->size(); ++index) {
        const Json::Value& element = (*list)[index];
        if (!element.isObject())
            continue;
        if (const char* fault = albumItemFault(element)) {
            engine::logPrint(engine::LogPriority::Debug, kTag, "album list element %u dropped: %s",
                             static_cast<unsigned>(index), fault);
            continue;
        }
        auto album = std::make_unique<AlbumData>();
        album->albumItemId = readInt(member(element, "album_item_id"));
        album->webData = WebData::createFromJSON(member(element, "data"));
        const int id = album->albumItemId;
        // The two tables treat duplicates differently: ids 7, 8, 7 leave albumIds as 7, 8, 7 but
        // two map entries, with 7 holding the last element's data.
        out.albumDataMap[id] = std::move(album);
        out.albumIds.push_back(id);
    }
}

void readConfig(const Json::Value& list, Catalogue& out) {
    engine::logWrite(engine::LogPriority::Debug, kTag, "Start Config!");
    if (!list.isArray())
        return;
    for (const Json::Value& element : list) {
        if (!element.isObject())
            continue;
        auto entry = std::make_unique<ConfigData>();
        entry->key = normaliseKey(readText(member(element, "k")));
        entry->value = readText(member(element, "v"));
        entry->valueType = readText(member(element, "vt"));
        engine::logPrint(engine::LogPriority::Debug, kTag, "Config : %s [%s]", entry->key.c_str(),
                         entry->value.c_str());
        // A copy, because the entry keeps its own key after it moves into the map. When two keys
        // normalise to the same text, the later entry wins.
        std::string key = entry->key;
        out.configDataMap[std::move(key)] = std::move(entry);
    }
}

} // namespace

// Destroys the entries as well, so pointers obtained from the tables, such as findConfigData's
// result, must not be used afterwards.
void Catalogue::clear() {
    albumIds.clear();
    storeDataMap.clear();
    albumDataMap.clear();
    configDataMap.clear();
}

bool parseCatalogue(const std::string& text, const std::string& languageCode, Catalogue& out) {
    // Emptied before the text is looked at, so a failed parse loses the earlier contents too; a
    // caller that wants to keep them has to parse into another Catalogue.
    out.clear();
    Json::Value root;
    if (!parseJson(text, root) || !root.isObject()) {
        engine::logWrite(engine::LogPriority::Debug, kTag,
                         "the configuration document is not a JSON object");
        return false;
    }
    readStoreList(member(root, "store_list"), out);
    readAlbumList(root, languageCode, out);
    readConfig(member(root, "config"), out);
    return true;
}

std::string normaliseKey(const std::string& key) {
    return trim(toLower(key));
}

const ConfigData* findConfigData(const Catalogue& catalogue, const std::string& key,
                                 const std::string& languageCode) {
    // Trimmed before the suffix is added, or a space would end up inside the variant key: " Title
    // " with "KO" looks for "title-ko", then "title".
    const std::string k = normaliseKey(key);
    const auto variant = catalogue.configDataMap.find(k + "-" + toLower(languageCode));
    if (variant != catalogue.configDataMap.end())
        return variant->second.get();
    const auto plain = catalogue.configDataMap.find(k);
    return plain != catalogue.configDataMap.end() ? plain->second.get() : nullptr;
}

std::string filesToBeUpdated(const std::string& text, const std::string& languageCode) {
    const std::string none = "[]";
    if (text.empty())
        return none;
    Json::Value root;
    if (!parseJson(text, root))
        return none;
    const Json::Value& config = member(root, "config");
    if (!config.isArray())
        return none;

    std::map<std::string, Json::Value> files;
    std::set<std::string> names;
    for (const Json::Value& element : config) {
        if (!element.isObject() || readText(member(element, "vt")) != "file")
            continue;
        Json::Value descriptor;
        // The descriptor is JSON held inside a text member, so it needs a second parse; an entry
        // whose text does not parse is skipped alone.
        if (!parseJson(readText(member(element, "v")), descriptor))
            continue;
        const std::string key = normaliseKey(readText(member(element, "k")));
        files[key] = std::move(descriptor);
        // The name ends at the first dash: "intro-ko" and "intro" both give "intro", so the set
        // holds it once and one descriptor is chosen for it.
        names.insert(key.substr(0, key.find('-')));
    }

    const std::string suffix = "-" + toLower(languageCode);
    // The pointers lead into files, which must not change after the loop above.
    std::map<std::string, const Json::Value*> byUrl; // ascending address order
    for (const std::string& name : names) {
        auto chosen = files.find(name + suffix);
        if (chosen == files.end())
            chosen = files.find(name);
        // Happens when a name exists only for other languages: with just "intro-en" stored, "ko"
        // finds neither "intro-ko" nor "intro".
        if (chosen == files.end())
            continue;
        // A descriptor that is not an object, or has no address, reads as "" here and is left out.
        const std::string url = readText(member(chosen->second, "url"));
        if (!url.empty())
            byUrl.emplace(url, &chosen->second); // the first name in ascending order keeps it
    }
    if (byUrl.empty())
        return none;
    Json::Value answer(Json::arrayValue);
    for (const auto& [url, descriptor] : byUrl)
        answer.append(*descriptor);
    return writeIndented(answer);
}

} // namespace datadetail
