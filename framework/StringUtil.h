// strutil: small functions on byte strings used by the command language, the localisation
// table, the configuration readers and the widgets.
//
// Characters are single bytes (UTF-8 passes through untouched). Case mapping and white space
// follow the "C" locale whatever locale the process runs in: only ASCII letters change case and
// only space, tab, line feed, vertical tab, form feed and carriage return count as white space.
// Every function takes its inputs by constant reference and returns a new string; none keeps
// state. The tokenizer that split() uses lives in framework/Tokenizer.h.
//
// Any thread may call these functions.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace strutil {

// printf-style formatting into a buffer of 1024 bytes: a longer result is cut at 1023
// characters (never written past the buffer). Meant for short texts: file names, command
// texts, keys with numbers.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// True for the six ASCII white-space characters of the "C" locale.
bool isSpace(char c);

std::string trim(const std::string& s);
std::string trimLeft(const std::string& s);
std::string trimRight(const std::string& s);

std::string toLower(const std::string& s);
std::string toUpper(const std::string& s);
bool equalsIgnoreCase(const std::string& a, const std::string& b);

// An empty prefix or suffix matches every text.
bool startsWith(const std::string& s, const std::string& prefix);
bool endsWith(const std::string& s, const std::string& suffix);

// Replaces every occurrence of `from`, left to right, resuming after each inserted text (so
// `to` may contain `from`). An empty `from` returns `s` unchanged.
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to);

// Empty for n <= 0.
std::string repeat(const std::string& s, int n);
std::string repeat(char c, int n);

std::string toString(bool value);

// The number at the start of `s` as a text stream reads it ("C" locale, leading white space
// skipped): " 12abc" gives 12, "abc" gives 0. Out-of-range numbers give the stream's clamped
// value.
template <typename T>
T parseString(const std::string& s) {
    std::istringstream stream(s);
    stream.imbue(std::locale::classic());
    T value{};
    stream >> value;
    return value;
}

// The tokens of `s` separated by any character of `delimiters`; runs of delimiters act as one,
// so no token is empty ("a,,b" at "," gives a and b; "," and "" give nothing).
std::vector<std::string> split(const std::string& s, const std::string& delimiters);

} // namespace strutil
