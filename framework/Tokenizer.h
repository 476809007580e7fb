// strutil::Tokenizer: splits a text into tokens at a set of single-character delimiters.
//
// Runs of delimiters act as one and leading or trailing delimiters give no empty token, which
// the command language relies on ("@a();;b()" has two pieces). The tokenizer works on its own
// copy of the text. A delimiter text is always a set of characters, never a separator string.
//
// Not shared between threads; each caller makes its own.
#pragma once

#include <cstddef>
#include <string>

namespace strutil {

class Tokenizer {
public:
    // Space, tab, line feed, carriage return.
    static constexpr char DEFAULT_DELIMITERS[] = " \t\n\r";

    explicit Tokenizer(const std::string& source);
    Tokenizer(const std::string& source, const std::string& delimiters);

    // Finds the next token with the tokenizer's own delimiter set, or with `delimiters`; true
    // when one was found (getToken() then holds it).
    bool nextToken();
    bool nextToken(const std::string& delimiters);
    const std::string& getToken() const { return m_token; }
    // Starts again from the beginning of the text.
    void reset() { m_offset = 0; }

private:
    size_t m_offset = 0;
    std::string m_source;
    std::string m_token;
    std::string m_delimiters;
};

} // namespace strutil
