/*
 * Makes the JSON text that the content-data tests parse and plays the host's download callback.
 * The result of configMember has no braces of its own, so it can go straight into documentWith as
 * the extra text.
 */
#include "tests/data/support/DataTestFixture.h"

#include <json/writer.h>

namespace datatest {

void hostReports(const std::string& url, long long a, long long b, int state) {
    using hosttest::CallbackArg;
    // The arguments must follow the signature: a string, two longs, then an int. A failed
    // assertion leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(hosttest::fireVoid("org/playroom/host/ZelGameContentProxy",
                                   "onZelGameContentProxyDownloadState", "(Ljava/lang/String;JJI)V",
                                   {CallbackArg::string(url), CallbackArg::longInteger(a),
                                    CallbackArg::longInteger(b), CallbackArg::integer(state)}));
}

std::string documentWith(const std::vector<Item>& items, const std::string& extra) {
    Json::Value list(Json::arrayValue);
    for (const Item& item : items) {
        Json::Value element;
        element["album_item_id"] = item.id;
        // The address alone decides: a size without an address is dropped, while size 0 with an
        // address is still written.
        if (item.url.empty()) {
            element["data"] = Json::Value();
        } else {
            element["data"]["url"] = item.url;
            element["data"]["size"] = item.size;
            element["data"]["checksum"] = item.checksum;
        }
        list.append(element);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::string text = "{\"album_list\": " + Json::writeString(builder, list);
    // The extra text is pasted in unparsed, so it must already be valid members.
    if (!extra.empty())
        text += ", " + extra;
    return text + "}";
}

std::string configMember(const std::vector<std::pair<std::string, std::string>>& entries) {
    Json::Value list(Json::arrayValue);
    for (const auto& [key, value] : entries) {
        Json::Value element;
        element["k"] = key;
        element["v"] = value;
        element["vt"] = Json::Value();
        list.append(element);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return "\"config\": " + Json::writeString(builder, list);
}

} // namespace datatest
