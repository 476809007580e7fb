// strutil and strutil::Tokenizer: splitting as the command language needs it, trimming with
// the "C" locale's white space, case, affixes, replacement, numbers and the bounded format.
#include "framework/StringUtil.h"
#include "framework/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// Feeds fixed inputs to the text helpers and compares whole results. Splitting and replacement are
// tables: a row becomes a test of its own, so a new case needs one more row and no new code. The
// Tokenizer tests go step by step instead, because the object keeps a position and a last token
// between calls, and an expectation holds just at that point in the sequence. Nothing is shared
// between tests, so their order does not matter.
struct SplitCase {
    const char* text;
    const char* delimiters;
    Tokens expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Empty tokens are dropped, so delimiters at the ends or in a row add nothing: ";;a;;" gives one
// token, and "," gives an empty list instead of two empty strings.
TEST_P(SplitTest, GivesTheNonEmptyTokensInOrder) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(strutil::split(c.text, c.delimiters), c.expected)
        << "text \"" << c.text << "\" at \"" << c.delimiters << "\"";
}

// The delimiter text is a set of single characters. "a<>b" ends a token at '<', and the empty
// piece before '>' is dropped. An empty set never splits, so "abc" comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(SplitCase{"x;y;", ";", {"x", "y"}},
                      SplitCase{"a b", " ,", {"a", "b"}}, // every character is a delimiter
                      SplitCase{"a,,b", ",", {"a", "b"}}, SplitCase{",", ",", {}},
                      SplitCase{"", ",", {}}, SplitCase{";;a;;", ";", {"a"}},
                      SplitCase{"a, b", ",", {"a", " b"}}, // no trimming here
                      SplitCase{"one", ",", {"one"}},
                      SplitCase{"a<>b", "<>", {"a", "b"}}, // never a two-character separator
                      SplitCase{"abc", "", {"abc"}}));

TEST(TokenizerTest, DefaultDelimitersAreSpaceTabLineFeedCarriageReturn) {
    // The spaces at both ends must not yield tokens of their own, or the loop would collect empty
    // strings.
    strutil::Tokenizer tokenizer(" a\tb\nc\rd\ve ");
    Tokens tokens;
    while (tokenizer.nextToken())
        tokens.push_back(tokenizer.getToken());
    // Vertical tab is white space for trim, but not a default delimiter.
    EXPECT_EQ(tokens, (Tokens{"a", "b", "c", "d\ve"}));
}

TEST(TokenizerTest, PerCallDelimitersResetAndExhaustion) {
    strutil::Tokenizer tokenizer("key=value;next=2", ";");
    // A set passed to the call decides where this token ends: "key" stops before '=', which is
    // left unread.
    ASSERT_TRUE(tokenizer.nextToken("="));
    EXPECT_EQ(tokenizer.getToken(), "key");
    // '=' is now an ordinary character, so it opens the next token.
    ASSERT_TRUE(tokenizer.nextToken(";"));
    EXPECT_EQ(tokenizer.getToken(), "=value"); // resumes at the delimiter that ended "key"
    ASSERT_TRUE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "next=2");
    // The failed call leaves getToken() unchanged, so the return value is the sole sign of the
    // end.
    EXPECT_FALSE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "next=2"); // the last token found stays
    EXPECT_FALSE(tokenizer.nextToken());

    // reset() moves the position back to the start. With ';' as delimiter the first token is now
    // the whole "key=value".
    tokenizer.reset();
    ASSERT_TRUE(tokenizer.nextToken());
    EXPECT_EQ(tokenizer.getToken(), "key=value");
}

TEST(StringUtilTest, TrimRemovesTheSixAsciiWhiteSpacesOnly) {
    const std::string spaces = " \t\n\v\f\r";
    EXPECT_EQ(strutil::trim(spaces + "a b" + spaces), "a b");
    EXPECT_EQ(strutil::trimLeft(spaces + "a "), "a ");
    EXPECT_EQ(strutil::trimRight(" a" + spaces), " a");
    EXPECT_EQ(strutil::trim(spaces), "");
    EXPECT_EQ(strutil::trim(""), "");
    // A non-breaking space (UTF-8 C2 A0) and other bytes above 127 are not white space.
    EXPECT_EQ(strutil::trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
}

// Mapping the bytes above 127 one by one would damage multi-byte characters, so just the 'T'
// between C3 89 and C3 A9 changes.
TEST(StringUtilTest, CaseMappingTouchesAsciiLettersOnly) {
    // The bytes of UTF-8 "ÉTé" stay as they are; only the ASCII letters change.
    EXPECT_EQ(strutil::toLower("OnClick \xC3\x89T\xC3\xA9"), "onclick \xC3\x89t\xC3\xA9");
    EXPECT_EQ(strutil::toUpper("onClick-9 \xC3\xA9"), "ONCLICK-9 \xC3\xA9");

    EXPECT_TRUE(strutil::equalsIgnoreCase("onClick", "ONCLICK"));
    // A common beginning is not enough; the lengths must match too.
    EXPECT_FALSE(strutil::equalsIgnoreCase("onClick", "onClic"));
    EXPECT_FALSE(strutil::equalsIgnoreCase("a", "b"));
    EXPECT_TRUE(strutil::equalsIgnoreCase("", ""));
}

TEST(StringUtilTest, Affixes) {
    EXPECT_TRUE(strutil::startsWith("@pop()", "@"));
    EXPECT_TRUE(strutil::startsWith("abc", ""));
    // An affix longer than the text gives false.
    EXPECT_FALSE(strutil::startsWith("ab", "abc"));
    EXPECT_FALSE(strutil::startsWith("xabc", "abc"));
    EXPECT_TRUE(strutil::endsWith("a.wav", ".wav"));
    EXPECT_TRUE(strutil::endsWith("abc", ""));
    EXPECT_FALSE(strutil::endsWith("av", ".wav")); // longer suffix
    EXPECT_FALSE(strutil::endsWith("a.wav ", ".wav"));
}

struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

// The search goes on behind the inserted text. With "a" to "aa", "aaa" ends at six letters, where
// a rescan would never finish; "aaaa" with "aa" to "a" stops at "aa".
TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutRescanningInsertedText) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(strutil::replaceAll(c.text, c.from, c.to), c.expected);
}

// An empty search text changes nothing. In the last row the text is two backslashes and an n: the
// match starts at the second backslash, so the first stays in front of the line feed.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         ::testing::Values(ReplaceCase{"aaa", "a", "aa", "aaaaaa"},
                                           ReplaceCase{"aaaa", "aa", "a", "aa"},
                                           ReplaceCase{"abc", "", "x", "abc"},
                                           ReplaceCase{"a-b-c", "-", "", "abc"},
                                           ReplaceCase{"xyz", "q", "r", "xyz"},
                                           ReplaceCase{"\\\\n", "\\n", "\n", "\\\n"}));

TEST(StringUtilTest, RepeatAndToString) {
    EXPECT_EQ(strutil::repeat("ab", 3), "ababab");
    EXPECT_EQ(strutil::repeat("ab", 0), "");
    // A negative count behaves like zero.
    EXPECT_EQ(strutil::repeat("ab", -2), "");
    EXPECT_EQ(strutil::repeat('x', 4), "xxxx");
    EXPECT_EQ(strutil::repeat('x', -1), "");
    EXPECT_EQ(strutil::toString(true), "true");
    EXPECT_EQ(strutil::toString(false), "false");
}

// White space and a sign may come before the digits, and reading stops at the first character that
// does not fit. Without a leading number the result is 0, which a caller cannot tell from a real
// "0".
TEST(StringUtilTest, ParseStringReadsTheLeadingNumber) {
    EXPECT_EQ(strutil::parseString<int>(" 12abc"), 12);
    EXPECT_EQ(strutil::parseString<int>("abc"), 0);
    EXPECT_EQ(strutil::parseString<int>(""), 0);
    EXPECT_EQ(strutil::parseString<int>("-7"), -7);
    EXPECT_EQ(strutil::parseString<int>("\n+3 4"), 3);
    EXPECT_FLOAT_EQ(strutil::parseString<float>(" 0.5x"), 0.5f);
    EXPECT_FLOAT_EQ(strutil::parseString<float>("1e2"), 100.0f);
    EXPECT_EQ(strutil::parseString<float>("x1"), 0.0f);
}

TEST(StringUtilTest, FormatCutsLongResultsAt1023Characters) {
    EXPECT_EQ(strutil::format("@playmovie(%d,%d);", 3, 12), "@playmovie(3,12);");
    EXPECT_EQ(strutil::format("%s-%s%s", "strings/strings", "ko", ".xml"),
              "strings/strings-ko.xml");
    // Exactly 1023 characters still pass uncut.
    const std::string fits(1023, 'a');
    EXPECT_EQ(strutil::format("%s", fits.c_str()), fits);
    const std::string tooLong(5000, 'b');
    // The full result would have 5001 characters; the first 1023 remain, and the '!' is lost with
    // the rest.
    EXPECT_EQ(strutil::format("%s!", tooLong.c_str()), std::string(1023, 'b'));
}

} // namespace
