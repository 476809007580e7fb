// Labels: text drawn with FreeType into a texture of white premultiplied glyphs, tinted by the
// label's colour; sizes that follow the text; wrapping and alignment; UTF-8 and font lookup.
#include "tests/engine/scene/DrawTestUtil.h"

#include "engine/scene/Label.h"
#include "engine/scene/detail/TextRasterizer.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace draw_test;

namespace {

// Draws labels on a small headless surface and judges them by where their ink lands and what
// colour it has, not by comparing whole pictures. A test creates a label, places it, calls visit,
// and then inkOf reads the surface and sums it up as a bounding box. Ink stays on the surface
// between visits, so tests that loop over alignments clear it before each label. The
// TextRasterizerTest cases call the decoding, font lookup and rasterizing functions directly and
// use neither the fixture nor its surface.
class LabelTest : public DrawTest {
protected:
    // The surface has to hold the largest boxes used below, 200 wide and 100 high, or ink could be
    // cut off and still pass the bounds checks.
    int surfaceWidth() const override { return 256; }
    int surfaceHeight() const override { return 128; }

    // The minimums start huge and the maximums at -1, so the first inked pixel replaces them all.
    // With no ink they keep those values and would satisfy bounds checks such as minX >= 70 and
    // maxX <= 130, which is why the alignment tests first assert that pixels is above zero.
    struct Ink {
        int pixels = 0;
        int minX = 1 << 30, maxX = -1;
        int minY = 1 << 30, maxY = -1;
        bool allTinted = true; // every opaque ink pixel has the expected colour
    };
    // The inked pixels of the surface (alpha above a quarter).
    Ink inkOf(Color4B opaqueColor) {
        Ink ink;
        const Image image = readSurfacePixels();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Color4B p = testkit::pixelOf(image, x, y);
                if (p.a <= 64)
                    continue;
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                // Only fully opaque pixels are compared. The glyphs are premultiplied, so a
                // half-covered edge pixel of a red label reads about (128, 0, 0, 128) and would
                // not match the full colour.
                if (p.a == 255 && !testkit::colorsNear(p, opaqueColor, 2))
                    ink.allTinted = false;
            }
        }
        return ink;
    }
};

TEST_F(LabelTest, DrawsItsTextInItsColour) {
    Label* label = Label::create("Hello", "DejaVuSans", 32);
    ASSERT_TRUE(label);
    EXPECT_NE(label->getFontPath().find("DejaVuSans.ttf"), std::string::npos);
    ASSERT_TRUE(label->getTexture());
    EXPECT_TRUE(label->getTexture()->hasPremultipliedAlpha());
    label->setColor({255, 0, 0});
    // With the anchor at the lower-left corner the box starts exactly at the position, so ink must
    // lie between x = 10 and 10 plus the content width.
    label->setAnchorPoint({0, 0});
    label->setPosition(10, 10);
    label->visit();
    const Ink ink = inkOf(kRed);
    EXPECT_GT(ink.pixels, 100);
    EXPECT_TRUE(ink.allTinted);
    EXPECT_GE(ink.minX, 10);
    EXPECT_LE(ink.maxX, 10 + static_cast<int>(label->getContentSize().width));
}

TEST_F(LabelTest, ContentSizeFollowsTheText) {
    Label* label = Label::create("Hi", "DejaVuSans", 20);
    ASSERT_TRUE(label);
    const Size one = label->getContentSize();
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);
    Texture2D* before = label->getTexture();

    label->setString("Hi");
    EXPECT_EQ(label->getTexture(), before); // same text: nothing is made again
    label->setString("Hi there, friends");
    EXPECT_GT(label->getContentSize().width, one.width * 3);
    // The height comes from the font's line, not from the ink: the comma hangs below the baseline,
    // yet the height equals that of "Hi".
    EXPECT_EQ(label->getContentSize().height, one.height);
    EXPECT_NE(label->getTexture(), before);

    label->setString("Hi\nthere");
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getContentSize().height, one.height * 2);

    label->setFontSize(40);
    // Two lines at twice the font size come to about four times the single line's height; asking
    // for more than three leaves room for rounding.
    EXPECT_GT(label->getContentSize().height, one.height * 3);

    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->visit(); // draws nothing, does not fail
    // This is the test's only visit, so any ink found would have come from the empty label.
    EXPECT_EQ(inkOf(kWhite).pixels, 0);
}

TEST_F(LabelTest, WrapsAtWordsInsideAWidthAndKeepsTheBox) {
    Label* label = Label::create("one two three four five six", "DejaVuSans", 16, Size(80, 0),
                                 TextHAlignment::Left);
    ASSERT_TRUE(label);
    EXPECT_GT(label->getLineCount(), 2);
    // The content width is the box that was asked for, not the width of the longest wrapped line.
    EXPECT_EQ(label->getContentSize().width, 80);
    // A word longer than the box is broken rather than overflowing.
    label->setString("abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(label->getLineCount(), 1);
    label->setAnchorPoint({0, 0});
    label->visit();
    EXPECT_LT(inkOf(kWhite).maxX, 80);
}

TEST_F(LabelTest, HorizontalAlignmentPlacesTheLineInTheBox) {
    struct Case {
        TextHAlignment alignment;
        int minX, maxX; // where the ink must lie, in the 200-point-wide box
    };
    // The windows leave slack for glyph widths but do not overlap, so a line placed by the wrong
    // alignment fails. The centre window, 70 to 130, is symmetric about the box's middle at 100.
    const Case cases[] = {{TextHAlignment::Left, 0, 60},
                          {TextHAlignment::Center, 70, 130},
                          {TextHAlignment::Right, 140, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Renderer::getInstance().clear({0, 0, 0, 0});
        Label* label = Label::create("ab", "DejaVuSans", 24, Size(200, 40), c.alignment,
                                     TextVAlignment::Center);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getContentSize(), Size(200, 40));
        label->setAnchorPoint({0, 0});
        label->visit();
        const Ink ink = inkOf(kWhite);
        ASSERT_GT(ink.pixels, 0);
        EXPECT_GE(ink.minX, c.minX);
        EXPECT_LE(ink.maxX, c.maxX);
    }
}

TEST(TextRasterizerTest, DecodesUtf8AndReplacesMalformedSequences) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // A malformed sequence gives one U+FFFD as a whole, not one per byte: the four bytes F4 90 80
    // 80 become a single character. C0 AF would otherwise decode to a plain slash. The literal
    // with \xff is split because a hex escape takes in following hex digits, and b is one.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a\xff"
         "b",
         U"a\uFFFDb"},
        {"\xe2\x82", U"\uFFFD"},         // truncated at the end
        {"\xe2\x82x", U"\uFFFDx"},       // truncated before a plain byte
        {"\xc0\xaf", U"\uFFFD"},         // overlong
        {"\xed\xa0\x80", U"\uFFFD"},     // a surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD"}, // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::decodeUtf8(c.text), c.expected) << c.text;
}

TEST(TextRasterizerTest, FindsFontsByPathOrNameAndFallsBackToDejaVu) {
    // The expectations need the DejaVu fonts installed in this folder.
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    EXPECT_EQ(detail::resolveFontPath(dir + "DejaVuSerif.ttf"), dir + "DejaVuSerif.ttf");
    EXPECT_EQ(detail::resolveFontPath("DejaVuSans-Bold"), dir + "DejaVuSans-Bold.ttf");
    EXPECT_EQ(detail::resolveFontPath("DejaVuSansMono.ttf"), dir + "DejaVuSansMono.ttf");
    // An unknown family keeps its weight: the -Bold ending selects the bold fallback, while plain
    // "Arial" below gets the regular face.
    EXPECT_EQ(detail::resolveFontPath("Helvetica-Bold"), dir + "DejaVuSans-Bold.ttf");
    EXPECT_EQ(detail::resolveFontPath("Arial"), dir + "DejaVuSans.ttf");
    EXPECT_EQ(detail::resolveFontPath(""), dir + "DejaVuSans.ttf");
    EXPECT_EQ(detail::resolveFontPath("/nonexistent/font.ttf"), dir + "DejaVuSans.ttf");
}

TEST(TextRasterizerTest, RefusesSizesOutOfRangeAndFilesThatAreNoFonts) {
    detail::TextDesc desc;
    desc.text = "x";
    // A usable font, so the first refusal can only be due to the size of 0; afterwards the size is
    // made valid and only the file is wrong.
    desc.fontPath = detail::resolveFontPath("");
    detail::RasterizedText out;
    desc.fontSize = 0;
    EXPECT_FALSE(detail::rasterizeText(desc, out));
    desc.fontSize = 12;
    desc.fontPath = "/etc/hostname";
    EXPECT_FALSE(detail::rasterizeText(desc, out));
}

// DejaVu has no Hangul: Korean texts take their letters from the Nanum fonts, so two
// different words do not draw as the same row of replacement boxes.
TEST(TextRasterizerTest, CharactersTheFontLacksComeFromAFallbackFace) {
    auto draw = [](const std::string& text) {
        detail::TextDesc desc;
        desc.text = text;
        desc.fontPath = detail::resolveFontPath("DejaVuSans");
        desc.fontSize = 24;
        detail::RasterizedText out;
        EXPECT_TRUE(detail::rasterizeText(desc, out)) << text;
        return out;
    };
    const detail::RasterizedText ok = draw("확인"), notice = draw("알림");
    // Two replacement characters match the two letters of each word, so a difference in coverage
    // cannot come from the text's length alone.
    const detail::RasterizedText boxes = draw("\xEF\xBF\xBD\xEF\xBF\xBD"); // two U+FFFD
    EXPECT_NE(ok.coverage, notice.coverage);
    EXPECT_NE(ok.coverage, boxes.coverage);
    EXPECT_GT(ok.width, 0);
}

TEST_F(LabelTest, VerticalAlignmentPlacesTheLinesInTheBox) {
    struct Case {
        TextVAlignment alignment;
        int minY, maxY; // where the ink must lie in the 100-point-high box (y up)
    };
    // Rows count upwards from the bottom, so Top has the largest values. The centre window, 35 to
    // 65, is symmetric about the middle of the box at 50.
    const Case cases[] = {{TextVAlignment::Top, 70, 100},
                          {TextVAlignment::Center, 35, 65},
                          {TextVAlignment::Bottom, 0, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Renderer::getInstance().clear({0, 0, 0, 0});
        Label* label = Label::create("Ab", "DejaVuSans", 20, Size(100, 100), TextHAlignment::Left,
                                     c.alignment);
        ASSERT_TRUE(label);
        label->setAnchorPoint({0, 0});
        label->visit();
        const Ink ink = inkOf(kWhite);
        ASSERT_GT(ink.pixels, 0);
        EXPECT_GE(ink.minY, c.minY);
        EXPECT_LE(ink.maxY, c.maxY);
    }
}

TEST_F(LabelTest, ABlendChosenByTheCallerSurvivesTextChanges) {
    Label* label = Label::create("a", "DejaVuSans", 12);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getBlendFunc(), BlendFunc::alphaPremultiplied());
    label->setBlendFunc(BlendFunc::additive());
    // New text means a new texture, and making it must not put the premultiplied default back over
    // the caller's blend.
    label->setString("b");
    EXPECT_EQ(label->getBlendFunc(), BlendFunc::additive());
}

} // namespace
