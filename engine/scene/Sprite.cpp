/*
 * Turns a texture, a rectangle in it and an optional trimmed frame into one quad in node space.
 * The init variants that take a picture lead to initWithTexture(), with files and frame names
 * first resolved through their caches. Setters for the rect, the flips and a non-null texture end
 * in updateQuad(), which rebuilds m_quad from the members, so a member must be assigned before the
 * call that refreshes the quad. draw() then puts the current colour on a copy of that quad and
 * submits it.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/base/Create.h"

#include <utility>

namespace engine {


Sprite* Sprite::create() {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithFile(file, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = new Sprite();
    return finishCreate(sprite, sprite->initWithSpriteFrameName(name));
}

bool Sprite::init() {
    if (!NodeRGBA::init())
        return false;
    setShaderProgram(ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColor));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_texture = nullptr;
    // With no texture set, this zeroes the rect and content size; setTexture() later relies on
    // that zero size to recognise an empty sprite.
    setTextureRect(Rect::zero());
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    ENGINE_FAIL_IF(!texture, false, "sprite: cannot load image '%s'", file.c_str());
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    ENGINE_FAIL_IF(!texture, false, "sprite: cannot load image '%s'", file.c_str());
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    ENGINE_FAIL_IF(!texture, false, "sprite: no texture (did the image load?)");
    return initWithTexture(texture, Rect(Vec2::zero(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    ENGINE_FAIL_IF(!texture, false, "sprite: no texture (did the image load?)");
    if (!init())
        return false;
    // The order matters: on the sprite init() has just emptied, setTexture() selects the whole
    // texture, and the next call replaces that with the requested rect.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    ENGINE_FAIL_IF(!frame, false, "sprite: no sprite frame");
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    // The step above sized the content box to the trimmed rect; this one applies the frame's
    // offset and original size.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(name);
    ENGINE_FAIL_IF(!frame, false, "sprite: no sprite frame named '%s'", name.c_str());
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Read before the assignment below, since afterwards the sprite no longer looks empty.
    const bool wasEmpty = !m_texture;
    m_texture = texture;
    if (!texture)
        return;
    const bool premultiplied = texture->hasPremultipliedAlpha();
    m_blendFunc =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    setOpacityModifyRGB(premultiplied);
    // An empty sprite that was already given a rect keeps it. Otherwise the coordinates still need
    // a refresh, because they are fractions of the texture's size and the new texture may have
    // another one.
    if (wasEmpty && m_rect.size == Size::zero())
        setTextureRect(Rect(Vec2::zero(), texture->getContentSize()));
    else
        updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    ENGINE_FAIL_IF(!frame, , "sprite: setDisplayFrame without a frame");
    // Stored first because both calls below can reach updateQuad(), which reads the offset.
    m_unflippedOffsetPositionFromCenter = frame->getOffset();
    if (frame->getTexture() != m_texture.get())
        setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!m_texture)
        return nullptr;
    return SpriteFrame::createWithTexture(m_texture.get(), m_rect, m_rectRotated,
                                          m_unflippedOffsetPositionFromCenter, getContentSize());
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip)
        return;
    m_flipX = flip;
    updateQuad();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip)
        return;
    m_flipY = flip;
    updateQuad();
}

void Sprite::updateQuad() {
    // Where the (possibly trimmed) picture sits inside the content box; flips mirror the
    // frame offset so the picture stays in place relative to the untrimmed picture.
    Vec2 offset = m_unflippedOffsetPositionFromCenter;
    if (m_flipX)
        offset.x = -offset.x;
    if (m_flipY)
        offset.y = -offset.y;
    const Size& content = getContentSize();
    // The offset is measured between the centres of the content box and the rect. Content 100 x
    // 80, rect 60 x 40 and offset (10, -5) give the corner (30, 15), leaving margins of 30 on the
    // left and 10 on the right. With a horizontal flip x becomes -10 + 20 = 10, so the two margins
    // trade places.
    m_offsetPosition = Vec2(offset.x + (content.width - m_rect.size.width) * 0.5f,
                            offset.y + (content.height - m_rect.size.height) * 0.5f);

    const float x1 = m_offsetPosition.x;
    const float y1 = m_offsetPosition.y;
    const float x2 = x1 + m_rect.size.width;
    const float y2 = y1 + m_rect.size.height;
    m_quad.bl.x = x1;
    m_quad.bl.y = y1;
    m_quad.br.x = x2;
    m_quad.br.y = y1;
    m_quad.tl.x = x1;
    m_quad.tl.y = y2;
    m_quad.tr.x = x2;
    m_quad.tr.y = y2;

    // The corner positions above are valid without a texture; the coordinates below divide by its
    // size, so a zero dimension must stop here.
    if (!m_texture || m_texture->pixelsWide() == 0 || m_texture->pixelsHigh() == 0)
        return;
    // Texture coordinates: v = 0 is the top row of the texture, like the rect's origin.
    const float scale = m_texture->contentScale();
    const float wide = static_cast<float>(m_texture->pixelsWide());
    const float high = static_cast<float>(m_texture->pixelsHigh());
    // The rect is in points and the divisors are pixels. At scale 2, a rect at x 10 with width 30
    // starts at pixel 20 and ends at 80, so in a 256 pixel wide texture u runs from 0.078 to
    // 0.3125.
    const Rect px(m_rect.origin * scale, m_rect.size * scale);
    if (m_rectRotated) {
        // Stored a quarter turn clockwise: the picture's width runs down the texture.
        float left = px.origin.x / wide;
        // The rect keeps the picture's unrotated size, so width and height trade roles here: a 30
        // x 40 picture covers 40 across and 30 down in the texture.
        float right = (px.origin.x + px.size.height) / wide;
        float top = px.origin.y / high;
        float bottom = (px.origin.y + px.size.width) / high;
        // The picture's horizontal axis lies along v here, so a horizontal flip swaps top and
        // bottom, and a vertical one swaps left and right.
        if (m_flipX)
            std::swap(top, bottom);
        if (m_flipY)
            std::swap(left, right);
        m_quad.bl.u = left;
        m_quad.bl.v = top;
        m_quad.br.u = left;
        m_quad.br.v = bottom;
        m_quad.tl.u = right;
        m_quad.tl.v = top;
        m_quad.tr.u = right;
        m_quad.tr.v = bottom;
    } else {
        float left = px.origin.x / wide;
        float right = (px.origin.x + px.size.width) / wide;
        float top = px.origin.y / high;
        float bottom = (px.origin.y + px.size.height) / high;
        if (m_flipX)
            std::swap(left, right);
        if (m_flipY)
            std::swap(top, bottom);
        // Vertex y runs up while v runs down, so the bottom corners take the larger v unless the
        // picture is flipped vertically.
        m_quad.bl.u = left;
        m_quad.bl.v = bottom;
        m_quad.br.u = right;
        m_quad.br.v = bottom;
        m_quad.tl.u = left;
        m_quad.tl.v = top;
        m_quad.tr.u = right;
        m_quad.tr.v = top;
    }
}

Quad Sprite::currentQuad() const {
    // Colour goes on a copy, so a change of tint or opacity shows up at the next draw without
    // rebuilding m_quad.
    Quad quad = m_quad;
    const Color4B color = vertexColor();
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    return quad;
}

void Sprite::draw() {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return;
    const Quad quad = currentQuad();
    Renderer::getInstance().drawQuads(m_texture.get(), getShaderProgram(), m_blendFunc, &quad, 1);
}

} // namespace engine
