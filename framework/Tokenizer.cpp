/*
 * Scans a text from a stored offset, each call skipping delimiters and then copying up to the next
 * one.
 */
#include "framework/Tokenizer.h"

namespace strutil {

Tokenizer::Tokenizer(const std::string& source)
    : m_source(source), m_delimiters(DEFAULT_DELIMITERS) {}

Tokenizer::Tokenizer(const std::string& source, const std::string& delimiters)
    : m_source(source), m_delimiters(delimiters) {}

bool Tokenizer::nextToken() {
    return nextToken(m_delimiters);
}

bool Tokenizer::nextToken(const std::string& delimiters) {
    const size_t begin = m_source.find_first_not_of(delimiters, m_offset);
    // The previous token stays in m_token when none is left.
    if (begin == std::string::npos) {
        m_offset = m_source.size();
        return false;
    }
    const size_t end = m_source.find_first_of(delimiters, begin + 1);
    if (end == std::string::npos) {
        m_token = m_source.substr(begin);
        m_offset = m_source.size();
        return true;
    }
    m_token = m_source.substr(begin, end - begin);
    // The offset rests on the delimiter itself, so changing sets matters: "a;b" read with ";" and
    // then "," gives "a", then ";b".
    m_offset = end;
    return true;
}

} // namespace strutil
