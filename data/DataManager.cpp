// DataManager: the singleton, the catalogue and the configuration accessors.
#include "data/DataManager.h"

#include "data/detail/JsonRead.h"
#include "data/detail/TextUtil.h"
#include "engine/base/Log.h"
#include "framework/LumoUtil.h"
#include "host/ZelGamePatcher.h"
#include "host/ZelGameProperty.h"

namespace {
// Turns the configuration document into lookup tables and answers typed reads from them. A parse
// empties the tables, fills them for the current language, derives the store key, then fetches
// every usable package's path once and passes those paths first to the dropping of refused items
// and then to the verification. The typed getters all end in getConfigData, so the language lookup
// lives in one place and they add only the conversion and the default.
constexpr const char* kTag = "DataManager";
} // namespace

DataManager* DataManager::shareInstance() {
    // Never destroyed: a host callback may still arrive while the process exits.
    static DataManager* const s_instance = new DataManager();
    return s_instance;
}

DataManager::DataManager() {
    // The registration is never undone, which fits an instance that is never destroyed. It happens
    // on the first shareInstance call, so no download state reaches this object before that.
    ZelGameContentProxy::sharedInstance()->addHandler(this, 0);
}

void DataManager::setNotices(DataNotices* notices) {
    // Null selects the built-in member, so m_notices always points at an object; text() relies on
    // this and does not check.
    m_notices = notices ? notices : &m_defaultNotices;
}

std::string DataManager::currentLanguageCode() const {
    return LumoUtil::getCurrentLanguageCode();
}

std::string DataManager::text(const char* key) const {
    return m_notices->localizedText(key);
}

void DataManager::parseData(const std::string& text) {
    if (text.empty())
        return;
    // The old records go before the new text is known to parse, so pointers taken earlier are
    // invalid even when the parse fails.
    clearDatas();
    const std::string language = currentLanguageCode();
    if (datadetail::parseCatalogue(text, language, m_catalogue)) {
        const std::string lang = datadetail::toUpper(language);
        // The language's own entry wins, then the plain one, then 1100. A variant that exists but
        // holds no number gives 0 and does not fall through to the plain entry. With 1100, the
        // groups of album 2 are stores 1102 and 1103.
        m_singleItemKey = getConfigDataAsInt("singleitem_key-" + lang,
                                             getConfigDataAsInt("singleitem_key", 1100));
        if (!m_firstParseDone) {
            // Set only after a successful parse, so a failed first document leaves the menu
            // defaults to the next good one. Later parses do not overwrite the stored selection.
            m_firstParseDone = true;
            const int menu = getConfigDataAsInt("menu_selected_id-" + lang,
                                                getConfigDataAsInt("menu_selected_id", 1));
            // The document counts menus from 1 and the property from 0: an entry of 3 is stored as
            // 2.
            ZelGameProperty::setInt("main_menu_selected_id", menu - 1);
            ZelGameProperty::setInt("game_menu_selected_id", 0);
        }
    }
    datadetail::PackagePaths paths = packagePaths();
    dropRefusedItems(paths);
    // Must come last, because it takes over the path map that dropRefusedItems still reads.
    refreshPackages(std::move(paths));
}

void DataManager::clearDatas() {
    m_catalogue.clear();
}

const char* DataManager::parseDataToBeUpdatedFile(const std::string& text) {
    // Kept in a member because the caller receives a bare pointer into the string.
    m_updateListText = datadetail::filesToBeUpdated(text, currentLanguageCode());
    return m_updateListText.c_str();
}

AlbumData* DataManager::getAlbumData(int id) const {
    const auto found = m_catalogue.albumDataMap.find(id);
    return found != m_catalogue.albumDataMap.end() ? found->second.get() : nullptr;
}

StoreData* DataManager::getStoreData(int id) const {
    const auto found = m_catalogue.storeDataMap.find(id);
    return found != m_catalogue.storeDataMap.end() ? found->second.get() : nullptr;
}

ConfigData* DataManager::getConfigData(const std::string& key) const {
    // The catalogue owns the entry; callers may read and change it until the next parse.
    return const_cast<ConfigData*>(
        datadetail::findConfigData(m_catalogue, key, currentLanguageCode()));
}

std::string DataManager::getConfigDataAsString(const std::string& key,
                                               const std::string& defaultValue) const {
    const ConfigData* entry = getConfigData(key);
    return entry ? entry->value : defaultValue;
}

int DataManager::getConfigDataAsInt(const std::string& key, int defaultValue) const {
    const ConfigData* entry = getConfigData(key);
    return entry ? datadetail::parseInt(entry->value) : defaultValue;
}

float DataManager::getConfigDataAsFloat(const std::string& key, float defaultValue) const {
    const ConfigData* entry = getConfigData(key);
    return entry ? datadetail::parseFloat(entry->value) : defaultValue;
}

std::vector<std::string> DataManager::getConfigDataAsStringArray(const std::string& key) const {
    std::vector<std::string> pieces;
    const ConfigData* entry = getConfigData(key);
    if (!entry)
        return pieces;
    // Trimming lets the document put spaces after the commas: "3, 5" gives "3" and "5".
    for (const std::string& piece : datadetail::split(entry->value, ","))
        pieces.push_back(datadetail::trim(piece));
    return pieces;
}

std::vector<int> DataManager::getConfigDataAsIntArray(const std::string& key) const {
    std::vector<int> numbers;
    // Each piece adds one number, so positions match those of the string array; a piece that is
    // not a number does not shorten the list.
    for (const std::string& piece : getConfigDataAsStringArray(key))
        numbers.push_back(datadetail::parseInt(piece));
    return numbers;
}

std::string DataManager::getConfigDataAsFilePath(const std::string& key) const {
    const ConfigData* entry = getConfigData(key);
    if (!entry || entry->valueType != "file")
        return "";
    // The entry's value is itself JSON text, so it needs a second parse here. Only a failure of
    // this parse is logged; the other reasons for an empty result are silent.
    Json::Value descriptor;
    if (!datadetail::parseJson(entry->value, descriptor)) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the file entry %s holds no JSON descriptor", entry->key.c_str());
        return "";
    }
    const std::string url = datadetail::readText(datadetail::member(descriptor, "url"));
    if (url.empty())
        return "";
    return ZelGamePatcher::getPatchFilePath(url.c_str());
}

void DataManager::onZelGameMsgBoxResult(int /*dialogId*/, int /*button*/) {}
