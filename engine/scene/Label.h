// Label: a sprite showing text drawn with FreeType.
//
// The text (UTF-8, "\n" breaks lines) is drawn in a font given by file path or by name (see
// detail/TextRasterizer.h: unknown names fall back to DejaVu Sans, names containing "bold" to
// DejaVu Sans Bold) at a size in points. Without dimensions the label is exactly as large as
// its lines; with a width the text wraps at word boundaries inside it, and with a height the
// lines are placed by the vertical alignment (text taller than the box is cut). Each line is
// placed by the horizontal alignment.
//
// The text becomes a texture of white glyphs with premultiplied alpha, so setColor() and
// setOpacity() tint it like any sprite. The texture is made again whenever the text, font,
// size, dimensions or an alignment changes (only when the value really changes). Empty text
// has no texture and draws nothing; its content size is its dimensions. Render thread only.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/scene/TextAlignment.h"

#include <string>

namespace engine {

class Label : public Sprite {
public:
    static constexpr const char* defaultFontName = "DejaVuSans";

    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment = TextVAlignment::Top);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::zero(),
                        TextHAlignment hAlignment = TextHAlignment::Left,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    // The font file in use ("" when none could be found).
    const std::string& getFontPath() const { return m_fontPath; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    // Lines of the current text after wrapping.
    int getLineCount() const { return m_lineCount; }

protected:
    Label() = default;

private:
    // Draws the text into a new texture and shows it; false (logged) when that fails.
    bool updateTexture();

    std::string m_text;
    std::string m_fontName = defaultFontName;
    std::string m_fontPath;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    int m_lineCount = 0;
};

} // namespace engine
