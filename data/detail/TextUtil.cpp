/*
 * Case mapping and trimming compare bytes directly, without the locale, so the bytes of a
 * multi-byte UTF-8 character pass through unchanged. Number reading goes through one stream
 * template that parseInt and parseFloat share.
 */
#include "data/detail/TextUtil.h"

#include <sstream>

namespace datadetail {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reading stops at the first character that cannot continue the number, so "12abc" read as int
// gives 12.
template <typename T>
T parseNumber(const std::string& text) {
    std::istringstream stream(text);
    T value{};
    // A number out of range also fails the extraction, so "99999999999" read as int gives 0, not
    // the limit the stream stored.
    if (!(stream >> value))
        return T{};
    return value;
}

} // namespace

std::string toLower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && toLower(a) == toLower(b);
}

std::vector<std::string> split(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    size_t offset = 0;
    while (offset < text.size()) {
        // Skips a whole run of delimiters: in "a,,b" the second round starts at offset 1 and finds
        // b at 3, so no empty token arises.
        const size_t begin = text.find_first_not_of(delimiters, offset);
        if (begin == std::string::npos)
            break;
        const size_t end = text.find_first_of(delimiters, begin);
        if (end == std::string::npos) {
            tokens.push_back(text.substr(begin));
            break;
        }
        tokens.push_back(text.substr(begin, end - begin));
        offset = end;
    }
    return tokens;
}

int parseInt(const std::string& text) {
    return parseNumber<int>(text);
}

float parseFloat(const std::string& text) {
    return parseNumber<float>(text);
}

} // namespace datadetail
