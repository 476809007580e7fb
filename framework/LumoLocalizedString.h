// LumoLocalizedString: the table of user-visible texts, keyed by short names ("btn_ok",
// "alert_title_info"). The app fills the shared table once at launch from a base file and the
// file of its language, and every screen reads it through getString.
//
// loadXml(path, code) merges the base file `path` and then the language file, named by
// inserting "-" + code before the last "." of the path ("strings/strings.xml" with "ko" gives
// "strings/strings-ko.xml"), each replacing earlier values of the same keys. A key the
// language file lacks keeps the base text; a missing, unreadable or malformed file adds
// nothing. Files are found through the engine's file utilities (resource search order).
//
// Ownership: the shared table is created empty on first use and never destroyed;
// createFromXml makes independent tables owned by the caller. getString hands out a pointer
// into the table, valid until that key is loaded again. Render thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

class LumoLocalizedString {
public:
    static LumoLocalizedString* sharedInstance();
    // A new table filled by loadXml(path, languageCode).
    static std::unique_ptr<LumoLocalizedString>
    createFromXml(const std::string& path,
                  const std::optional<std::string>& languageCode = std::nullopt);

    LumoLocalizedString() = default;
    LumoLocalizedString(const LumoLocalizedString&) = delete;
    LumoLocalizedString& operator=(const LumoLocalizedString&) = delete;

    // Merges the base file and the language file. Without a code the current language code
    // (LumoUtil::getCurrentLanguageCode) is used; an empty code, or a path without ".", reads
    // the base file only.
    void loadXml(const std::string& path,
                 const std::optional<std::string>& languageCode = std::nullopt);
    // The value of `key`, or nullptr when the key is absent.
    const char* getString(const std::string& key) const;

    // The file name loadXml reads for `code`; "" when `path` has no ".".
    static std::string languageFilePath(const std::string& path, const std::string& code);

    size_t size() const { return m_strings.size(); }

private:
    void mergeFile(const std::string& path);

    std::map<std::string, std::string> m_strings;
};
