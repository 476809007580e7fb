// LumoLocalizedStringDictMaker: collects the entries of one localisation file while the
// engine's SAX reader walks it.
//
// Format: UTF-8 XML with any root; every element named exactly "string" whose attribute
// "name" gives the key and whose text gives the value; all other elements and attributes are
// ignored. In values, the pairs backslash-n, backslash-t and backslash-apostrophe become a
// line feed, a tab and an apostrophe (in that order); any other backslash stays. XML entities
// are decoded by the reader. An empty string element gives no text event and so no entry. A
// string element without a "name" attribute has no key: its text is ignored (it does not
// overwrite the previous element's value).
//
// A document that cannot be read or is malformed contributes nothing: read() then leaves the
// dictionary empty, even when the reader delivered entries before it met the fault, so a
// truncated file never leaves half a table behind. One maker per file; not shared between
// threads.
#pragma once

#include "engine/platform/SaxXmlReader.h"

#include <map>
#include <string>

class LumoLocalizedStringDictMaker : public engine::SaxDelegate {
public:
    using Dictionary = std::map<std::string, std::string>;

    // Reads a file through the engine's file utilities (resource search order applies). True
    // when it was read and well-formed; otherwise the dictionary is empty.
    bool readFile(const std::string& path);
    // The same for a document held in memory; `sourceName` names it in log lines.
    bool readString(const std::string& document, const std::string& sourceName);

    const Dictionary& dictionary() const { return m_dictionary; }

    // The value escapes described above.
    static std::string unescape(const std::string& text);

    void startElement(const std::string& name, const engine::SaxAttributes& attributes) override;
    void characters(const std::string& text) override;
    void endElement(const std::string& name) override;

private:
    void begin();
    bool finish(bool parsed);

    bool m_insideString = false; // a "string" element is open
    bool m_hasKey = false;       // ... and it carries a "name"
    std::string m_currentKey;
    Dictionary m_dictionary;
};
