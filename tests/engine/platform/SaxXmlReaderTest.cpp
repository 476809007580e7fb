/*
 * Checks the event-based XML reader: a document goes in through parseString or parseFile, and
 * start, text and end events reach a delegate. RecordingDelegate turns them into strings, so a
 * whole parse can be compared with a list. For malformed input the tests look at lastError() and
 * at the logged line. The last test points the shared FileUtils at a temporary directory and
 * clears those settings at the end.
 */
#include "engine/platform/SaxXmlReader.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/TempDirectory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::SaxAttributes;
using engine::SaxXmlReader;

// Records every event as one readable line.
class RecordingDelegate : public engine::SaxDelegate {
public:
    // Values are written without added quotes, so the quotes around ko in the expected lang
    // attribute are the decoded &quot; themselves.
    void startElement(const std::string& name, const SaxAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes)
            line += " " + key + "=" + value;
        events.push_back(line + ">");
    }
    void characters(const std::string& text) override { events.push_back("text:" + text); }
    void endElement(const std::string& name) override { events.push_back("</" + name + ">"); }

    std::vector<std::string> events;
};

TEST(SaxXmlReader, DecodesEntitiesAndKeepsUtf8) {
    RecordingDelegate delegate;
    SaxXmlReader reader(delegate);
    // &#xAC00; is 가 and &#48; is the digit 0; named and numeric references must join the plain
    // text around them in one event. <empty/> has to give both a start and an end.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE resources [<!ENTITY app \"Playroom\">]>"
        "<resources><string name=\"a&amp;b\" lang=\"&quot;ko&quot;\">Tom &amp; Jerry &lt;3"
        " &#xAC00;&#48;</string><string name=\"ko\">안녕, &app;!</string><empty/></resources>";
    ASSERT_TRUE(reader.parseString(document));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{
                                   "<resources>",
                                   "<string name=a&b lang=\"ko\">",
                                   "text:Tom & Jerry <3 가0",
                                   "</string>",
                                   "<string name=ko>",
                                   "text:안녕, Playroom!",
                                   "</string>",
                                   "<empty>",
                                   "</empty>",
                                   "</resources>",
                               }));
    EXPECT_EQ(reader.lastError().message, "");
}

TEST(SaxXmlReader, WithoutCoalescingTextArrivesInPiecesThatJoinUp) {
    RecordingDelegate delegate;
    SaxXmlReader reader(delegate);
    reader.setCoalesceCharacters(false);
    ASSERT_TRUE(reader.parseString("<r>one &amp; two\nthree</r>"));
    std::string joined;
    size_t pieces = 0;
    for (const std::string& event : delegate.events)
        if (event.rfind("text:", 0) == 0) {
            // Drops the five characters of "text:".
            joined += event.substr(5);
            ++pieces;
        }
    EXPECT_EQ(joined, "one & two\nthree");
    // Where the text is cut is up to the parser, so the test asks for more than one piece, not for
    // a fixed number.
    EXPECT_GT(pieces, 1u);
}

TEST(SaxXmlReader, FindsAttributesByName) {
    const SaxAttributes attributes{{"name", "btn_ok"}, {"extra", ""}};
    ASSERT_NE(engine::findSaxAttribute(attributes, "name"), nullptr);
    EXPECT_EQ(*engine::findSaxAttribute(attributes, "name"), "btn_ok");
    // An empty value still gives a pointer; null means the attribute is absent.
    EXPECT_EQ(*engine::findSaxAttribute(attributes, "extra"), "");
    EXPECT_EQ(engine::findSaxAttribute(attributes, "Name"), nullptr);
}

TEST(SaxXmlReader, MalformedDocumentsFailWithTheirPosition) {
    struct Case {
        const char* what;
        const char* document;
        int line;
        int column;
        const char* message;
    };
    // Lines and columns count from 1. In the first case the column is that of the name in "
    // </a>": two spaces, "<", "/", then "a" at 5. The unclosed root is 7 characters long, so its
    // error sits at 8, just past the end.
    const Case cases[] = {
        {"mismatched end tag", "<a>\n  <b>\n  </a>", 3, 5, "mismatched tag"},
        {"unclosed root", "<a><b/>", 1, 8, "no element found"},
        {"undefined entity", "<a>&nope;</a>", 1, 4, "undefined entity"},
        {"empty document", "", 1, 1, "no element found"},
        {"invalid UTF-8", "<a>\xff\xfe</a>", 1, 4, "not well-formed (invalid token)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::LogCapture log;
        RecordingDelegate delegate;
        SaxXmlReader reader(delegate);
        EXPECT_FALSE(reader.parseString(c.document, "test.xml"));
        EXPECT_EQ(reader.lastError().source, "test.xml");
        EXPECT_EQ(reader.lastError().line, c.line);
        EXPECT_EQ(reader.lastError().column, c.column);
        EXPECT_EQ(reader.lastError().message, c.message);
        // Comparing the whole list also checks that one failure logs one line; the capture is made
        // anew for each case.
        EXPECT_EQ(log.texts("engine"),
                  std::vector<std::string>{"XML error in test.xml at line " +
                                           std::to_string(c.line) + ", column " +
                                           std::to_string(c.column) + ": " + c.message});
    }
}

TEST(SaxXmlReader, ReadsFilesThroughTheResourceSearchOrder) {
    platform_test::TempDirectory temp;
    temp.write("strings/strings.xml", "<r><s>base</s></r>");
    temp.write("res-ko/strings/strings.xml", "<r><s>한국어</s></r>");
    temp.write("strings/broken.xml", "<r>\n<s></r>");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(temp.path());
    files.setSearchResolutions({{"res-ko", 1.0f}});

    RecordingDelegate delegate;
    SaxXmlReader reader(delegate);
    EXPECT_TRUE(reader.parseFile("strings/strings.xml"));
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"<r>", "<s>", "text:한국어", "</s>", "</r>"}));
    testing_support::LogCapture log;
    EXPECT_FALSE(reader.parseFile("strings/missing.xml"));
    // This file was written only under the root, so the search falls back from res-ko. In
    // "<s></r>" the name r is the sixth character, hence column 6.
    EXPECT_FALSE(reader.parseFile("strings/broken.xml"));
    EXPECT_TRUE(
        log.contains("XML error in strings/broken.xml at line 2, column 6: mismatched tag"));

    // FileUtils is shared, and the temporary directory disappears when temp is destroyed, so later
    // tests must not inherit these settings.
    files.setResourceRoot("");
    files.setSearchResolutions({});
}

} // namespace
