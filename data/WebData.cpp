/*
 * Turns one package object into a record without judging its values: a size of 0 or an empty
 * checksum passes through to the callers.
 */
#include "data/WebData.h"

#include "data/detail/JsonRead.h"

std::unique_ptr<WebData> WebData::createFromJSON(const Json::Value& value) {
    if (!value.isObject())
        return nullptr;
    auto data = std::make_unique<WebData>();
    data->url = datadetail::readText(datadetail::member(value, "url"));
    data->size = datadetail::readInt(datadetail::member(value, "size"));
    data->checksum = datadetail::readText(datadetail::member(value, "checksum"));
    return data;
}
