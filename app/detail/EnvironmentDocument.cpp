#include "app/detail/EnvironmentDocument.h"

#include "data/detail/JsonRead.h"

#include <json/writer.h>

namespace appdetail {
namespace {

std::string memberText(const Json::Value& value) {
    if (value.isString())
        return value.asString();
    if (value.isNull())
        return "";
    if (value.isBool())
        return value.asBool() ? "true" : "false";
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    // Texts inside are written byte for byte: escaped, bytes that are not UTF-8 would all
    // become U+FFFD, and two names that differ only there would read back as one.
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

} // namespace

bool readEnvironmentDocument(const std::string& text,
                             std::vector<std::pair<std::string, std::string>>& members) {
    members.clear();
    Json::Value document;
    if (!datadetail::parseJson(text, document) || !document.isObject())
        return false;
    for (const std::string& name : document.getMemberNames())
        members.emplace_back(name, memberText(document[name]));
    return true;
}

} // namespace appdetail
