// SaxXmlReader: an event-driven XML reader over expat.
//
// The reader walks a document once and tells a delegate about each element start (with its
// attributes in document order), each run of text and each element end. Entities (the five
// standard ones, character references and entities of an internal DTD) are decoded by expat;
// external entities are never loaded. Every text handed to the delegate is UTF-8, whatever
// encoding the document declares (UTF-8 when it declares none).
//
// Text: by default the reader gathers the text between two tags and delivers it in one
// characters() call (expat itself splits text at entities, line ends and buffer edges). With
// setCoalesceCharacters(false) the pieces arrive as expat reports them, in several calls, and
// the delegate must join them. Text that is nothing at all (an empty element) gives no call.
//
// A malformed document makes parse...() return false and log one line naming the source,
// the line, the column and expat's message; lastError() gives the same facts. Events already
// delivered before the error stay delivered.
//
// The reader owns nothing of the delegate's. One reader per thread at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Attributes of one element as (name, value) pairs in document order.
using SaxAttributes = std::vector<std::pair<std::string, std::string>>;

// The value of attribute `name`, or nullptr when the element has none of that name.
const std::string* findSaxAttribute(const SaxAttributes& attributes, const std::string& name);

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    virtual void startElement(const std::string& name, const SaxAttributes& attributes) = 0;
    virtual void characters(const std::string& text) = 0;
    virtual void endElement(const std::string& name) = 0;
};

struct SaxError {
    std::string source; // the file name, or the name given to parseString
    int line = 0;       // 1-based
    int column = 0;     // 1-based
    std::string message;
};

class SaxXmlReader {
public:
    explicit SaxXmlReader(SaxDelegate& delegate) : m_delegate(delegate) {}

    void setCoalesceCharacters(bool coalesce) { m_coalesce = coalesce; }
    bool coalescesCharacters() const { return m_coalesce; }

    // Reads the file through FileUtils (so the resource search order applies) and parses it.
    // False when the file cannot be read or is malformed.
    bool parseFile(const std::string& name);
    // Parses a whole document held in memory; `sourceName` only names it in messages.
    bool parseString(const std::string& document, const std::string& sourceName = "<string>");

    // The failure of the last parse (empty message when it succeeded).
    const SaxError& lastError() const { return m_lastError; }

private:
    SaxDelegate& m_delegate;
    bool m_coalesce = true;
    SaxError m_lastError;
};

} // namespace engine
