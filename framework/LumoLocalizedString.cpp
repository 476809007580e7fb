/*
 * Builds a table from key to text out of one or two XML files. loadXml merges the base file and
 * then the language file, and that order decides which text wins. Each merge parses into a maker
 * of its own before copying, so a file that fails to parse leaves the table as it was.
 */
#include "framework/LumoLocalizedString.h"

#include "framework/LumoLocalizedStringDictMaker.h"
#include "framework/LumoUtil.h"

LumoLocalizedString* LumoLocalizedString::sharedInstance() {
    // As the object is never deleted, code that runs during static destruction can still read it.
    static LumoLocalizedString* const s_instance = new LumoLocalizedString(); // never destroyed
    return s_instance;
}

std::unique_ptr<LumoLocalizedString>
LumoLocalizedString::createFromXml(const std::string& path,
                                   const std::optional<std::string>& languageCode) {
    auto table = std::make_unique<LumoLocalizedString>();
    table->loadXml(path, languageCode);
    return table;
}

void LumoLocalizedString::loadXml(const std::string& path,
                                  const std::optional<std::string>& languageCode) {
    // The table is not cleared first: a second loadXml adds to it, and keys found in neither new
    // file keep their old text.
    mergeFile(path);
    const std::string code = languageCode ? *languageCode : LumoUtil::getCurrentLanguageCode();
    if (code.empty())
        return;
    const std::string languagePath = languageFilePath(path, code);
    if (!languagePath.empty())
        mergeFile(languagePath);
}

const char* LumoLocalizedString::getString(const std::string& key) const {
    const auto it = m_strings.find(key);
    return it == m_strings.end() ? nullptr : it->second.c_str();
}

std::string LumoLocalizedString::languageFilePath(const std::string& path,
                                                  const std::string& code) {
    // Only the last dot counts, so "ui/text.v2.xml" with "ko" gives "ui/text.v2-ko.xml".
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    // Joined directly rather than through a fixed-size format buffer, so a long resource path
    // is never cut short into the name of another file.
    return path.substr(0, dot) + "-" + code + path.substr(dot);
}

void LumoLocalizedString::mergeFile(const std::string& path) {
    LumoLocalizedStringDictMaker maker;
    maker.readFile(path);
    // Keys absent from this file are left untouched, which is how the base text shows through the
    // gaps of a language file.
    for (const auto& [key, value] : maker.dictionary())
        m_strings[key] = value;
}
