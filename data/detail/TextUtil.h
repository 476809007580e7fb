// Small byte-string helpers of the content data: ASCII case mapping and white space, the
// comma split of configuration arrays, and numbers read from the start of a text the way a
// text stream reads them. Pure functions, any thread.
#pragma once

#include <string>
#include <vector>

namespace datadetail {

std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
// Without leading and trailing space, tab, line feed, vertical tab, form feed, carriage return.
std::string trim(const std::string& text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
// Tokens between runs of the delimiter characters; no empty tokens.
std::vector<std::string> split(const std::string& text, const std::string& delimiters);
// The number at the start of the text (leading white space skipped); 0 when none can be read.
int parseInt(const std::string& text);
float parseFloat(const std::string& text);

} // namespace datadetail
