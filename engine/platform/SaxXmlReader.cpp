/*
 * Drives one expat parser per parse and turns its C callbacks into SaxDelegate calls. A ParseState
 * on the stack travels through expat as user data and links the callbacks to the delegate. When
 * coalescing, text gathers there and is flushed before the next start or end tag is reported,
 * which keeps events in document order. File parsing only loads the text and hands it to the
 * in-memory parse.
 */
#include "engine/platform/SaxXmlReader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <expat.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// What the expat callbacks work on during one parse.
struct ParseState {
    SaxDelegate& delegate;
    bool coalesce;
    std::string pendingText;

    // Without coalescing pendingText stays empty and this does nothing. The swap empties the
    // buffer before the delegate runs, so a run of text is not delivered twice.
    void flushText() {
        if (pendingText.empty())
            return;
        std::string text;
        text.swap(pendingText);
        delegate.characters(text);
    }
};

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(userData);
    state->flushText();
    SaxAttributes list;
    // expat passes names and values alternately in one array ended by a null pointer, hence the
    // step of two.
    for (const XML_Char** attribute = attributes; attribute && attribute[0]; attribute += 2)
        list.emplace_back(attribute[0], attribute[1]);
    state->delegate.startElement(name, list);
}

void XMLCALL onEndElement(void* userData, const XML_Char* name) {
    auto* state = static_cast<ParseState*>(userData);
    state->flushText();
    state->delegate.endElement(name);
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(userData);
    if (length <= 0)
        return;
    // The text is not NUL-terminated, so the length must be used. "a &amp; b" comes in several
    // pieces, which coalescing joins into "a & b".
    if (state->coalesce)
        state->pendingText.append(text, static_cast<size_t>(length));
    else
        state->delegate.characters(std::string(text, static_cast<size_t>(length)));
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

// The pointer refers into `attributes`; for the list given to startElement() it dies when that
// callback returns. An attribute with an empty value still gives a non-null pointer.
const std::string* findSaxAttribute(const SaxAttributes& attributes, const std::string& name) {
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [&name](const auto& pair) { return pair.first == name; });
    return it == attributes.end() ? nullptr : &it->second;
}

bool SaxXmlReader::parseFile(const std::string& name) {
    m_lastError = {};
    std::string document;
    if (!FileUtils::getInstance().readText(name, document)) {
        // Line and column stay 0 because no position in the document is involved.
        m_lastError = {name, 0, 0, "the file cannot be read"};
        // Optional files (a language file that does not exist) are normal: debug priority.
        logPrint(LogPriority::Debug, "engine", "XML file \"%s\" cannot be read", name.c_str());
        return false;
    }
    return parseString(document, name);
}

bool SaxXmlReader::parseString(const std::string& document, const std::string& sourceName) {
    m_lastError = {};
    // No encoding given: the document's declaration decides, UTF-8 when there is none.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    ENGINE_FAIL_IF(!parser, false, "XML parser for \"%s\" cannot be created: out of memory?",
                   sourceName.c_str());
    ParseState state{m_delegate, m_coalesce, {}};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), &onStartElement, &onEndElement);
    XML_SetCharacterDataHandler(parser.get(), &onCharacters);

    // expat takes int lengths: feed large documents in pieces.
    constexpr size_t kPiece = 1 << 20;
    size_t offset = 0;
    XML_Status status = XML_STATUS_OK;
    // The body runs at least once, so an empty document still reaches expat and is reported as an
    // error. A document of 2,500,000 bytes goes in as 1,048,576, 1,048,576 and 402,848 bytes;
    // expat carries tokens cut at a boundary over to the next piece.
    do {
        const size_t length = std::min(kPiece, document.size() - offset);
        // Only the final piece may carry the end flag, as expat then checks that the document is
        // complete.
        const bool last = offset + length == document.size();
        status = XML_Parse(parser.get(), document.data() + offset, static_cast<int>(length),
                           last ? 1 : 0);
        offset += length;
        if (last)
            break;
    } while (status == XML_STATUS_OK);

    if (status != XML_STATUS_OK) {
        m_lastError.source = sourceName;
        m_lastError.line = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
        // expat counts lines from 1 but columns from 0, hence the added 1.
        m_lastError.column = static_cast<int>(XML_GetCurrentColumnNumber(parser.get())) + 1;
        m_lastError.message = XML_ErrorString(XML_GetErrorCode(parser.get()));
        logPrint(LogPriority::Error, "engine", "XML error in %s at line %d, column %d: %s",
                 sourceName.c_str(), m_lastError.line, m_lastError.column,
                 m_lastError.message.c_str());
        return false;
    }
    state.flushText();
    return true;
}

} // namespace engine
