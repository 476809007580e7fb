// The verification pass: recorded facts per item and package locale, a package replaced in the
// catalogue, digests compared without regard to case.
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

// A recorded digest has to match the document and the file has to be complete; with no digest
// recorded, the size alone decides. Progress comes from the size only: 400 of 1000 bytes gives
// 0.4, while a full-sized file with a wrong digest shows 1.0 and still does not count as
// downloaded.
TEST_F(RefreshTest, AnUnchangedPackageIsPresentWhenItsDigestAndSizeMatch) {
    struct Case {
        const char* name;
        const char* digest;
        int got;
        bool downloaded;
        float progress;
    };
    const std::vector<Case> cases = {
        {"digest in another letter case", "ABCDEF0123", 1000, true, 1.0f},
        {"same digest, file incomplete", "abcdef0123", 400, false, 0.4f},
        {"digest differs, size matches", "ffffffffff", 1000, false, 1.0f},
        {"no digest yet, size matches", "", 1000, true, 1.0f},
        {"no digest yet, nothing there", "", 0, false, 0.0f},
    };
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded checksum differs from the document's only in letter case, so every row also
        // checks that this is not taken for a replaced package: nothing is deleted and no fact is
        // rewritten.
        recordFacts("en", 1000, "AbCdEf0123", kUrl, c.digest);
        scripted::answerIntFor("getDonwloadedSize", kUrl, c.got);
        scripted::clearCalls();
        dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
        EXPECT_EQ(dm->getAlbumData(101)->downloaded, c.downloaded);
        EXPECT_FLOAT_EQ(dm->getAlbumData(101)->progress, c.progress);
        EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
        EXPECT_TRUE(factWrites().empty()); // facts unchanged
        // The log line shows the recorded digest in its own letter case, so "ABCDEF0123" appears
        // unchanged beside the document's "abcdef0123".
        EXPECT_TRUE(logged("DataManager",
                           std::string("check = calcMD5 : ") + c.digest +
                               " , NPK : abcdef0123  size : " + std::to_string(c.got) + " = 1000"));
    }
}

// A change in any one of checksum, size or address makes the package a replaced one. The old
// digest is then emptied, so presence falls back to the size: 1000 of 1000 bytes counts as
// downloaded even under the new checksum, 1000 of 2000 does not.
TEST_F(RefreshTest, AReplacedPackageIsDeletedAndItsFactsRecordedAfresh) {
    struct Case {
        const char* name;
        int size;
        const char* checksum;
        const char* url;
        int got;
        bool downloaded;
    };
    const std::vector<Case> cases = {
        {"new checksum, old file still complete", 1000, "99999999", kUrl, 1000, true},
        {"new checksum, nothing there", 1000, "99999999", kUrl, 0, false},
        {"new size", 2000, "abcdef0123", kUrl, 1000, false},
        {"new address", 1000, "abcdef0123", "http://h/101-v2.zip", 0, false},
    };
    scripted::answerStringFor("getFilePathFromUrl", kUrl, "/dl/101.zip");
    scripted::answerStringFor("getFilePathFromUrl", "http://h/101-v2.zip", "/dl/101-v2.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's refresh has overwritten the facts, so the old package is recorded
        // again before each row.
        recordFacts("en", 1000, "abcdef0123", kUrl, "abcdef0123");
        // The size is scripted for the document's address, while the deletion below is expected
        // for the recorded one; the "new address" row is where the two differ. The scripted answer
        // is fixed, so it stays at 1000 after the delete call in the first row.
        scripted::answerIntFor("getDonwloadedSize", c.url, c.got);
        scripted::clearCalls();
        dm->parseData(documentWith({{101, c.url, c.size, c.checksum}}));
        // Comparing the whole list requires exactly one deletion, and of the old address even when
        // the document brings a new one.
        EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
                  Calls{std::string("ZelGameContentProxy.deleteFile(\"") + kUrl + "\")"});
        EXPECT_EQ(ZelGameProperty::getInt("original_npk_content_size_101_en", 0), c.size);
        EXPECT_EQ(ZelGameProperty::getString("original_npk_checksum_101_en", ""), c.checksum);
        EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), c.url);
        // The default "?" would come back if the key were absent, so an empty result proves that
        // the digest was overwritten with an empty string.
        EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_101_en", "?"), "");
        EXPECT_EQ(dm->getAlbumData(101)->downloaded, c.downloaded);
    }
}

// With no facts recorded, every value differs from the document, yet this must not be treated as a
// replacement: there is no earlier package to delete.
TEST_F(RefreshTest, AFirstRefreshDeletesNothingAndRecordsTheFacts) {
    dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
    EXPECT_TRUE(callsStartingWith("ZelGameContentProxy.deleteFile(").empty());
    EXPECT_EQ(ZelGameProperty::getString("original_npk_url_101_en", ""), kUrl);
    EXPECT_FALSE(dm->getAlbumData(101)->downloaded);
}

// A custom locale wins over the language. Without one, "ko" has its own set in whatever letter
// case it was given, so "KO" is not folded to "ko", and "fr" falls back to "en".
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
        // Facts left by an earlier row could hide a wrong choice: "fr" would find those of the
        // "en" row. The reset drops them, and keeping properties is then asked for again so that
        // the facts written below can be read back.
        scripted::reset();
        scripted::keepProperties(true);
        LumoUtil::setCurrentLanguageCode(c.language);
        ZelGameProperty::setString("custom_locale", c.customLocale);
        // Facts only under the expected locale: a complete, verified package.
        recordFacts(c.locale, 1000, "abcdef0123", kUrl, "abcdef0123");
        scripted::answerInt("getDonwloadedSize", 1000);
        scripted::clearCalls();
        dm->parseData(documentWith({{101, kUrl, 1000, "abcdef0123"}}));
        // A refresh that looked under another locale would find no facts, record them afresh and
        // so show up in factWrites().
        EXPECT_TRUE(dm->getAlbumData(101)->downloaded);
        EXPECT_TRUE(factWrites().empty());
        // The digest is read once, under the expected locale and no other, with an empty string as
        // the default.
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
    // Item 101 has facts under "en" only and item 102 has none at all, so under "store_b" both are
    // recorded as on a first refresh.
    dm->parseData(
        documentWith({{101, kUrl, 1000, "abcdef0123"}, {102, "http://h/102.zip", 5, "aa"}}));
    EXPECT_EQ(ZelGameProperty::getInt("original_npk_content_size_101_store_b", 0), 1000);
    EXPECT_EQ(ZelGameProperty::getString("original_npk_url_102_store_b", ""), "http://h/102.zip");
    // The default "absent" tells a digest written as empty from one never written.
    EXPECT_EQ(ZelGameProperty::getString("calced_npk_checksum_101_store_b", "absent"), "");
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
