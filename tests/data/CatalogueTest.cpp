// The catalogue: which album list a language reads, records, configuration lookups with
// language variants, the menu keys of the first parse, the patched files a language needs,
// and documents that are not what they should be.
#include "tests/data/support/DataTestFixture.h"

#include <json/reader.h>

#include <climits>

namespace datatest {
namespace {

using CatalogueTest = DataTest;

// The same document is parsed once per language. For "ko" the list album_list_ko exists, so 201 is
// read; for "en" there is no album_list_en, so the plain list gives 101. The exact comparison of
// the ids shows that one list replaces the other and the two are not merged.
TEST_F(CatalogueTest, TheLanguageAlbumListWinsOverThePlainOne) {
    const std::string document = R"({
        // comments are allowed in the document
        "album_list_ko": [{"album_item_id": 201, "data": null}],
        "album_list": [{"album_item_id": 101, "data": null}]
    })";
    const std::vector<std::pair<std::string, int>> cases = {{"ko", 201}, {"en", 101}};
    for (const auto& [language, id] : cases) {
        SCOPED_TRACE(language);
        // The language is set before the parse because the album list is picked while the document
        // is read.
        LumoUtil::setCurrentLanguageCode(language);
        dm->parseData(document);
        EXPECT_EQ(dm->getAlbumIds(), std::vector<int>{id});
        EXPECT_TRUE(dm->isAvailableAlbumItem(id));
        // A null "data" member still yields a record, one with no package, so callers must check
        // webData before they read an address or a size.
        EXPECT_EQ(dm->getAlbumData(id)->webData, nullptr);
    }
}

// Ids 101 and 1100 each appear twice with different contents, so the values read back tell which
// of the two records survived.
TEST_F(CatalogueTest, RecordsKeepTheDocumentsValuesAndTheLaterOfTwoIds) {
    dm->parseData(R"({
        "store_list": [{"store_item_id": 1100, "include_album_item_ids": [103, 101, 103, 102]},
                       {"store_item_id": 1101, "include_album_item_ids": {"a": 1}},
                       {"store_item_id": 1100, "include_album_item_ids": [102, 101]}],
        "album_list": [{"album_item_id": 101, "data": {"url": "http://h/a.zip", "size": 10,
                                                       "checksum": "AB"}},
                       {"album_item_id": 102},
                       {"album_item_id": 101, "data": {"url": "http://h/b.zip", "size": 20,
                                                       "checksum": "cd"}}]
    })");
    // The id list follows the document, repeats included, while the lookup by id holds one record
    // per id. Its length can therefore exceed the number of distinct records: three ids here, two
    // records.
    EXPECT_EQ(dm->getAlbumIds(), (std::vector<int>{101, 102, 101}));
    const AlbumData* item = dm->getAlbumData(101);
    // These two checks must be ASSERT: the lines below go through both pointers, and a mere EXPECT
    // would carry on into a null one.
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->webData, nullptr);
    EXPECT_EQ(item->webData->url, "http://h/b.zip");
    EXPECT_EQ(item->webData->size, 20);
    EXPECT_EQ(item->webData->checksum, "cd");
    // Leaving "data" out has the same result as writing null.
    EXPECT_EQ(dm->getAlbumData(102)->webData, nullptr);
    // The second 1100 replaces the first instead of adding to it: a merge would give {101, 102,
    // 103}, but 103 is gone. The ids come back as a set, so neither order nor repeats in the
    // document matter.
    EXPECT_EQ(dm->getStoreData(1100)->includeAlbumItemIds, (std::set<int>{101, 102}));
    // An object where the id array belongs empties the set but does not drop the store record.
    // Album items are handled more strictly: a member of the wrong type there removes the whole
    // item.
    EXPECT_TRUE(dm->getStoreData(1101)->includeAlbumItemIds.empty());
    EXPECT_EQ(dm->getStoreData(1102), nullptr);
    EXPECT_EQ(dm->getAlbumData(999), nullptr);
}

// The entries are deliberately untidy: blanks and capitals in a key, blanks in values, an empty
// list element. Each lookup below shows how one of these is read.
TEST_F(CatalogueTest, ConfigurationLookupsTakeTheLanguageVariantFirst) {
    dm->parseData(documentWith({}, configMember({{" Menu_Selected_ID ", "2"},
                                                 {"lock_review", "plain"},
                                                 {"lock_review-ko", "korean"},
                                                 {"count", "abc"},
                                                 {"ratio", " 0.25x"},
                                                 {"list", " 1 , 2 ,,3"}})));
    // The key was written as " Menu_Selected_ID ", so outer blanks and letter case do not count in
    // a stored key. The next lookup shows that case does not count in the key asked for either.
    EXPECT_EQ(dm->getConfigData("menu_selected_id")->value, "2");
    EXPECT_EQ(dm->getConfigDataAsString("LOCK_REVIEW", "d"), "plain");
    // No new parse follows. The variant is chosen at lookup time, so a language change takes
    // effect at once on entries already loaded.
    LumoUtil::setCurrentLanguageCode("ko");
    EXPECT_EQ(dm->getConfigDataAsString("lock_review", "d"), "korean");
    // A key that already carries the suffix still works: no entry named lock_review-ko-ko exists,
    // so the key is used as given, apart from its case.
    EXPECT_EQ(dm->getConfigDataAsString("lock_review-KO", "d"), "korean");
    EXPECT_EQ(dm->getConfigDataAsString("missing", "d"), "d");
    EXPECT_EQ(dm->getConfigDataAsInt("count", 7), 0); // an entry that is not a number: 0
    EXPECT_EQ(dm->getConfigDataAsInt("missing", 7), 7);
    // Reading stops at the first character that cannot belong to the number: " 0.25x" gives 0.25.
    // The default is returned for a missing entry, not for one with trailing text.
    EXPECT_FLOAT_EQ(dm->getConfigDataAsFloat("ratio", 3.0f), 0.25f);
    EXPECT_FLOAT_EQ(dm->getConfigDataAsFloat("missing", 3.0f), 3.0f);
    // Splitting " 1 , 2 ,,3" at the commas gives " 1 ", " 2 ", "" and "3"; the pieces are trimmed
    // and the empty one is dropped, leaving three.
    EXPECT_EQ(dm->getConfigDataAsStringArray("list"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(dm->getConfigDataAsIntArray("list"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(dm->getConfigDataAsStringArray("missing").empty());
}

TEST_F(CatalogueTest, SingleItemKeyFollowsTheLanguageVariantAndDefaultsTo1100) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string language;
        int expected;
    };
    // Order matters here. The case without entries comes last, after parses that set 3000 and
    // 2000, so its 1100 shows that a document that parses but lacks the entry brings the default
    // back instead of keeping the earlier value.
    const std::vector<Case> cases = {
        {{{"singleitem_key", "2000"}, {"singleitem_key-ko", "3000"}}, "ko", 3000},
        {{{"singleitem_key", "2000"}, {"singleitem_key-ko", "3000"}}, "en", 2000},
        {{}, "ko", 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + std::to_string(c.expected));
        LumoUtil::setCurrentLanguageCode(c.language);
        dm->parseData(documentWith({}, configMember(c.entries)));
        EXPECT_EQ(dm->getSingleItemKey(), c.expected);
    }
}

// The test needs to start as if nothing had been parsed yet; a successful parse before it would
// use up the one write it looks for.
TEST_F(CatalogueTest, OnlyTheFirstParseOfTheProcessWritesTheMenuKeys) {
    dm->parseData("not json"); // a document that does not parse does not count
    EXPECT_TRUE(callsStartingWith("ZelGameProperty.setInt(\"main_menu").empty());
    dm->parseData(documentWith({}, configMember({{"menu_selected_id", "2"}})));
    dm->parseData(documentWith({}, configMember({{"menu_selected_id", "3"}})));
    // The stored menu number is one less than the configured one: "2" is written as 1. Had the
    // second good document counted too, a further call with 2 would be in this list.
    EXPECT_EQ(callsStartingWith("ZelGameProperty.setInt(\""),
              (Calls{"ZelGameProperty.setInt(\"main_menu_selected_id\", 1)",
                     "ZelGameProperty.setInt(\"game_menu_selected_id\", 0)"}));
}

TEST_F(CatalogueTest, MenuKeyUsesTheUpperCaseLanguageVariant) {
    // The language code is lower case while the entry ends in -KO; the two still match.
    LumoUtil::setCurrentLanguageCode("ko");
    dm->parseData(
        documentWith({}, configMember({{"menu_selected_id", "2"}, {"menu_selected_id-KO", "4"}})));
    // The variant's "4" is stored as 3, where the plain "2" would have given 1. The default -5 is
    // a value the parse does not produce here, so a key that was never written shows up as such.
    EXPECT_EQ(ZelGameProperty::getInt("main_menu_selected_id", -5), 3);
    EXPECT_EQ(ZelGameProperty::getInt("game_menu_selected_id", -5), 0);
}

// Three outcomes are kept apart: empty text leaves the catalogue as it was, text that fails to
// parse empties it, and the single item key survives even that failure.
TEST_F(CatalogueTest, AnEmptyDocumentChangesNothingAndABadOneClearsTheCatalogue) {
    dm->parseData(documentWith({{101, "http://h/1.zip", 10, "aa"}, {102}},
                               configMember({{"singleitem_key", "2000"}})));
    dm->parseData("");
    EXPECT_TRUE(dm->isAvailableAlbumItem(101));
    // The array is never closed, so parsing fails after the text has begun like a proper
    // catalogue. The items of the earlier document must not remain.
    dm->parseData("{\"album_list\": [");
    EXPECT_EQ(dm->getAlbumData(101), nullptr);
    EXPECT_EQ(dm->getAlbumData(102), nullptr);
    EXPECT_TRUE(dm->getAlbumIds().empty());
    EXPECT_EQ(dm->getSingleItemKey(), 2000); // kept from the last document that parsed
}

TEST_F(CatalogueTest, FilePathOfAPatchedFileEntry) {
    // The scripted host gives a different path for each address, so the path returned reveals
    // which entry's address was looked up.
    scripted::answerStringFor("getPatchFilePath", "http://h/popup_ko.png", "/patch/popup_ko.png");
    scripted::answerStringFor("getPatchFilePath", "http://h/popup.png", "/patch/popup.png");
    // Each "v" is a string that itself holds JSON, hence the escaped quotes; it is parsed a second
    // time to get the address. The last three entries each fail at a different step: the type, the
    // inner JSON, the missing url.
    const std::string config = R"("config": [
        {"k": "popup_img", "vt": "file", "v": "{\"url\": \"http://h/popup.png\"}"},
        {"k": "popup_img-ko", "vt": "file", "v": "{\"url\": \"http://h/popup_ko.png\"}"},
        {"k": "not_a_file", "vt": null, "v": "{\"url\": \"http://h/popup.png\"}"},
        {"k": "broken", "vt": "file", "v": "{\"url\": "},
        {"k": "no_url", "vt": "file", "v": "{\"md5\": \"aa\"}"}])";
    dm->parseData("{" + config + "}");
    EXPECT_EQ(dm->getConfigDataAsFilePath("popup_img"), "/patch/popup.png");
    LumoUtil::setCurrentLanguageCode("ko");
    EXPECT_EQ(dm->getConfigDataAsFilePath("popup_img"), "/patch/popup_ko.png");
    // The answer is an empty string in each of these cases, including a key with no entry, so a
    // caller has one value to test for.
    for (const char* key : {"not_a_file", "broken", "no_url", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(dm->getConfigDataAsFilePath(key), "");
    }
    // A null "vt" is read as empty text, and the entry stays available to ordinary lookups.
    EXPECT_EQ(dm->getConfigData("not_a_file")->valueType, "");
}

// The urls of the descriptors in an answer of parseDataToBeUpdatedFile.
std::vector<std::string> urlsOf(const char* answer) {
    Json::Value list;
    std::istringstream stream(answer);
    std::string errors;
    // EXPECT is used because ASSERT macros work only in functions returning void. After a failure
    // the function goes on, and the printed answer shows what could not be parsed.
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &list, &errors)) << answer;
    std::vector<std::string> urls;
    for (const Json::Value& descriptor : list)
        urls.push_back(descriptor["url"].asString());
    return urls;
}

// In Korean, B replaces A through the variant, whose key differs in case; banner-en is for another
// language, banner_text is no file, both icons share C, and the empty address is skipped. That
// leaves B and C.
TEST_F(CatalogueTest, FilesToBeUpdatedTakeTheLanguageVariantAndOneDescriptorPerAddress) {
    const std::string document = R"({"config": [
        {"k": "popup_img", "vt": "file", "v": "{\"url\": \"A\"}"},
        {"k": "POPUP_IMG-ko", "vt": "file", "v": "{\"url\": \"B\", \"md5\": \"x\"}"},
        {"k": "banner-en", "vt": "file", "v": "{\"url\": \"D\"}"},
        {"k": "banner_text", "vt": null, "v": "hello"},
        {"k": "icon", "vt": "file", "v": "{\"url\": \"C\"}"},
        {"k": "icon_copy", "vt": "file", "v": "{\"url\": \"C\"}"},
        {"k": "empty_url", "vt": "file", "v": "{\"url\": \"\"}"}]})";
    LumoUtil::setCurrentLanguageCode("ko");
    EXPECT_EQ(urlsOf(dm->parseDataToBeUpdatedFile(document)), (std::vector<std::string>{"B", "C"}));
    LumoUtil::setCurrentLanguageCode("en"); // banner-en is the English variant of banner
    // The answer is ordered by address, not by place in the document, where D comes before C.
    EXPECT_EQ(urlsOf(dm->parseDataToBeUpdatedFile(document)),
              (std::vector<std::string>{"A", "C", "D"}));
    // In turn: empty text, no config, config as an object, text that is not JSON, an array at the
    // top, and a file entry whose inner JSON is cut short. The answer is still a valid empty
    // array, so the caller can parse it without a special case.
    for (const char* none : {"", "{}", "{\"config\": {}}", "not json", "[1, 2]",
                             "{\"config\": [{\"k\": \"x\", \"vt\": \"file\", \"v\": \"{\"}]}"}) {
        SCOPED_TRACE(none);
        EXPECT_STREQ(dm->parseDataToBeUpdatedFile(none), "[]");
    }
}

TEST_F(CatalogueTest, AddressesKeepTheirBytesInTheFilesToFetch) {
    // One address in UTF-8, one with a byte that is not UTF-8: both come back as they were.
    const std::string document = "{\"config\": ["
                                 "{\"k\": \"a\", \"vt\": \"file\", \"v\": \"{\\\"url\\\": "
                                 "\\\"http://h/\xc3\xa9.png\\\"}\"},"
                                 "{\"k\": \"b\", \"vt\": \"file\", \"v\": \"{\\\"url\\\": "
                                 "\\\"http://h/\xa9.png\\\"}\"}]}";
    // Byte a9 sorts before c3, so the second entry's address comes first.
    EXPECT_EQ(urlsOf(dm->parseDataToBeUpdatedFile(document)),
              (std::vector<std::string>{"http://h/\xa9.png", "http://h/\xc3\xa9.png"}));
}

// Bad documents: each gives the documented tables without a crash.
TEST_F(CatalogueTest, BadDocumentsGiveTheDocumentedTables) {
    // Brackets that are opened and never closed, far deeper than a real document would go; the
    // parse has to end in an empty catalogue, not in an exhausted stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "[";
    // Unlike the text above, this one closes all its brackets. The package holds only nested "x"
    // members and no address, and the item is not listed.
    std::string deepInside = "{\"album_list\": [{\"album_item_id\": 1, \"data\": ";
    for (int i = 0; i < 300; ++i)
        deepInside += "{\"x\": ";
    deepInside += "1" + std::string(300, '}') + "}]}";
    const std::string good = documentWith({{101, "http://h/1.zip", 10, "aa"}});

    struct Case {
        const char* name;
        std::string document;
        std::vector<int> albumIds;
        std::string probe; // "id:url:size:checksum" of the first item, or "" for none
    };
    // One DataManager takes these documents in turn, so an empty result also shows that the
    // previous case's items are gone. Numbers count by value, not by spelling: 5.0 and 12.0 pass,
    // 5.9 and 12.5 do not, and neither does 1e40, which no int can hold. A size of -5 is kept as
    // it is. For addresses, a step up to the parent folder is refused even when written %2E%2e,
    // while the dots inside "a..b" are just part of a name.
    const std::vector<Case> cases = {
        {"not JSON", "<html>hello</html>", {}, ""},
        {"truncated", good.substr(0, good.size() / 2), {}, ""},
        {"not an object", "[{\"album_item_id\": 1}]", {}, ""},
        {"deep nesting", deep, {}, ""},
        {"deep nesting inside a package", deepInside, {}, ""},
        // Items with members of the wrong type or an address outside its folder are dropped.
        {"strings for ids and sizes",
         R"({"album_list": [{"album_item_id": "101", "data": {"url": 5, "size": "10",
                                                             "checksum": true}}]})",
         {},
         ""},
        {"an id as text", R"({"album_list": [{"album_item_id": "7", "data": null}]})", {}, ""},
        {"a size as text",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "http://h/7.zip",
                                                         "size": "10", "checksum": "c"}}]})",
         {},
         ""},
        {"a checksum as a number",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "http://h/7.zip",
                                                         "size": 10, "checksum": 123}}]})",
         {},
         ""},
        {"an address that is an object",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": {"a": 1},
                                                         "size": 10, "checksum": "c"}}]})",
         {},
         ""},
        {"an empty address",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "", "size": 10,
                                                         "checksum": "c"}}]})",
         {},
         ""},
        {"no address", R"({"album_list": [{"album_item_id": 7, "data": {"size": 10}}]})", {}, ""},
        {"an address leaving its folder",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "http://h/p/../../x.zip",
                                                         "size": 10, "checksum": "c"}}]})",
         {},
         ""},
        {"an address leaving its folder, escaped",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "http://h/%2E%2e/x.zip",
                                                         "size": 10, "checksum": "c"}}]})",
         {},
         ""},
        {"a bad item beside a good one",
         R"({"album_list": [{"album_item_id": 7, "data": {"url": "http://h/7.zip",
                                                         "size": "10", "checksum": "c"}},
                            {"album_item_id": 9, "data": {"url": "http://h/a..b/9.zip",
                                                         "size": 10, "checksum": "c"}}]})",
         {9},
         "9:http://h/a..b/9.zip:10:c"},
        {"objects for arrays",
         R"({"album_list": {"album_item_id": 1}, "store_list": {"a": 1}, "config": {"k": "x"}})",
         {},
         ""},
        {"elements that are not objects",
         R"({"album_list": [1, "x", null, [], {"album_item_id": 7}]})",
         {7},
         "7:-:-:-"},
        {"negative size",
         R"({"album_list": [{"album_item_id": 3, "data": {"url": "u", "size": -5,
                                                                         "checksum": "c"}}]})",
         {3},
         "3:u:-5:c"},
        {"huge size and id",
         R"({"album_list": [{"album_item_id": 1e40, "data": {"url": "u",
                                  "size": 4294967296, "checksum": "c"}}]})",
         {},
         ""},
        {"package that is not an object",
         R"({"album_list": [{"album_item_id": 4, "data": "http://h/4.zip"}]})",
         {},
         ""},
        {"real numbers",
         R"({"album_list": [{"album_item_id": 5.9, "data": {"url": "u",
                                                          "size": 12.5, "checksum": "c"}}]})",
         {},
         ""},
        {"whole numbers written as reals",
         R"({"album_list": [{"album_item_id": 5.0, "data": {"url": "u",
                                                          "size": 12.0, "checksum": "c"}}]})",
         {5},
         "5:u:12:c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->parseData(c.document);
        EXPECT_EQ(dm->getAlbumIds(), c.albumIds);
        // Without ids there is no first item, and front() on an empty vector is undefined.
        if (c.albumIds.empty())
            continue;
        const AlbumData* item = dm->getAlbumData(c.albumIds.front());
        // A failure here ends the whole test, so the cases after it do not run; SCOPED_TRACE names
        // the one that failed.
        ASSERT_NE(item, nullptr);
        // The fields are joined into one string so that a mismatch prints the full record; an item
        // without a package reads "7:-:-:-".
        std::string probe = std::to_string(item->albumItemId) + ":";
        if (item->webData)
            probe += item->webData->url + ":" + std::to_string(item->webData->size) + ":" +
                     item->webData->checksum;
        else
            probe += "-:-:-";
        EXPECT_EQ(probe, c.probe);
        EXPECT_FALSE(item->downloaded);
    }
}

TEST_F(CatalogueTest, AHundredThousandItemsAreAllRead) {
    std::string document = "{\"album_list\": [";
    for (int i = 0; i < 100000; ++i)
        document += (i ? ",{\"album_item_id\":" : "{\"album_item_id\":") + std::to_string(i) +
                    ",\"data\":null}";
    document += "]}";
    // Call recording is off only during the large parse and is switched back on right after it.
    scripted::recordCalls(false);
    dm->parseData(document);
    scripted::recordCalls(true);
    EXPECT_EQ(dm->getAlbumIds().size(), 100000u);
    // Ids run from 0 to 99999, so this is the last item of the document.
    EXPECT_TRUE(dm->isAvailableAlbumItem(99999));
    // With "data" null throughout, no item has a package, so there is nothing to download however
    // long the list is.
    EXPECT_FALSE(dm->hasDownloadableItems());
}

} // namespace
} // namespace datatest
