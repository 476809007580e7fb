// Starts that go wrong end to end: a configuration document that does not parse, no content
// server at all, and a damaged property store, each on a fresh device and on one that ran well
// before. Every start still reaches home and opens album 1, which shows the last good
// catalogue when the device kept one and no panels when it never had one. A catalogue of ten
// thousand items reaches home as well, with the facts of every item on the disk.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <filesystem>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// A content address on the loopback where nothing listens: a port the system handed out and
// the test gave back at once.
std::string noServer() {
    int port = 9; // the discard port, closed on a machine without such services
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return "--content-url http://127.0.0.1:" + std::to_string(port) + "/";
}

// Home, album 1, and whether its panels are there (the last step, checked by the caller).
constexpr const char* kToTheAlbum = R"(wait-scene MainScene 30000
wait 500
expect-scene MainScene
tap-node onVideo1Click
wait-scene AlbumScene 5000
wait 500
expect-scene AlbumScene
)";

class BadStartTest : public LaunchedAppTest {
protected:
    // A content folder of the test's own whose configuration document is not JSON.
    std::string garbledContent() const {
        writeFile(path("garbled/config.json"),
                  "{\"album_list\": [ {\"album_item_id\": 101, \x01\xff");
        return "--content-dir " + quoted(path("garbled"));
    }
    std::string goodContent() const {
        return std::string("--content-dir ") + quoted(PLAYROOM_BUILT_CONTENT);
    }
    // A start on the build's content that reaches home and ends the app there; the device
    // keeps the document and a property store with its backup, copied to `kept`. The backup is
    // the store as it was before its last write (the last frame that wrote): one more write at
    // the end makes it hold everything the start itself recorded.
    void runWell(const fs::path& kept) {
        writeScript("good.txt", "wait-scene MainScene 30000\nwait 1000\n"
                                "set-property e2e.good_run done\nwait 100\n"
                                "back\nwait 500\nback\nexpect-exit\n");
        const AppRun app = run("good.txt", goodContent() + " --network wifi");
        ASSERT_EQ(app.status, 0) << app.output;
        ASSERT_TRUE(fs::exists(path("data/patcher/config.json")));
        ASSERT_TRUE(fs::exists(path("data/properties.txt.bak")));
        fs::copy(path("data"), kept, fs::copy_options::recursive);
    }
};

TEST_F(BadStartTest, EveryBadStartReachesHomeAndTheAlbumShowsWhatTheDeviceKept) {
    enum class Store { Kept, Garbage, Torn, TornWithBadBackup };
    struct Case {
        const char* name;
        bool afterAGoodRun;
        bool garbledDocument; // else no content server
        Store store;
        bool panels; // album 1 shows its panels
    };
    const Case cases[] = {
        {"a document that does not parse on a fresh device", false, true, Store::Kept, false},
        {"no server and a store of garbage on a fresh device", false, false, Store::Garbage, false},
        {"a document that does not parse and a torn store after a good run", true, true,
         Store::Torn, true},
        {"no server and a torn store with a bad backup after a good run", true, false,
         Store::TornWithBadBackup, true},
    };
    const fs::path kept = path("kept-data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path("data"));
        fs::create_directories(path("data"));
        std::string installed;
        if (c.afterAGoodRun) {
            if (!fs::exists(kept)) {
                ASSERT_NO_FATAL_FAILURE(runWell(kept));
            }
            fs::remove_all(path("data"));
            fs::copy(kept, path("data"), fs::copy_options::recursive);
            installed = storeLine(readFile(path("data/properties.txt")), "installed_time");
            ASSERT_FALSE(installed.empty());
        }
        const fs::path store = path("data/properties.txt");
        const std::string good = readFile(store);
        switch (c.store) {
        case Store::Kept:
            break;
        case Store::Garbage:
            writeFile(store, "\x7f"
                             "ELF not a store at all\n\n\t\t\x01\x02");
            break;
        case Store::TornWithBadBackup:
            writeFile(path("data/properties.txt.bak"), "playroom-properties 1\ni\tbroken");
            [[fallthrough]];
        case Store::Torn:
            writeFile(store, good.substr(0, good.size() / 2));
            break;
        }

        writeScript("bad.txt", std::string(kToTheAlbum) +
                                   (c.panels ? "expect-node album_item\nexpect-node download\n"
                                             : "expect-no-node album_item\n") +
                                   "shot album\n");
        const AppRun app =
            run("bad.txt", (c.garbledDocument ? garbledContent() : noServer()) + " --network wifi");
        EXPECT_EQ(app.status, 0) << app.output;
        EXPECT_NE(app.output.find("playroom: script passed"), std::string::npos) << app.output;

        // The store works again: a good file, and what the backup held is back.
        const std::string after = readFile(store);
        EXPECT_EQ(after.rfind("playroom-properties 1\n", 0), 0u) << after;
        EXPECT_NE(after.find("\nchecksum "), std::string::npos) << after;
        if (c.store == Store::Torn) {
            EXPECT_EQ(storeLine(after, "installed_time"), installed)
                << "the good run's values come back from the backup";
        }
        bool setAside = false;
        for (const auto& file : fs::directory_iterator(path("data")))
            setAside |= file.path().filename().string().rfind("properties.txt.corrupt-", 0) == 0;
        EXPECT_EQ(setAside, c.store != Store::Kept) << "a damaged store is kept aside, not lost";
    }
}

// Ten thousand items, none of them on the device: the first refresh records four facts of each
// in one write of the property store, and the app is at home within the intro's usual time.
TEST_F(BadStartTest, ATenThousandItemCatalogueReachesHome) {
    std::string document = "{\"album_list\": [";
    for (int i = 0; i < 10000; ++i) {
        const std::string id = std::to_string(100000 + i);
        document += (i ? ",\n" : "\n") + std::string("{\"album_item_id\": ") + id +
                    ", \"data\": {\"url\": \"http://127.0.0.1:8765/packages/" + id +
                    ".zip\", \"size\": 1000, \"checksum\": \"0123456789abcdef0123456789abcdef\"}}";
    }
    writeFile(path("large/config.json"), document + "]}\n");
    writeScript("large.txt", "wait-scene MainScene 30000\nwait 100\nexpect-scene MainScene\n");
    const AppRun app =
        run("large.txt", "--content-dir " + quoted(path("large")) + " --network wifi");
    ASSERT_EQ(app.status, 0) << app.output;
    const std::string store = readFile(path("data/properties.txt"));
    EXPECT_EQ(storedValue(store, "original_npk_content_size_100000_en"), "1000");
    EXPECT_EQ(storedValue(store, "original_npk_url_109999_en"),
              "http://127.0.0.1:8765/packages/109999.zip");
}

} // namespace
