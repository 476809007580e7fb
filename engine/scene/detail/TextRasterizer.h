// Text to pixels with FreeType, for labels: font lookup, UTF-8 decoding, line breaking, word
// wrap, alignment and glyph rasterisation into an 8-bit coverage bitmap. Faces are loaded once
// per font file and kept for the life of the process. Render thread only (the faces are
// shared without locking).
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/TextAlignment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

struct TextDesc {
    std::string text;     // UTF-8; "\n" breaks lines; invalid bytes show as U+FFFD
    std::string fontPath; // a file, as resolveFontPath() gives it
    float fontSize = 12;  // pixels per em
    Size dimensions;      // 0 width: no wrapping and the box is as wide as the longest line;
                          // 0 height: as high as the lines
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

struct RasterizedText {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width × height, rows top to bottom
    int lineCount = 0;
};

// The font file for a name: an existing file (absolute, or found through the file search
// order), else a font of the system's DejaVu family ("DejaVuSans-Bold" or any name containing
// "bold" gives the bold face), else the regular DejaVu Sans. "" when no font is installed.
std::string resolveFontPath(const std::string& fontName);

// False (logged) when the font cannot be loaded or the result would be too large. Empty text
// gives true with a box of the given dimensions (0 × 0 without them) and no ink.
bool rasterizeText(const TextDesc& desc, RasterizedText& out);

// Code points of UTF-8 text; malformed sequences become U+FFFD.
std::u32string decodeUtf8(const std::string& text);

} // namespace engine::detail
