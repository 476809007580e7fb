// libFuzzer target for the host's environment document (app/detail/EnvironmentDocument.h): any
// bytes as the document. Either nothing is read, or the members are the object's, each once,
// and a member kept as JSON text (an array or an object) reads back as one of the same kind and
// size (its texts are written byte for byte, so names that differ only in bytes that are not
// UTF-8 stay apart).
#include "app/detail/EnvironmentDocument.h"
#include "data/detail/JsonRead.h"
#include "engine/base/Log.h"
#include "fuzz/DataFuzzCheck.h"

#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using datafuzz::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> members;
    if (!appdetail::readEnvironmentDocument(text, members)) {
        check(members.empty(), "a refused document gives no members");
        return 0;
    }
    Json::Value document;
    check(datadetail::parseJson(text, document) && document.isObject(),
          "a read document is an object");
    check(members.size() == document.size(), "every member is read once");
    std::set<std::string> names;
    for (const auto& [name, value] : members) {
        check(names.insert(name).second, "member names are distinct");
        const Json::Value& original = document[name];
        if (original.isArray() || original.isObject()) {
            Json::Value again;
            check(datadetail::parseJson(value, again) && again.type() == original.type() &&
                      again.size() == original.size(),
                  "a member's JSON text reads back as its value");
        }
    }
    return 0;
}
