// The sample content the build assembles: its configuration document reads into three albums of
// two groups, every package named is there with the size and MD5 the document gives, and the
// patched picture has its Korean variant.
#include "tests/data/support/DataTestFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace datatest {
namespace {

// Both values are set by the build. The directory is joined with an added "/", whereas the base
// address is joined directly and so has to end in one.
const std::string kContent = PLAYROOM_SAMPLE_CONTENT_DIR;
const std::string kBase = PLAYROOM_SAMPLE_CONTENT_BASE_URL;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which is why the first test asserts that the document is not empty before parsing it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The single quotes let the path contain spaces; the path itself must not contain a single quote.
std::string md5Of(const std::string& path) {
    std::string command = "md5sum '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    char digest[33] = {};
    // md5sum prints the 32 hex digits first and the file name after them, so the first 32
    // characters are the digest. For a missing file nothing reaches the pipe, the count falls
    // short and the result is empty.
    const size_t got = std::fread(digest, 1, 32, pipe);
    pclose(pipe);
    return got == 32 ? std::string(digest, 32) : "";
}

using SampleContentTest = DataTest;

TEST_F(SampleContentTest, EveryPackageIsThereWithTheSizeAndDigestOfTheDocument) {
    const std::string document = readFile(kContent + "/config.json");
    ASSERT_FALSE(document.empty());
    // The same document is parsed again for each language, because the language decides which
    // package address an item gets: item 101 has packages/101.zip in English and
    // packages/ko/101.zip in Korean.
    for (const char* language : {"en", "ko"}) {
        SCOPED_TRACE(language);
        LumoUtil::setCurrentLanguageCode(language);
        dm->parseData(document);
        EXPECT_EQ(dm->getAlbumIds(),
                  (std::vector<int>{101, 102, 103, 104, 201, 202, 203, 204, 301, 302, 303, 304}));
        EXPECT_EQ(dm->getSingleItemKey(), 1100);
        for (int album = 1; album <= 3; ++album)
            for (int group = 0; group < 2; ++group) {
                // Store keys run from 1100 to 1105, two for each album, and each store holds two
                // neighbouring items. Album 2 with group 1 gives store 1100 + 2 + 1 = 1103 and
                // first item 200 + 1 + 2 = 203, so the set is {203, 204}.
                const StoreData* store = dm->getStoreData(1100 + 2 * (album - 1) + group);
                ASSERT_NE(store, nullptr);
                const int first = album * 100 + 1 + 2 * group;
                EXPECT_EQ(store->includeAlbumItemIds, (std::set<int>{first, first + 1}));
            }
        for (const int id : dm->getAlbumIds()) {
            const WebData* package = dm->getAlbumData(id)->webData.get();
            ASSERT_NE(package, nullptr);
            const std::string relative =
                (std::string(language) == "ko" ? "packages/ko/" : "packages/") +
                std::to_string(id) + ".zip";
            EXPECT_EQ(package->url, kBase + relative);
            const std::string path = kContent + "/" + relative;
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            EXPECT_EQ(package->size, static_cast<int>(std::filesystem::file_size(path))) << id;
            EXPECT_EQ(package->checksum, md5Of(path)) << id;
        }
    }
}

TEST_F(SampleContentTest, TheScenesFindTheirConfigurationAndThePatchedPicture) {
    dm->parseData(readFile(kContent + "/config.json"));
    EXPECT_EQ(dm->getConfigDataAsInt("menu_selected_id", 0), 1);
    // The default of -1 shows that parsing wrote the property, and that the document's 1 is kept
    // there as 0.
    EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -1), 0);
    for (const char* key : {"lock_review", "lock_kovojump_run", "kovojump_visible"})
        EXPECT_EQ(dm->getConfigDataAsString(key, ""), "true") << key;
    // Both buttons name the same prefix, and the keys for the link, the application id and the
    // popup picture are built from it.
    const std::string prefix = dm->getConfigDataAsString("kovojumpbtn_prefix", "");
    EXPECT_EQ(prefix, dm->getConfigDataAsString("kovojump2btn_prefix", ""));
    EXPECT_FALSE(dm->getConfigDataAsString(prefix + "_urlscheme", "").empty());
    EXPECT_FALSE(dm->getConfigDataAsString(prefix + "_appid", "").empty());

    const std::vector<std::pair<std::string, std::string>> pictures = {
        {"en", "files/kovo_popup.png"}, {"ko", "files/kovo_popup_ko.png"}};
    for (const auto& [language, relative] : pictures) {
        SCOPED_TRACE(language);
        LumoUtil::setCurrentLanguageCode(language);
        ASSERT_TRUE(std::filesystem::exists(kContent + "/" + relative));
        // The path is scripted for the full address of this language's picture, so the
        // configuration value has to lead to that address.
        scripted::answerStringFor("getPatchFilePath", (kBase + relative).c_str(), "/patched.png");
        EXPECT_EQ(dm->getConfigDataAsFilePath(prefix + "_popup_img"), "/patched.png");
        const std::string answer =
            dm->parseDataToBeUpdatedFile(readFile(kContent + "/config.json"));
        // Both languages are given the same local path, so the address and the MD5 tell the
        // pictures apart here. Neither address is contained in the other, so finding one cannot be
        // satisfied by the other.
        EXPECT_NE(answer.find(kBase + relative), std::string::npos) << answer;
        EXPECT_NE(answer.find(md5Of(kContent + "/" + relative)), std::string::npos) << answer;
    }
}

} // namespace
} // namespace datatest
