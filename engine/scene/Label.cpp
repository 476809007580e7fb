/*
 * Turns text into a sprite texture. Initialisation and each setter store their values in the
 * members, and updateTexture() builds a complete description from those, rasterizes it, expands
 * the coverage to RGBA and hands the result to the sprite. Every real change therefore costs a
 * full rasterization and upload, and several setters in a row repeat it each time. Only
 * initWithString() passes the success result on; the setters ignore it.
 */
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/base/Create.h"
#include "engine/scene/detail/TextRasterizer.h"

namespace engine {

Label* Label::create() {
    Label* label = new Label();
    return finishCreate(label, label->init());
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    Label* label = new Label();
    return finishCreate(label, label->initWithString(text, fontName, fontSize));
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = new Label();
    return finishCreate(
        label, label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

bool Label::init() {
    return initWithString("", defaultFontName, 12);
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    if (!Sprite::init())
        return false;
    m_text = text;
    m_fontName = fontName;
    // Resolved once per font name and kept, so later text or size changes do not search for the
    // font again.
    m_fontPath = detail::resolveFontPath(fontName);
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    return updateTexture();
}

void Label::setString(const std::string& text) {
    // Setting the same text every frame, as a score display might, costs only this comparison.
    if (text == m_text)
        return;
    m_text = text;
    updateTexture();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == m_fontName)
        return;
    m_fontName = fontName;
    // The path has to follow the name before updateTexture(), which reads only m_fontPath.
    m_fontPath = detail::resolveFontPath(fontName);
    updateTexture();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    updateTexture();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions)
        return;
    m_dimensions = dimensions;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment)
        return;
    m_vAlignment = alignment;
    updateTexture();
}

bool Label::updateTexture() {
    detail::TextDesc desc;
    desc.text = m_text;
    desc.fontPath = m_fontPath;
    desc.fontSize = m_fontSize;
    desc.dimensions = m_dimensions;
    desc.hAlignment = m_hAlignment;
    desc.vAlignment = m_vAlignment;
    detail::RasterizedText raster;
    const bool ok = detail::rasterizeText(desc, raster);
    // Stored before the early return, so the line count is updated even when there is no texture
    // to show.
    m_lineCount = raster.lineCount;
    if (!ok || raster.width == 0 || raster.height == 0) {
        // Nothing to show: no texture, the box keeps the dimensions.
        m_texture = nullptr;
        // If rasterizing succeeded with no area, the box takes the raster's size, where one side
        // may still be above zero; if it failed, the requested dimensions are used.
        setTextureRect(Rect(Vec2::zero(), ok ? Size(static_cast<float>(raster.width),
                                                    static_cast<float>(raster.height))
                                             : m_dimensions));
        return ok;
    }
    // White glyphs with premultiplied alpha: every channel is the coverage.
    std::vector<uint8_t> rgba(raster.coverage.size() * 4);
    for (size_t i = 0; i < raster.coverage.size(); ++i) {
        // A coverage of 128 becomes (128, 128, 128, 128), which is white at about half opacity
        // once premultiplied.
        const uint8_t a = raster.coverage[i];
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = a;
    }
    RefPtr<Texture2D> texture = makeRef<Texture2D>();
    ENGINE_FAIL_IF(!texture->initWithRgbaPixels(rgba.data(), raster.width, raster.height, true),
                   false, "label: cannot upload the text's texture (is a GL context current?)");
    // Glyph textures are always premultiplied, so the blend the sprite starts with suits
    // them; one chosen by the caller survives text changes.
    const BlendFunc blend = getBlendFunc();
    // The blend is read before setTexture() and put back after it, so it does not depend on what
    // setTexture() does to it.
    setTexture(texture.get());
    setBlendFunc(blend);
    // Spans the whole new raster, since the previous rectangle was measured for other text or
    // settings.
    setTextureRect(Rect(0, 0, static_cast<float>(raster.width), static_cast<float>(raster.height)));
    return true;
}

} // namespace engine
