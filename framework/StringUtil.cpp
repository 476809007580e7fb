/*
 * Implements byte-wise text helpers without consulting the process locale for case or white space.
 * Case changes and case-blind comparison share the two ASCII mappers, the trims share isSpace, and
 * split hands its scanning to a Tokenizer. The functions build their results in local strings, so
 * calls need no particular order.
 */
#include "framework/StringUtil.h"

#include "framework/Tokenizer.h"

#include <cstdarg>
#include <cstdio>

namespace strutil {
namespace {

constexpr size_t kFormatBufferSize = 1024;

// Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z' whether char is signed or not, so
// they pass unchanged.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string format(const char* fmt, ...) {
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, fmt);
    const int written = std::vsnprintf(buffer, sizeof buffer, fmt, arguments);
    va_end(arguments);
    if (written < 0)
        return std::string(); // an encoding error in the arguments
    // vsnprintf cuts the text at 1023 characters and always terminates it.
    return std::string(buffer);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trimLeft(const std::string& s) {
    size_t begin = 0;
    while (begin < s.size() && isSpace(s[begin]))
        ++begin;
    return s.substr(begin);
}

std::string trimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && isSpace(s[end - 1]))
        --end;
    return s.substr(0, end);
}

std::string trim(const std::string& s) {
    size_t begin = 0;
    while (begin < s.size() && isSpace(s[begin]))
        ++begin;
    size_t end = s.size();
    // Stopping at begin matters for text that is all white space: for three spaces begin and end
    // are both 3, and the length below is 0 instead of wrapping round.
    while (end > begin && isSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::string toLower(const std::string& s) {
    std::string result(s);
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

std::string toUpper(const std::string& s) {
    std::string result(s);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // Equal lengths also keep b[i] within range in the loop.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
    // compare() would throw.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position without moving past it, so the loop below would
    // never end.
    if (from.empty())
        return s;
    std::string result;
    result.reserve(s.size());
    size_t position = 0;
    for (;;) {
        const size_t found = s.find(from, position);
        if (found == std::string::npos)
            break;
        result.append(s, position, found - position);
        result.append(to);
        // Continuing after the match in the source keeps matches from overlapping: "aaa" with "aa"
        // replaced by "b" gives "ba", the last "a" being added after the loop.
        position = found + from.size();
    }
    result.append(s, position, std::string::npos);
    return result;
}

std::string repeat(const std::string& s, int n) {
    std::string result;
    // A negative count cast to size_t would ask reserve() for an enormous size.
    if (n <= 0)
        return result;
    result.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        result.append(s);
    return result;
}

std::string repeat(char c, int n) {
    return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), c);
}

std::string toString(bool value) {
    return value ? "true" : "false";
}

// With no delimiters at all, a non-empty text comes back as one token.
std::vector<std::string> split(const std::string& s, const std::string& delimiters) {
    std::vector<std::string> tokens;
    Tokenizer tokenizer(s, delimiters);
    while (tokenizer.nextToken())
        tokens.push_back(tokenizer.getToken());
    return tokens;
}

} // namespace strutil
