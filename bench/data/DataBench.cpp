// Content-data benchmark. Prints two "FIGURE <name> <value>" lines:
//   data.parse_vs_jsoncpp            reading a generated document of 10,000 album items (with
//                                    groups and configuration entries) into the catalogue
//                                    tables, the step of DataManager::parseData before its
//                                    verification pass, ÷ a bare JsonCpp parse of the same text
//                                    (goal <= 2)
//   data.refresh_item_vs_bridge_call DataManager::refreshDatas per album item ÷ one bridge call
//                                    (ZelGameProperty::getInt), on a scripted backend that does
//                                    not record calls, in a VM started without -Xcheck:jni
//   data.refresh_10k_vs_1k           parseData of a document of 10,000 new items (no package on
//                                    the device, nothing recorded: four facts each to write) and
//                                    the next frame's drain, which writes the property store, on
//                                    the real desktop backend over a fresh data folder ÷ the same
//                                    for 1,000 items (goal <= 12; linear is 10)
// Each time is the best of several rounds. The whole parseData (catalogue and verification
// through the bridge) is printed as a comment line.
#include "data/DataManager.h"
#include "data/detail/Catalogue.h"
#include "engine/base/Log.h"
#include "host/ZelGameProperty.h"
#include "tests/host/support/HostTestJvm.h"

#include <json/reader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib> // mkdtemp
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kItems = 10000;
constexpr int kRounds = 7;

double bestSeconds(int rounds, const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Album items 100000... with packages, a group per ten items and a few configuration entries.
std::string generatedDocument(int items) {
    std::string text = "{\n  \"store_list\": [";
    for (int group = 0; group < items / 10; ++group) {
        text += group ? ",\n    " : "\n    ";
        text += "{\"store_item_id\": " + std::to_string(1100 + group) +
                ", \"include_album_item_ids\": [";
        for (int i = 0; i < 10; ++i)
            text += (i ? ", " : "") + std::to_string(100000 + group * 10 + i);
        text += "]}";
    }
    text += "],\n  \"album_list\": [";
    for (int i = 0; i < items; ++i) {
        const std::string id = std::to_string(100000 + i);
        text += i ? ",\n    " : "\n    ";
        text += "{\"album_item_id\": " + id +
                ", \"data\": {\"url\": \"http://127.0.0.1:8765/packages/" + id +
                ".zip\", \"size\": " + std::to_string(200000 + i) +
                ", \"checksum\": \"0123456789abcdef0123456789abcdef\"}}";
    }
    text += "],\n  \"config\": [\n    {\"k\": \"singleitem_key\", \"v\": \"1100\", \"vt\": null},\n"
            "    {\"k\": \"menu_selected_id\", \"v\": \"1\", \"vt\": null}\n  ]\n}\n";
    return text;
}

// parseData of a document of `items` new items on a desktop backend over a fresh data folder,
// then the next frame's drain (the property store is written there); the best of `rounds`.
double desktopRefreshSeconds(int items, int rounds) {
    namespace fs = std::filesystem;
    const std::string document = generatedDocument(items);
    std::string pattern = (fs::temp_directory_path() / "playroom-bench-data-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return -1;
    const fs::path root = pattern;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const fs::path data = root / std::to_string(round);
        hosttest::desktop::install({"--data-dir", data.string(), "--content-url",
                                    "http://127.0.0.1:9/", "--network", "none"});
        DataManager* dm = DataManager::shareInstance();
        const auto start = std::chrono::steady_clock::now();
        dm->parseData(document);
        hosttest::desktop::drain();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        if (!fs::exists(data / "properties.txt") || dm->getAlbumIds().size() != size_t(items))
            best = -1e30;
        dm->clearDatas();
    }
    hosttest::desktop::close();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return best;
}

} // namespace

int main() {
    engine::setLogToStderr(false);
    const std::string document = generatedDocument(kItems);

    // --- data.parse_vs_jsoncpp ---
    size_t sink = 0;
    const double bare = bestSeconds(kRounds, [&] {
        Json::Value root;
        std::string errors;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        reader->parse(document.data(), document.data() + document.size(), &root, &errors);
        sink += root.size();
    });
    const double catalogue = bestSeconds(kRounds, [&] {
        datadetail::Catalogue tables;
        datadetail::parseCatalogue(document, "en", tables);
        sink += tables.albumDataMap.size();
    });
    if (sink != static_cast<size_t>(kRounds) * (3 + kItems)) {
        std::fprintf(stderr, "bench-data: the generated document was not read (%zu)\n", sink);
        return 1;
    }
    std::printf("# %d items, %zu bytes: JsonCpp %.2f ms, catalogue %.2f ms\n", kItems,
                document.size(), bare * 1e3, catalogue * 1e3);
    std::printf("FIGURE data.parse_vs_jsoncpp %.3f\n", catalogue / bare);

    // --- data.refresh_item_vs_bridge_call ---
    hosttest::setHostTestJvmCheckJni(false);
    hosttest::startHostTestJvm();
    hosttest::scripted::reset();
    hosttest::scripted::recordCalls(false);
    hosttest::scripted::keepProperties(true);
    hosttest::scripted::answerPathsForAddresses(true);
    hosttest::scripted::answerInt("getDonwloadedSize", 200000);
    DataManager* dm = DataManager::shareInstance();
    const double parseAll = bestSeconds(1, [&] { dm->parseData(document); });
    std::printf("# parseData with its first verification pass: %.1f ms\n", parseAll * 1e3);

    constexpr int kBridgeCalls = 100000;
    long long total = 0;
    const double bridge = bestSeconds(kRounds, [&] {
        for (int i = 0; i < kBridgeCalls; ++i)
            total += ZelGameProperty::getInt("bench_key", 1);
    });
    const double refresh = bestSeconds(3, [&] { dm->refreshDatas(); });
    const double perItem = refresh / kItems;
    const double perCall = bridge / kBridgeCalls;
    if (total != static_cast<long long>(kRounds) * kBridgeCalls) {
        std::fprintf(stderr, "bench-data: unexpected answers (%lld)\n", total);
        return 1;
    }
    std::printf("# refreshDatas %.1f us per item, bridge call %.2f us\n", perItem * 1e6,
                perCall * 1e6);
    std::printf("FIGURE data.refresh_item_vs_bridge_call %.3f\n", perItem / perCall);

    // --- data.refresh_10k_vs_1k ---
    desktopRefreshSeconds(1000, 2); // warms the desktop services up
    const double small = desktopRefreshSeconds(1000, 5);
    const double large = desktopRefreshSeconds(kItems, 3);
    if (small <= 0 || large <= 0) {
        std::fprintf(stderr, "bench-data: the desktop refresh did not record the catalogue\n");
        return 1;
    }
    std::printf("# desktop refresh of new items: 1,000 in %.1f ms, 10,000 in %.1f ms\n",
                small * 1e3, large * 1e3);
    std::printf("FIGURE data.refresh_10k_vs_1k %.3f\n", large / small);
    return 0;
}
