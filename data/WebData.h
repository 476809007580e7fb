// WebData: where one song-video package is fetched from, as the configuration document
// describes it ("url", "size", "checksum"). Owned by its AlbumData. Plain record.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>

struct WebData {
    std::string url;      // package address; also the download key of the content proxy
    int size = 0;         // package size in bytes
    std::string checksum; // MD5 of the package as hexadecimal text

    // The descriptor of a package object; null for JSON null and for anything that is not an
    // object. Missing members read as "" or 0; a member of another type reads as described in
    // data/detail/JsonRead.h (numbers as their text, a size outside int as 0).
    static std::unique_ptr<WebData> createFromJSON(const Json::Value& value);
};
