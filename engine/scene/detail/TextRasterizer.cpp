/*
 * Turns a label's text into a bitmap of 8-bit coverage, one byte per pixel. A call decodes the
 * text, splits it at line breaks, wraps the paragraphs by measured width, fixes the size of the
 * box, then renders glyph by glyph at a pen position. Measuring and drawing share one Shaper, so
 * both pick the same glyphs and kerning. FreeType faces are shared by the whole process and carry
 * their pixel size as state, so the size has to be set on a face before anything is measured or
 * drawn with it.
 */
#include "engine/scene/detail/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace engine::detail {

namespace {

// Stands in for malformed UTF-8 in decodeUtf8() and for characters no face covers in
// Shaper::glyph().
constexpr char32_t kReplacement = 0xFFFD;
// Ends with a slash because file names are appended to it directly.
const char* const kFontDirectory = "/usr/share/fonts/truetype/dejavu/";
// Faces asked, in order, for the characters a label's own font lacks: Hangul above all, which
// the DejaVu fonts do not cover (the Korean strings would otherwise show replacement boxes).
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
};

// stat() follows symbolic links, so a link to a font file counts, while a directory or a missing
// path does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The process-wide FreeType library and the faces loaded so far, by file.
class FontStore {
public:
    static FontStore& getInstance() {
        static FontStore* const s_store = new FontStore(); // lives as long as the process
        return *s_store;
    }

    // The store keeps ownership: callers must not free the face, and they share its size and glyph
    // slot with other users of the same path. Failures are not remembered, so a bad path is tried
    // and logged again on the next call.
    FT_Face face(const std::string& path) {
        auto it = m_faces.find(path);
        if (it != m_faces.end())
            return it->second;
        // Initialised on first use; the null pointer left by a failure lets a later call try
        // again.
        if (!m_library && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            logPrint(LogPriority::Error, "engine", "label: FreeType did not initialise");
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0) {
            logPrint(LogPriority::Error, "engine", "label: '%s' is not a font FreeType can read",
                     path.c_str());
            return nullptr;
        }
        m_faces[path] = face;
        return face;
    }

private:
    FT_Library m_library = nullptr;
    std::map<std::string, FT_Face> m_faces;
};

// Measures runs of code points at one size in a label's face, taking each character the face
// lacks from the first fallback face that has it.
class Shaper {
public:
    // Index 0 is FreeType's "missing glyph", which the lookups below use as their test for "not in
    // this face".
    struct Glyph {
        FT_Face face = nullptr;
        FT_UInt index = 0;
    };

    // The face must already be set to `pixelSize`; the number is kept only to size the fallback
    // faces the same way.
    Shaper(FT_Face face, FT_UInt pixelSize)
        : m_face(face), m_pixelSize(pixelSize), m_kerning(FT_HAS_KERNING(face)) {}

    // The face and glyph a character is drawn with; the face's replacement glyph when no face
    // has it.
    Glyph glyph(char32_t codePoint) {
        auto it = m_glyphs.find(codePoint);
        if (it != m_glyphs.end())
            return it->second;
        Glyph found{m_face, FT_Get_Char_Index(m_face, codePoint)};
        if (found.index == 0) {
            for (FT_Face fallback : fallbacks()) {
                if (const FT_UInt index = FT_Get_Char_Index(fallback, codePoint)) {
                    found = {fallback, index};
                    break;
                }
            }
        }
        // Without the second test the replacement character, when missing itself, would just be
        // looked up again. If the label's face lacks it too, index 0 remains and the font's own
        // missing-glyph shape is used.
        if (found.index == 0 && codePoint != kReplacement)
            found = {m_face, FT_Get_Char_Index(m_face, kReplacement)};
        m_glyphs[codePoint] = found;
        return found;
    }

    // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels. A glyph that does not load
    // counts as 0 wide, matching rasterizeText(), which skips it without moving the pen.
    float advance(char32_t codePoint) {
        auto it = m_advances.find(codePoint);
        if (it != m_advances.end())
            return it->second;
        float advance = 0;
        const Glyph g = glyph(codePoint);
        if (FT_Load_Glyph(g.face, g.index, FT_LOAD_DEFAULT) == 0)
            advance = static_cast<float>(g.face->glyph->advance.x) / 64.0f;
        m_advances[codePoint] = advance;
        return advance;
    }

    // Kerning within the label's own face (a pair across faces has none).
    float kerning(char32_t left, char32_t right) {
        // A `left` of 0 marks the start of a line, where there is no pair to kern.
        if (!m_kerning || left == 0)
            return 0;
        const Glyph a = glyph(left), b = glyph(right);
        FT_Vector delta{};
        if (a.face != m_face || b.face != m_face ||
            FT_Get_Kerning(m_face, a.index, b.index, FT_KERNING_DEFAULT, &delta) != 0)
            return 0;
        return static_cast<float>(delta.x) / 64.0f;
    }

    // Must add up the same kerning and advances as the drawing loop in rasterizeText(), or
    // wrapping and alignment drift from what is drawn. Two characters of advance 10 with a kerning
    // of -1 measure 19.
    float width(const std::u32string& line) {
        float pen = 0;
        char32_t previous = 0;
        for (char32_t c : line) {
            pen += kerning(previous, c) + advance(c);
            previous = c;
        }
        return pen;
    }

private:
    // Loaded (and sized) the first time a character is missing from the label's face.
    const std::vector<FT_Face>& fallbacks() {
        if (!m_fallbacksLoaded) {
            // Set before the loop, so fallback fonts that are absent or fail to load are not tried
            // again for every missing character.
            m_fallbacksLoaded = true;
            for (const char* path : kFallbackFonts) {
                // Fallback fonts are optional: testing for the file first keeps FontStore::face()
                // from logging an error when one is not installed.
                if (!isRegularFile(path))
                    continue;
                FT_Face face = FontStore::getInstance().face(path);
                if (face && FT_Set_Pixel_Sizes(face, 0, m_pixelSize) == 0)
                    m_fallbacks.push_back(face);
            }
        }
        return m_fallbacks;
    }

    FT_Face m_face;
    FT_UInt m_pixelSize;
    bool m_kerning;
    bool m_fallbacksLoaded = false;
    std::vector<FT_Face> m_fallbacks;
    // Both caches hold for one face at one pixel size, which is why a Shaper is made for one
    // rasterizeText() call and not kept.
    std::map<char32_t, Glyph> m_glyphs;
    std::map<char32_t, float> m_advances;
};

// Only blank and tab allow a line break; a no-break space or an ideographic space stays part of
// its word.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Greedy word wrap of one paragraph (no line breaks inside) to `maxWidth`; a word wider than
// the box is broken between characters.
void wrapParagraph(const std::u32string& paragraph, float maxWidth, Shaper& shaper,
                   std::vector<std::u32string>& lines) {
    // An empty paragraph measures 0 and leaves here as an empty line, which keeps blank lines in
    // the text. Text that fits keeps its leading and trailing spaces, unlike text that is wrapped
    // below.
    if (maxWidth <= 0 || shaper.width(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::u32string line;
    size_t i = 0;
    // `i` is the first character not yet placed. With characters 10 wide and a limit of 55, "ab
    // cd ef" tries "ab" (20), then "ab  cd" (60, too wide), so "ab" is pushed; "cd ef" (50) then
    // fits as the second line.
    while (i < paragraph.size()) {
        // The next word and the spaces before it.
        size_t wordStart = i;
        while (wordStart < paragraph.size() && isSpace(paragraph[wordStart]))
            ++wordStart;
        size_t wordEnd = wordStart;
        while (wordEnd < paragraph.size() && !isSpace(paragraph[wordEnd]))
            ++wordEnd;
        if (wordStart == wordEnd) // trailing spaces
            break;
        const std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
        const std::u32string candidate =
            line.empty() ? word : line + paragraph.substr(i, wordStart - i) + word;
        // The whole candidate is measured again, not just the added word, so kerning across the
        // joins is counted.
        if (shaper.width(candidate) <= maxWidth) {
            line = candidate;
            i = wordEnd;
            continue;
        }
        // The word is not placed yet: the next pass sees it with an empty line, where it either
        // fits or is split below, so the loop cannot stall.
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
            i = wordStart; // the word starts the next line, without its leading spaces
            continue;
        }
        // A word alone is too wide: take as many characters as fit (at least one).
        size_t take = 1;
        // With characters 10 wide and a limit of 35, "abcdefgh" gives "abc" and "def"; the
        // remaining "gh" fits and can share its line with the next word. Starting from one
        // character guarantees progress even in a box narrower than a glyph.
        while (wordStart + take < wordEnd && shaper.width(word.substr(0, take + 1)) <= maxWidth)
            ++take;
        lines.push_back(word.substr(0, take));
        i = wordStart + take;
    }
    if (!line.empty())
        lines.push_back(line);
}

// Expects one byte per pixel in the bitmap. `left` and `top` may be negative or lie past the box;
// whatever falls outside is clipped here, and callers rely on that.
void drawGlyph(const FT_Bitmap& bitmap, int left, int top, RasterizedText& out) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= out.height)
            continue;
        // The pitch is signed, so the row is widened to a signed type before multiplying; an
        // unsigned product would go wrong for a negative pitch.
        const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= out.width)
                continue;
            uint8_t& dst = out.coverage[static_cast<size_t>(y) * out.width + x];
            // Keeps the stronger value where neighbouring glyphs overlap: 200 over 100 stays 200,
            // whereas a sum could overflow the byte.
            dst = std::max<uint8_t>(dst, src[col]);
        }
    }
}

} // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more. E2 82 AC
// starts with 2, becomes 130, then 130 * 64 + 44 = 0x20AC.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form, such as C0 80 for 0, and is rejected further down.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from F8 up, costs one replacement
            // character and one byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        if (j <= static_cast<size_t>(extra)) { // truncated sequence
            out.push_back(kReplacement);
            // Skips only the bytes that belonged to the sequence, so the one that broke it is
            // decoded afresh: E2 82 41 gives U+FFFD and then "A".
            i += j;
            continue;
        }
        // Well-formed sequences can still encode overlong forms, surrogates or values past
        // U+10FFFF; such a sequence becomes a single replacement character.
        const bool valid = cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i += extra + 1;
    }
    return out;
}

// An absolute path that does not exist is not an error: its base name goes on to the family
// lookup. "fonts/MyBold.ttf", when not found as a file, becomes "MyBold", matches no DejaVu file,
// and ends at the bold face because it contains "bold".
std::string resolveFontPath(const std::string& fontName) {
    if (!fontName.empty()) {
        if (FileUtils::isAbsolutePath(fontName)) {
            if (isRegularFile(fontName))
                return fontName;
        } else {
            const FileLookup found = FileUtils::getInstance().lookup(fontName);
            if (!found.fullPath.empty())
                return found.fullPath;
        }
        // A font name: the DejaVu file of that name, else the family's regular or bold face.
        std::string base = fontName.substr(fontName.find_last_of('/') + 1);
        const size_t dot = base.rfind('.');
        if (dot != std::string::npos)
            base.erase(dot);
        const std::string named = kFontDirectory + base + ".ttf";
        if (isRegularFile(named))
            return named;
        std::string lower = base;
        // The unsigned char parameter matters: std::tolower() is undefined for the negative values
        // a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("bold") != std::string::npos) {
            const std::string bold = std::string(kFontDirectory) + "DejaVuSans-Bold.ttf";
            if (isRegularFile(bold))
                return bold;
        }
    }
    // Reached directly for an empty name. An empty result makes rasterizeText() fail with its "no
    // font" message.
    const std::string regular = std::string(kFontDirectory) + "DejaVuSans.ttf";
    return isRegularFile(regular) ? regular : std::string();
}

bool rasterizeText(const TextDesc& desc, RasterizedText& out) {
    // Cleared first, so a failed call leaves an empty result and not the previous text.
    out = RasterizedText{};
    ENGINE_FAIL_IF(desc.fontPath.empty(), false,
                   "label: no font (is fonts-dejavu-core installed?)");
    // Written as a negated comparison so that NaN is refused as well.
    ENGINE_FAIL_IF(!(desc.fontSize > 0) || desc.fontSize > 1024, false,
                   "label: font size %g is out of range", static_cast<double>(desc.fontSize));
    FT_Face face = FontStore::getInstance().face(desc.fontPath);
    if (!face)
        return false; // logged
    // Rounds to whole pixels, at least one: 12.5 becomes 13 and 0.3 becomes 1.
    const FT_UInt pixelSize =
        std::max<FT_UInt>(static_cast<FT_UInt>(std::lround(desc.fontSize)), 1);
    // Needed on every call, because the shared face may still have the size another label set. It
    // must come before the Shaper measures anything.
    ENGINE_FAIL_IF(FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0, false, "label: '%s' has no size %u",
                   desc.fontPath.c_str(), pixelSize);
    Shaper shaper(face, pixelSize);

    // Paragraphs, then lines.
    const std::u32string text = decodeUtf8(desc.text);
    std::vector<std::u32string> lines;
    // Empty text has no lines at all, while a lone "\n" has two empty ones.
    if (!text.empty()) {
        size_t start = 0;
        while (true) {
            size_t end = text.find(U'\n', start);
            std::u32string paragraph = text.substr(
                start, end == std::u32string::npos ? std::u32string::npos : end - start);
            // Drops the carriage return of a "\r\n" line end, which would otherwise be drawn as a
            // character.
            if (!paragraph.empty() && paragraph.back() == U'\r')
                paragraph.pop_back();
            wrapParagraph(paragraph, desc.dimensions.width, shaper, lines);
            if (end == std::u32string::npos)
                break;
            start = end + 1;
        }
    }

    const FT_Size_Metrics& metrics = face->size->metrics;
    // Metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 705 (just over 11) gives
    // 12. They come from the label's own face, so fallback glyphs do not change the line spacing.
    const int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int lineHeight = static_cast<int>((metrics.height + 63) >> 6);
    std::vector<float> widths;
    float textWidth = 0;
    for (const std::u32string& line : lines) {
        widths.push_back(shaper.width(line));
        textWidth = std::max(textWidth, widths.back());
    }
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    // A given dimension wins over the measured text, even when the text is larger; the excess is
    // clipped while drawing.
    const int width = desc.dimensions.width > 0 ? static_cast<int>(std::ceil(desc.dimensions.width))
                                                : static_cast<int>(std::ceil(textWidth));
    const int height = desc.dimensions.height > 0
                           ? static_cast<int>(std::ceil(desc.dimensions.height))
                           : textHeight;
    // Checked before the coverage buffer is allocated, so an oversized box costs no memory.
    ENGINE_FAIL_IF(width > maxImageDimension || height > maxImageDimension, false,
                   "label: text of %d x %d pixels is too large for one texture", width, height);
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.lineCount = static_cast<int>(lines.size());
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (out.width == 0 || out.height == 0)
        return true;

    // Goes negative when the text is taller than the box. For 60 rows of text in a box of 40,
    // centring gives -10 and cuts both ends, while bottom alignment gives -20 and keeps the last
    // lines.
    int top = 0;
    if (desc.vAlignment == TextVAlignment::Center)
        top = (out.height - textHeight) / 2;
    else if (desc.vAlignment == TextVAlignment::Bottom)
        top = out.height - textHeight;

    for (size_t i = 0; i < lines.size(); ++i) {
        float pen = 0;
        if (desc.hAlignment == TextHAlignment::Center)
            pen = (static_cast<float>(out.width) - widths[i]) * 0.5f;
        else if (desc.hAlignment == TextHAlignment::Right)
            pen = static_cast<float>(out.width) - widths[i];
        // Starts the line on a whole pixel: 25.5 becomes 25, and a line wider than its box can
        // start at a negative position.
        pen = std::floor(pen);
        // Rows count downwards. With a line height of 14 and an ascender of 12, the second line of
        // top-aligned text has its baseline at row 26.
        const int baseline = top + static_cast<int>(i) * lineHeight + ascender;
        char32_t previous = 0;
        for (char32_t c : lines[i]) {
            pen += shaper.kerning(previous, c);
            previous = c;
            const Shaper::Glyph g = shaper.glyph(c);
            if (FT_Load_Glyph(g.face, g.index, FT_LOAD_RENDER) != 0)
                continue;
            // The slot belongs to the face and is overwritten by the next load, so the bitmap and
            // the advance must both be used before the next character.
            const FT_GlyphSlot glyph = g.face->glyph;
            // `bitmap_top` counts upwards from the baseline, hence the subtraction: 9 above a
            // baseline at 26 starts at row 17. The pen keeps its fraction and only the drawn
            // position is rounded, so rounding errors do not add up along the line.
            drawGlyph(glyph->bitmap, static_cast<int>(std::lround(pen)) + glyph->bitmap_left,
                      baseline - glyph->bitmap_top, out);
            pen += static_cast<float>(glyph->advance.x) / 64.0f;
        }
    }
    return true;
}

} // namespace engine::detail
