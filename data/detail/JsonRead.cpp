#include "data/detail/JsonRead.h"

#include <json/reader.h>
#include <json/writer.h>

#include <climits>
#include <cmath>
#include <exception>
#include <memory>

namespace datadetail {
namespace {

const Json::CharReaderBuilder& readerBuilder() {
    static const Json::CharReaderBuilder s_builder = [] {
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        builder["collectComments"] = false;
        builder["stackLimit"] = kMaxJsonDepth;
        return builder;
    }();
    return s_builder;
}

} // namespace

bool parseJson(const std::string& text, Json::Value& out) {
    out = Json::Value();
    try {
        const std::unique_ptr<Json::CharReader> reader(readerBuilder().newCharReader());
        std::string errors;
        const char* begin = text.data();
        if (reader->parse(begin, begin + text.size(), &out, &errors))
            return true;
    } catch (const std::exception&) {
        // JsonCpp throws when the nesting limit is reached; that is a document it rejects.
    }
    out = Json::Value();
    return false;
}

int readInt(const Json::Value& value) {
    if (value.isInt())
        return value.asInt();
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isDouble()) {
        const double d = value.asDouble();
        if (std::isfinite(d) && d > static_cast<double>(INT_MIN) - 1.0 &&
            d < static_cast<double>(INT_MAX) + 1.0)
            return static_cast<int>(d);
    }
    return 0;
}

std::string readText(const Json::Value& value) {
    if (value.isArray() || value.isObject())
        return "";
    try {
        return value.asString();
    } catch (const std::exception&) {
        return "";
    }
}

const Json::Value& member(const Json::Value& value, const char* name) {
    static const Json::Value s_null;
    if (!value.isObject())
        return s_null;
    const Json::Value* found = value.find(name, name + std::char_traits<char>::length(name));
    return found ? *found : s_null;
}

std::string writeIndented(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Bytes of texts as they are: escaping would turn a byte that is not UTF-8 into U+FFFD and
    // change the address the reader gets back.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

} // namespace datadetail
