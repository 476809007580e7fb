// Reading the configuration document with JsonCpp without letting its exceptions out.
//
// parseJson accepts comments and rejects nesting deeper than kMaxJsonDepth. The member readers
// never throw: they give the value a member of the wrong type is documented to read as.
//   readInt   an integral number inside int; a real inside int, truncated; true/false as 1/0;
//             anything else (text, null, array, object, a number outside int) as 0
//   readText  a text as itself; null as ""; numbers and booleans as their JSON text;
//             arrays and objects as ""
// Pure functions, any thread.
#pragma once

#include <json/value.h>

#include <string>

namespace datadetail {

constexpr int kMaxJsonDepth = 256;

// False (and `out` null) when the text is not one JSON value.
bool parseJson(const std::string& text, Json::Value& out);
int readInt(const Json::Value& value);
std::string readText(const Json::Value& value);
// The member of an object; null for a missing member or when `value` is not an object.
const Json::Value& member(const Json::Value& value, const char* name);
// Indented JSON text; texts keep their bytes, so reading it back gives the same texts.
std::string writeIndented(const Json::Value& value);

} // namespace datadetail
