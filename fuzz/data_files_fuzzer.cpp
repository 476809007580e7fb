// libFuzzer target for DataManager::parseDataToBeUpdatedFile's step: any bytes as the candidate
// document. The answer is "[]" or a JSON array of descriptors with distinct, non-empty
// addresses in ascending order.
#include "data/detail/Catalogue.h"
#include "data/detail/JsonRead.h"
#include "engine/base/Log.h"
#include "fuzz/DataFuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using datafuzz::check;
    const std::string language = datafuzz::languageOf(data, size);
    const std::string text =
        size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    const std::string answer = datadetail::filesToBeUpdated(text, language);
    if (answer == "[]")
        return 0;
    Json::Value list;
    check(datadetail::parseJson(answer, list), "the answer is JSON");
    check(list.isArray() && list.size() > 0, "the answer is a non-empty array");
    std::string previous;
    for (const Json::Value& descriptor : list) {
        check(descriptor.isObject(), "each descriptor is an object");
        const std::string url = datadetail::readText(datadetail::member(descriptor, "url"));
        check(!url.empty(), "each descriptor has an address");
        check(previous.empty() || previous < url, "addresses are distinct and ascending");
        previous = url;
    }
    return 0;
}
