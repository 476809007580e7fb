/*
 * Turns the events of a SAX reader into dictionary entries. readFile and readString follow the
 * same path: begin clears the state, the reader calls back into startElement, characters and
 * endElement, and finish keeps or drops what was collected. The open element is tracked by two
 * flags and the current key, not by a stack.
 */
#include "framework/LumoLocalizedStringDictMaker.h"

#include "engine/platform/FileUtils.h"
#include "framework/StringUtil.h"

namespace {

const char kStringElement[] = "string";
const char kNameAttribute[] = "name";

} // namespace

bool LumoLocalizedStringDictMaker::readFile(const std::string& path) {
    begin();
    // A language file that does not exist is normal: skip it without a log line.
    if (!engine::FileUtils::getInstance().isFileExist(path))
        return finish(false);
    engine::SaxXmlReader reader(*this);
    return finish(reader.parseFile(path));
}

bool LumoLocalizedStringDictMaker::readString(const std::string& document,
                                              const std::string& sourceName) {
    begin();
    engine::SaxXmlReader reader(*this);
    return finish(reader.parseString(document, sourceName));
}

void LumoLocalizedStringDictMaker::begin() {
    m_insideString = false;
    m_hasKey = false;
    m_currentKey.clear();
    m_dictionary.clear();
}

bool LumoLocalizedStringDictMaker::finish(bool parsed) {
    if (!parsed)
        m_dictionary.clear();
    m_insideString = false;
    m_hasKey = false;
    return parsed;
}

std::string LumoLocalizedStringDictMaker::unescape(const std::string& text) {
    // The search text is two characters, a backslash and a letter; the replacement is the single
    // control character.
    std::string value = strutil::replaceAll(text, "\\n", "\n");
    value = strutil::replaceAll(value, "\\t", "\t");
    return strutil::replaceAll(value, "\\'", "'");
}

void LumoLocalizedStringDictMaker::startElement(const std::string& name,
                                                const engine::SaxAttributes& attributes) {
    if (name != kStringElement)
        return;
    m_insideString = true;
    const std::string* key = engine::findSaxAttribute(attributes, kNameAttribute);
    // m_currentKey keeps its old value when the name is missing, so this flag is what stops the
    // text from landing under the previous key.
    m_hasKey = key != nullptr;
    if (key)
        m_currentKey = *key;
}

void LumoLocalizedStringDictMaker::characters(const std::string& text) {
    // Text outside a string element, such as the indentation between elements, is dropped here.
    // When two elements share a name, the later one replaces the earlier value.
    if (m_insideString && m_hasKey)
        m_dictionary[m_currentKey] = unescape(text);
}

void LumoLocalizedStringDictMaker::endElement(const std::string& name) {
    // The end of an element with another name leaves the flag set, so text after a nested element
    // still counts as inside the string.
    if (name == kStringElement)
        m_insideString = false;
}
