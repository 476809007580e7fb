// The localisation table: the strings file format as the dictionary maker reads it (escapes,
// entities, empty and nameless elements, bad documents), and the table's merge of base and
// language files through the engine's resource lookup.
#include "framework/LumoLocalizedString.h"
#include "framework/LumoLocalizedStringDictMaker.h"
#include "framework/LumoUtil.h"
#include "framework/R.h"

#include "tests/framework/TemporaryResources.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Dictionary = LumoLocalizedStringDictMaker::Dictionary;

// Checks the strings reader on XML held in memory, then the merging of base and language files
// read through the resource lookup. DocumentCase rows run through DictMakerTest, which compares
// the parse result, the dictionary and the log, while LocalizedStringFilesTest writes a base file
// and three language files for each test and loads tables from them. Both build their documents
// with the same two small helpers. The current language code and the shared table outlive a single
// test, so the fixture resets the code and the test of the shared table loads it before reading.
std::string stringsFile(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + body + "\n</resources>\n";
}

// Key and value go in unescaped, which lets a row pass entities and backslash pairs through to the
// reader; a bare "<" or "&" would become markup. The indent and line break count towards the cut
// positions used for truncated documents.
std::string entry(const std::string& key, const std::string& value) {
    return "  <string name=\"" + key + "\">" + value + "</string>\n";
}

// The label is also passed to readString as the document's name, so for a row that fails to parse
// it must turn up in the log. Such rows expect an empty dictionary.
struct DocumentCase {
    const char* label;
    std::string document;
    bool parses;
    Dictionary expected;
};

// Lets GoogleTest show a failing row by its label rather than as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.label;
}

class DictMakerTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DictMakerTest, ReadsStringElementsOnly) {
    const DocumentCase& c = GetParam();
    // Has to exist before the read, or the lines logged by it would be missed.
    testing_support::LogCapture log;
    LumoLocalizedStringDictMaker maker;
    EXPECT_EQ(maker.readString(c.document, c.label), c.parses);
    // Checked for failed reads as well, since entries collected before the fault must not remain.
    EXPECT_EQ(maker.dictionary(), c.expected);
    // A good file reads silently; a bad one is diagnosed by name.
    if (c.parses)
        EXPECT_TRUE(log.lines().empty());
    else
        EXPECT_TRUE(log.containsFragment(c.label));
}

// Backslashes pass through two layers: "a\\nb" in this source is a backslash and an n in the
// document, and the reader turns that pair into a line break. Only the pairs for line break, tab
// and apostrophe change; others stay as written. In "truncated" the first 81 characters hold the
// opening lines and the whole of entry "a", and the cut at 90 falls just after the next "<string",
// so "a" was complete when the fault came and must still be discarded.
INSTANTIATE_TEST_SUITE_P(
    Format, DictMakerTest,
    ::testing::Values(
        DocumentCase{"typical",
                     stringsFile(entry("btn_ok", "OK") + entry("yes", "Yes")),
                     true,
                     {{"btn_ok", "OK"}, {"yes", "Yes"}}},
        DocumentCase{"anyRoot", "<x><string name=\"k\">v</string></x>", true, {{"k", "v"}}},
        DocumentCase{
            "escapes", stringsFile(entry("k", "a\\nb\\tc\\'d")), true, {{"k", "a\nb\tc'd"}}},
        DocumentCase{"otherBackslashStays",
                     stringsFile(entry("k", "C:\\x\\\\y\\")),
                     true,
                     {{"k", "C:\\x\\\\y\\"}}},
        // A backslash before the pair is not an escape of the pair: "\\n" still ends in a
        // line break, so a literal backslash followed by n cannot be written.
        DocumentCase{
            "noLiteralBackslashN", stringsFile(entry("k", "\\\\n")), true, {{"k", "\\\n"}}},
        DocumentCase{"entitiesDecodedByTheReader",
                     stringsFile(entry("k", "Tom &amp; Jerry &lt;3&#10;&#xAC00;")),
                     true,
                     {{"k", "Tom & Jerry <3\n\xEA\xB0\x80"}}},
        DocumentCase{"utf8",
                     stringsFile(entry("btn_ok", "\xED\x99\x95\xEC\x9D\xB8")),
                     true,
                     {{"btn_ok", "\xED\x99\x95\xEC\x9D\xB8"}}},
        DocumentCase{"whiteSpaceKept",
                     stringsFile(entry("k", "\n  two words \n")),
                     true,
                     {{"k", "\n  two words \n"}}},
        DocumentCase{"emptyElementsGiveNoEntry",
                     stringsFile("<string name=\"a\"></string><string name=\"b\"/>"),
                     true,
                     {}},
        DocumentCase{"elementNameCaseMatters",
                     stringsFile("<String name=\"a\">x</String><STRING name=\"b\">y</STRING>"),
                     true,
                     {}},
        DocumentCase{"otherAttributesIgnored",
                     stringsFile("<string id=\"1\" name=\"k\" lang=\"ko\">v</string>"),
                     true,
                     {{"k", "v"}}},
        DocumentCase{"namelessStringDoesNotOverwriteThePrevious",
                     stringsFile(entry("a", "first") + "<string>stray</string>"),
                     true,
                     {{"a", "first"}}},
        DocumentCase{"laterDuplicateWins",
                     stringsFile(entry("k", "one") + entry("k", "two")),
                     true,
                     {{"k", "two"}}},
        DocumentCase{"textOutsideStringsIgnored",
                     "<r>loose<other name=\"o\">x</other>" + entry("k", "v") + "tail</r>",
                     true,
                     {{"k", "v"}}},
        // The text event after a nested element replaces the text before it.
        DocumentCase{"nestedElementSplitsTheText",
                     "<r><string name=\"k\">before<b>bold</b>after</string></r>",
                     true,
                     {{"k", "after"}}},
        DocumentCase{"notXml", "btn_ok = OK\n", false, {}}, DocumentCase{"empty", "", false, {}},
        DocumentCase{"binary", std::string("\0\xFF\xFE<\x01", 5), false, {}},
        // Entries seen before the fault do not count: a truncated file adds nothing.
        DocumentCase{
            "truncated", stringsFile(entry("a", "A") + entry("b", "B")).substr(0, 90), false, {}},
        DocumentCase{"unclosedRoot", "<r>" + entry("a", "A"), false, {}},
        DocumentCase{"mismatchedTags", "<r><string name=\"a\">A</strin></r>", false, {}}));

TEST(DictMakerBadInputTest, HugeAndDeeplyNestedDocumentsAreReadWithoutTrouble) {
    LumoLocalizedStringDictMaker maker;
    // One text of 4194304 characters; a fixed-size buffer on the way to the dictionary would show
    // as a shorter value.
    const std::string huge(4 * 1024 * 1024, 'x');
    ASSERT_TRUE(maker.readString(stringsFile(entry("big", huge) + entry("k", "v")), "huge"));
    // Comparing sizes keeps a failure message short, where comparing the texts would print
    // megabytes.
    EXPECT_EQ(maker.dictionary().at("big").size(), huge.size());
    // The entry after the huge one shows that reading went on past it.
    EXPECT_EQ(maker.dictionary().at("k"), "v");

    // A reader that recursed once per level would need 20000 nested calls here.
    const int depth = 20000;
    std::string nested;
    for (int i = 0; i < depth; ++i)
        nested += "<d>";
    // No resources element is needed around this, because the outermost "d" serves as the root and
    // the root's name does not matter.
    nested += entry("deep", "found");
    for (int i = 0; i < depth; ++i)
        nested += "</d>";
    ASSERT_TRUE(maker.readString(nested, "nested"));
    EXPECT_EQ(maker.dictionary(), (Dictionary{{"deep", "found"}}));
}

TEST(DictMakerBadInputTest, EntityExpansionBombIsRefusedNotExpanded) {
    // A "billion laughs" document: the reader must refuse it rather than expand it.
    std::string document = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a0 \"laugh\">";
    // Each entity refers ten times to the one before it, so a12 stands for 10^12 copies of
    // "laugh", or 5 x 10^12 characters, from a document of fewer than 1000.
    for (int i = 1; i <= 12; ++i)
        document += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
            // The lambda is called on the spot and returns the ten references, "&a0;" repeated for
            // i = 1.
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&a" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">";
    document += "]><r><string name=\"k\">&a12;</string></r>";
    testing_support::LogCapture log;
    LumoLocalizedStringDictMaker maker;
    // The refusal looks like any other parse failure: false, no entries, and the document's name
    // in the log.
    EXPECT_FALSE(maker.readString(document, "bomb"));
    EXPECT_TRUE(maker.dictionary().empty());
    EXPECT_TRUE(log.containsFragment("bomb"));
}

// The maker holds one document at a time, so combining a base and a language file has to happen
// outside it.
TEST(DictMakerTest, ReadingAgainStartsFromAnEmptyDictionary) {
    LumoLocalizedStringDictMaker maker;
    ASSERT_TRUE(maker.readString(stringsFile(entry("a", "A")), "first"));
    ASSERT_TRUE(maker.readString(stringsFile(entry("b", "B")), "second"));
    EXPECT_EQ(maker.dictionary(), (Dictionary{{"b", "B"}}));
}

// Each key stands for one outcome of the merge: "btn_ok" is in all four files, "alert_title_info"
// and "only_base" in the base alone, "only_ko" in the Korean file alone, and "blank_in_ko" has
// text in the base but an empty element in the Korean file.
class LocalizedStringFilesTest : public ::testing::Test {
protected:
    // The resources member is declared last but is still constructed before this body runs, so
    // writing to it here is fine.
    LocalizedStringFilesTest() {
        resources.write("strings/strings.xml",
                        stringsFile(entry("btn_ok", "OK") + entry("alert_title_info", "Info") +
                                    entry("only_base", "base") + entry("blank_in_ko", "base")));
        resources.write("strings/strings-ko.xml",
                        stringsFile(entry("btn_ok", "\xED\x99\x95\xEC\x9D\xB8") +
                                    entry("only_ko", "ko") + "<string name=\"blank_in_ko\"/>"));
        resources.write("strings/strings-en.xml", stringsFile(entry("btn_ok", "Okay")));
        resources.write("strings/strings-fr.xml", stringsFile(entry("btn_ok", "D'accord")));
    }
    // Without this reset, the "fr" set by one test would carry over, and a later load without an
    // explicit code would pick the French file.
    ~LocalizedStringFilesTest() override { LumoUtil::setCurrentLanguageCode(""); }

    // Turns a null result into visible text, because building a std::string from a null pointer is
    // undefined behaviour. A missing key then fails a comparison with a readable value.
    static std::string value(const LumoLocalizedString& table, const std::string& key) {
        const char* text = table.getString(key);
        return text ? text : "<none>";
    }

    // GoogleTest builds a new fixture object for each test, so each one starts by writing its own
    // files.
    framework_test::TemporaryResources resources;
};

TEST_F(LocalizedStringFilesTest, LanguageFileOverridesTheBaseKeyByKey) {
    const auto table = LumoLocalizedString::createFromXml("strings/strings.xml", "ko");
    EXPECT_EQ(value(*table, "btn_ok"), "\xED\x99\x95\xEC\x9D\xB8");
    EXPECT_EQ(value(*table, "alert_title_info"), "Info"); // the language file lacks it
    EXPECT_EQ(value(*table, "only_ko"), "ko");
    EXPECT_EQ(value(*table, "blank_in_ko"), "base"); // an empty element sends no text
    // An unknown key gives null, not the key or an empty string, so callers have to allow for it.
    EXPECT_EQ(table->getString("absent"), nullptr);
}

TEST_F(LocalizedStringFilesTest, EnglishHasALanguageFileLikeAnyOther) {
    // The base file is not taken to be the English one: "Okay" can only come from strings-en.xml,
    // as the base says "OK".
    const auto table = LumoLocalizedString::createFromXml("strings/strings.xml", "en");
    EXPECT_EQ(value(*table, "btn_ok"), "Okay");
}

TEST_F(LocalizedStringFilesTest, WithoutACodeTheCurrentLanguageCodeDecides) {
    // Set before the table is made, because the load is what picks the language file.
    LumoUtil::setCurrentLanguageCode("fr");
    const auto table = LumoLocalizedString::createFromXml("strings/strings.xml");
    EXPECT_EQ(value(*table, "btn_ok"), "D'accord");

    // An empty code is not the same as leaving the argument out. The current code is still "fr"
    // here, yet only the base file is used.
    const auto baseOnly = LumoLocalizedString::createFromXml("strings/strings.xml", "");
    EXPECT_EQ(value(*baseOnly, "btn_ok"), "OK");
}

TEST_F(LocalizedStringFilesTest, MissingOrBrokenFilesAddNothing) {
    testing_support::LogCapture log;
    // No language file for "de": the base stays, and a missing file is not worth a log line.
    EXPECT_EQ(value(*LumoLocalizedString::createFromXml("strings/strings.xml", "de"), "btn_ok"),
              "OK");
    // Neither the base nor a language file exists, and the result is still a table, with no
    // entries, rather than null.
    EXPECT_EQ(LumoLocalizedString::createFromXml("strings/missing.xml", "ko")->size(), 0u);
    // Must come before the broken file is loaded, since that load does write to the log.
    EXPECT_TRUE(log.lines().empty());

    // A broken language file leaves every base value in place.
    resources.write("strings/strings-ja.xml", stringsFile(entry("btn_ok", "JA")).substr(0, 60));
    // The 60 characters kept end just after "<string", so the document breaks off before any key
    // or value is complete.
    const auto table = LumoLocalizedString::createFromXml("strings/strings.xml", "ja");
    EXPECT_EQ(value(*table, "btn_ok"), "OK");
    // Four is the number of entries in the base file, so the broken file neither added nor removed
    // any.
    EXPECT_EQ(table->size(), 4u);
    EXPECT_TRUE(log.containsFragment("strings-ja.xml"));
}

TEST_F(LocalizedStringFilesTest, PathWithoutDotReadsOnlyTheBaseFile) {
    resources.write("strings/plain", stringsFile(entry("k", "plain")));
    resources.write("strings/plain-ko", stringsFile(entry("k", "ko")));
    // The file strings/plain-ko does exist with the text "ko", so getting "plain" shows that it
    // was not read.
    EXPECT_EQ(value(*LumoLocalizedString::createFromXml("strings/plain", "ko"), "k"), "plain");
    // With no dot there is no place to insert the code, and the empty path stands for having no
    // language file.
    EXPECT_EQ(LumoLocalizedString::languageFilePath("strings/plain", "ko"), "");
}

TEST_F(LocalizedStringFilesTest, LanguageFileNameInsertsTheCodeBeforeTheLastDot) {
    EXPECT_EQ(LumoLocalizedString::languageFilePath("strings/strings.xml", "ko"),
              "strings/strings-ko.xml");
    // Only the last dot counts; those in the directory "a.b" and in the stem "c.d" stay as they
    // are.
    EXPECT_EQ(LumoLocalizedString::languageFilePath("a.b/c.d.xml", "zh"), "a.b/c.d-zh.xml");
    // Long paths are not cut short.
    const std::string longStem = "strings/" + std::string(2000, 's');
    EXPECT_EQ(LumoLocalizedString::languageFilePath(longStem + ".xml", "ko"), longStem + "-ko.xml");
}

TEST_F(LocalizedStringFilesTest, LoadingAgainKeepsKeysTheSecondLoadDoesNotMention) {
    LumoLocalizedString table;
    table.loadXml("strings/strings.xml", "ko");
    // Kept as a raw pointer so that its address can be compared after the second load.
    const char* onlyKo = table.getString("only_ko");
    ASSERT_NE(onlyKo, nullptr);
    // Loading merges into what the table holds and does not clear it first. "btn_ok" is in both
    // files read now and ends up French, while "only_ko" is in neither and stays.
    table.loadXml("strings/strings.xml", "fr");
    EXPECT_EQ(value(table, "btn_ok"), "D'accord");
    EXPECT_EQ(value(table, "only_ko"), "ko");
    // A key that was not loaded again keeps its text where it was.
    EXPECT_EQ(table.getString("only_ko"), onlyKo);
}

TEST_F(LocalizedStringFilesTest, SharedTableFeedsTheRAccessors) {
    // There is one shared object for the whole process, so whatever is loaded into it remains for
    // later users.
    LumoLocalizedString* shared = LumoLocalizedString::sharedInstance();
    EXPECT_EQ(shared, LumoLocalizedString::sharedInstance());
    // The R accessors take no table argument and read the shared one, so this load has to come
    // before them.
    shared->loadXml("strings/strings.xml", "ko");
    ASSERT_NE(R::btn_ok(), nullptr);
    EXPECT_STREQ(R::btn_ok(), "\xED\x99\x95\xEC\x9D\xB8");
    ASSERT_NE(R::alert_title_info(), nullptr);
    EXPECT_STREQ(R::alert_title_info(), "Info");
    EXPECT_EQ(R::photo_saved_failed_msg(), nullptr); // not in these files
    // createFromXml tables are independent of the shared one.
    const auto other = LumoLocalizedString::createFromXml("strings/strings.xml", "en");
    // Had the English table written into the shared one, this would read "Okay".
    EXPECT_STREQ(R::btn_ok(), "\xED\x99\x95\xEC\x9D\xB8");
}

} // namespace
