// The verification pass: recorded facts per item and package locale, a package replaced in the
// catalogue, digests compared without regard to case, a package without a digest hashed before
// it counts, old files kept until their replacement is verified, files of other items never
// deleted.
#include "tests/data/support/DataTestFixture.h"

namespace datatest {
namespace {

using RefreshTest = DataTest;

// The recorded facts and most of the documents share this address, so a case that passes it
// unchanged leaves the address out of the comparison.
constexpr const char* kUrl = "http://h/101.zip";

// Records the facts of item 101 under the locale as a finished download would have left them.
void recordFacts(const std::string& locale, int size, const char* checksum, const char* url,
                 const char* digest) {
    // Each key ends in the item id and then the locale, so the same item can have several
    // independent sets of facts. The three original_ values are compared with what the document
    // says; the calced_ one is the digest worked out from the file, and an empty string there
    // stands for one not worked out yet.
    ZelGameProperty::setInt(("original_npk_content_size_101_" + locale).c_str(), size);
    ZelGameProperty::setString(("original_npk_checksum_101_" + locale).c_str(), checksum);
    ZelGameProperty::setString(("original_npk_url_101_" + locale).c_str(), url);
    ZelGameProperty::setString(("calced_npk_checksum_101_" + locale).c_str(), digest);
}

// The writes of recorded package facts among the host calls.
Calls factWrites() {
    // The common prefix takes in both setInt and setString, and "_npk_" leaves out writes of
    // unrelated properties. recordFacts writes keys of this same kind, so a test has to call
    // scripted::clearCalls() between it and parseData, or the set-up would be counted as the
    // refresh's own work.
    Calls writes;
    for (const std::string& call : scripted::calls())
        if (call.rfind("ZelGameProperty.set", 0) == 0 && call.find("_npk_") != std::string::npos)
            writes.push_back(call);
    return writes;
}

TEST_F(RefreshTest, AnUnchangedPackageIsPresentWhenItsDigestAndSizeMatch) {
    struct Case {
        const char* name;
        const char* digest;
        int got;
        const char* hashed; // what the host's calcMD5 answers; nullptr: it is not asked
        bool downloaded;
        float progress;
    };
    const std::vector<Case> cases = {
        {"digest in another letter case", "ABCDEF0123", 1000, nullptr, true, 1.0f},
        {"same digest, file incomplete", "abcdef0123", 400, nullptr, false, 0.4f},
        {"digest differs, size matches", "ffffffffff", 1000, nullptr, false, 1.0f},
        {"no digest yet, the file hashes to the checksum", "", 1000, "ABCDEF0123", true, 1.0f},
        {"no digest yet, the file hashes to another digest", "", 1000, "ffffffffff", false, 1.0f},
        {"no digest yet, the host cannot hash the file", "", 1000, "", false, 1.0f},
        {"no digest yet, nothing there", "", 0, nullptr, false, 0.0f},
    };
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordFacts("en", 1000, "AbCdEf0123", kUrl, c.digest);
        scripted::answerIntFor("getDonwloadedSize", kUrl, c.got);
        scripted::answerStringFor("calcMD5", "/dl/101.zip", c.hashed ? c.hashed : "");
        scripted::clearCalls();
        dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
        EXPECT_EQ(dm->getAlbumData(101)->downloaded, c.downloaded);
        EXPECT_FLOAT_EQ(dm->getAlbumData(101)->progress, c.progress);
        EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
        EXPECT_EQ(callsStartingWith("ZelGamePatcher.calcMD5(").size(), c.hashed ? 1u : 0u);
        // The facts stay; a digest the host computed is recorded, an empty one never is.
        const std::string hashed = c.hashed ? c.hashed : "";
        EXPECT_EQ(factWrites(),
                  hashed.empty()
                      ? Calls{}
                      : Calls{"ZelGameProperty.setString(\"calced_npk_checksum_101_en\", "
                              "\"" +
                              hashed + "\")"});
        const std::string digest = hashed.empty() ? c.digest : hashed;
        EXPECT_TRUE(logged("DataManager",
                           "check = calcMD5 : " + digest +
                               " , NPK : abcdef0123  size : " + std::to_string(c.got) + " = 1000"));
    }
}

// A new size or checksum at the same address: the file there is of no use and is deleted.
TEST_F(RefreshTest, APackageReplacedAtItsAddressIsDeletedAndItsFactsRecordedAfresh) {
    struct Case {
        const char* name;
        int size;
        const char* checksum;
        int got;
        const char* hashed;
        bool downloaded;
    };
    const std::vector<Case> cases = {
        {"new checksum, the file hashes to the old one", 1000, "99999999", 1000, "abcdef0123",
         false},
        {"new checksum, the file there already is the new package", 1000, "99999999", 1000,
         "99999999", true},
        {"new checksum, nothing there", 1000, "99999999", 0, "", false},
        {"new size", 2000, "abcdef0123", 1000, "abcdef0123", false},
    };
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
        scripted::answerIntFor("getDonwloadedSize", kUrl, c.got);
        scripted::answerStringFor("calcMD5", "/dl/101.zip", c.hashed);
        scripted::clearCalls();
        dm->parseData(documentWith({{101, kUrl, c.size, c.checksum}}));
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
                  Calls{std::string("ZelGameContentProxy.deleteFile(\"") + kUrl + "\")"});
        EXPECT_EQ(ZelGameProperty::getInt("original_npk_content_size_101_en", 0), c.size);
        EXPECT_EQ(ZelGameProperty::getString("original_npk_checksum_101_en", ""), c.checksum);
        EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), kUrl);
        EXPECT_EQ(dm->getAlbumData(101)->downloaded, c.downloaded);
    }
}

// A new address: the old file stays (the child's video is not lost to a package that may
// never arrive) until the new package is verified, and then it is deleted.
TEST_F(RefreshTest, AnOldAddressKeepsItsFileUntilTheNewPackageIsVerified) {
    const char* newUrl = "http://h/101-v2.zip";
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    scripted::answerStringFor("getFilePathFromUrl", newUrl, "/dl/101-v2.zip");
    recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
    scripted::answerIntFor("getDonwloadedSize", newUrl, 0);
    dm->parseData(documentWith({{101, newUrl, 1000, "abcdef0123"}}));
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
    EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), newUrl);
    EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_101_en", "?"), "");
    EXPECT_EQ(ZelGameProperty::getString("superseded_npk_url_101_en", ""), kUrl);
    EXPECT_FALSE(dm->getAlbumData(101)->downloaded);

    // Another new address before the first arrived: the earliest file is the one kept.
    const char* thirdUrl = "http://h/101-v3.zip";
    scripted::answerStringFor("getFilePathFromUrl", thirdUrl, "/dl/101-v3.zip");
    dm->parseData(documentWith({{101, thirdUrl, 1000, "abcdef0123"}}));
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
              Calls{std::string("ZelGameContentProxy.deleteFile(\"") + newUrl + "\")"});
    EXPECT_EQ(ZelGameProperty::getString("superseded_npk_url_101_en", ""), kUrl);

    // The new package is there and hashes right: now the old file goes.
    scripted::clearCalls();
    scripted::answerIntFor("getDonwloadedSize", thirdUrl, 1000);
    scripted::answerStringFor("calcMD5", "/dl/101-v3.zip", "abcdef0123");
    dm->refreshDatas();
    EXPECT_TRUE(dm->getAlbumData(101)->downloaded);
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
              Calls{std::string("ZelGameContentProxy.deleteFile(\"") + kUrl + "\")"});
    EXPECT_EQ(ZelGameProperty::getString("superseded_npk_url_101_en", "?"), "");
}

// Two items may name one file: replacing one item's package never deletes the other's.
TEST_F(RefreshTest, AFileAnotherItemNamesIsNeverDeleted) {
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
    scripted::answerIntFor("getDonwloadedSize", kUrl, 1000);
    dm->parseData(documentWith({{101, kUrl, 1000, "99999999"}, {102, kUrl, 1000, "abcdef0123"}}));
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
    EXPECT_TRUE(logged("DataManager", "kept /dl/101.zip: another album item names that file"));
}

// A refresh deletes nothing for an item the document dropped (a field of the wrong type) or
// whose new address the host refuses; such an item leaves the catalogue with a logged reason.
TEST_F(RefreshTest, DroppedItemsAndRefusedAddressesDeleteNothing) {
    const char* refusedUrl = "http://h/elsewhere.zip";
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    scripted::answerStringFor("getFilePathFromUrl", refusedUrl, "");
    const std::vector<std::pair<const char*, std::string>> documents = {
        {"size as text",
         R"({"album_list": [{"album_item_id": 101, "data": {"url": "http://h/101.zip",
                                                              "size": "1000", "checksum": "c"}}]})"},
        {"refused address", documentWith({{101, refusedUrl, 1000, "abcdef0123"}})},
        {"item gone", documentWith({{102, "http://h/102.zip", 10, "aa"}})},
    };
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
        scripted::clearCalls();
        dm->parseData(document);
        EXPECT_EQ(dm->getAlbumData(101), nullptr);
        EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
        EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), kUrl);
    }
    EXPECT_TRUE(
        logged("DataManager",
               std::string("album item 101 dropped: the host refuses its address ") + refusedUrl));
}

// With no facts recorded, every value differs from the document, yet this must not be treated as a
// replacement: there is no earlier package to delete.
TEST_F(RefreshTest, AFirstRefreshDeletesNothingAndRecordsTheFacts) {
    dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
    EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), kUrl);
    EXPECT_FALSE(dm->getAlbumData(101)->downloaded);
}

TEST_F(RefreshTest, ThePackageLocaleChoosesTheSetOfRecordedFacts) {
    struct Case {
        const char* language;
        const char* customLocale;
        const char* locale;
    };
    const std::vector<Case> cases = {
        {"en", "", "en"},
        {"fr", "", "en"},
        {"ko", "", "ko"},
        {"KO", "", "KO"},
        {"ko", "jp_store", "jp_store"},
        {"en", "ko", "ko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.customLocale);
        scripted::reset();
        scripted::keepProperties(true);
        scripted::answerPathsForAddresses(true);
        LumoUtil::setCurrentLanguageCode(c.language);
        ZelGameProperty::setString("custom_locale", c.customLocale);
        // Facts only under the expected locale: a complete, verified package.
        recordFacts(c.locale, 1000, "abcdef0123", kUrl, "abcdef0123");
        scripted::answerInt("getDonwloadedSize", 1000);
        scripted::clearCalls();
        dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
        EXPECT_TRUE(dm->getAlbumData(101)->downloaded);
        EXPECT_TRUE(factWrites().empty());
        EXPECT_EQ(callsStartingWith("ZelGameProperty.getString(\"calced_npk_checksum_101_"),
                  Calls{std::string("ZelGameProperty.getString(\"calced_npk_checksum_101_") +
                        c.locale + "\", \"\")"});
    }
}

TEST_F(RefreshTest, ChangingTheCustomLocaleStartsAFreshSetOfFacts) {
    recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
    scripted::answerInt("getDonwloadedSize", 0);
    ZelGameProperty::setString("custom_locale", "store_b");
    scripted::clearCalls();
    dm->parseData(
        documentWith({{101, kUrl, 1000, "abcdef0123"}, {102, "http://h/102.zip", 5, "aa"}}));
    EXPECT_EQ(ZelGameProperty::getInt("original_npk_content_size_101_store_b", 0), 1000);
    EXPECT_EQ(ZelGameProperty::getString("original_npk_url_102_store_b", ""), "http://h/102.zip");
    EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_101_store_b", ""), "");
    EXPECT_FALSE(dm->getAlbumData(101)->downloaded);
    // The facts recorded under the former locale stay as they were.
    EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_101_en", ""), "abcdef0123");
}

// The three items lack a package in different ways: no data at all, a size of 0, and an empty
// checksum. Their progress stays at 1.0 instead of being worked out from a file size, so progress
// alone does not tell whether an item is present.
TEST_F(RefreshTest, ItemsWithoutAUsablePackageAreNotPresentAndKeepTheirProgress) {
    dm->parseData(
        documentWith({{1}, {2, "http://h/2.zip", 0, "aa"}, {3, "http://h/3.zip", 5, ""}}));
    for (int id : {1, 2, 3}) {
        EXPECT_FALSE(dm->getAlbumData(id)->downloaded) << id;
        EXPECT_FLOAT_EQ(dm->getAlbumData(id)->progress, 1.0f) << id;
    }
    // No proxy call at all is expected, not even a question about the downloaded size.
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.").empty());
}

} // namespace
} // namespace datatest
