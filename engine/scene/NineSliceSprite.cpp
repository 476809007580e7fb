/*
 * Draws one picture as a grid of up to nine quads, so that it can take any content size without
 * stretching its corner cells. The factories all end in initWithSpriteFrame, which sets the frame
 * first because the insets are derived from the picture's size and clamped to it. From then on the
 * frame, the insets and the content size are separate state, and buildQuads combines them anew for
 * each draw instead of caching geometry. A change to one of them therefore shows on the next draw
 * without a further call.
 */
#include "engine/scene/NineSliceSprite.h"

#include "engine/base/Log.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/base/Create.h"

#include <algorithm>

namespace engine {

// A null frame needs no check here: it is passed on to setSpriteFrame, which refuses it and makes
// the init fail.
NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrame::create(file), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    NineSliceSprite* sprite = new NineSliceSprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame, capInsets));
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name,
                                                            const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name),
                                 capInsets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!NodeRGBA::init())
        return false;
    setShaderProgram(ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColor));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Must come before setCapInsets: without a frame getOriginalSize() is zero, and each inset
    // would be clamped to 0.
    if (!setSpriteFrame(frame))
        return false;
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

// Both checks run before m_frame is written, so a refused frame leaves the present picture and
// blend function in place.
bool NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    ENGINE_FAIL_IF(!frame || !frame->getTexture(), false,
                   "nine-slice sprite: no sprite frame (did the image load?)");
    ENGINE_FAIL_IF(frame->isRotated(), false,
                   "nine-slice sprite: frames stored rotated in an atlas are not supported");
    m_frame = frame;
    const bool premultiplied = frame->getTexture()->hasPremultipliedAlpha();
    // The blend function follows the texture and replaces one given to setBlendFunc earlier, so a
    // custom one has to be set after the frame.
    m_blendFunc =
        premultiplied ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    setOpacityModifyRGB(premultiplied);
    return true;
}

Size NineSliceSprite::getOriginalSize() const {
    return m_frame ? m_frame->getRect().size : Size::zero();
}

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    const Size original = getOriginalSize();
    if (capInsets == Rect::zero()) {
        const float w = original.width / 3, h = original.height / 3;
        setInsets(w, h, w, h);
        return;
    }
    // Turns the centre cell into distances from the edges. In a 40 × 20 picture, (10, 8, 20, 4)
    // gives left 10, top 8, right 40 - 30 = 10 and bottom 20 - 12 = 8.
    setInsets(capInsets.getMinX(), capInsets.getMinY(), original.width - capInsets.getMaxX(),
              original.height - capInsets.getMaxY());
}

Rect NineSliceSprite::getCapInsets() const {
    const Size original = getOriginalSize();
    return Rect(m_insetLeft, m_insetTop, original.width - m_insetLeft - m_insetRight,
                original.height - m_insetTop - m_insetBottom);
}

void NineSliceSprite::setInsets(float left, float top, float right, float bottom) {
    // Insets outside the picture make no sense: clamp each to [0, picture size].
    const Size original = getOriginalSize();
    m_insetLeft = std::clamp(left, 0.0f, original.width);
    // Left is settled first and right gets at most what remains: in a picture 30 wide, 20 and 20
    // become 20 and 10.
    m_insetRight = std::clamp(right, 0.0f, original.width - m_insetLeft);
    m_insetTop = std::clamp(top, 0.0f, original.height);
    m_insetBottom = std::clamp(bottom, 0.0f, original.height - m_insetTop);
}

std::vector<Quad> NineSliceSprite::buildQuads() const {
    std::vector<Quad> quads;
    if (!m_frame)
        return quads;
    Texture2D* texture = m_frame->getTexture();
    if (!texture || texture->pixelsWide() == 0 || texture->pixelsHigh() == 0)
        return quads;
    const Rect& r = m_frame->getRect();
    const Size& size = getContentSize();

    // Corners shrink together when the content cannot hold both insets.
    float left = m_insetLeft, right = m_insetRight, bottom = m_insetBottom, top = m_insetTop;
    // With insets 20 and 40 in a content width of 30, k is 0.5 and the corners become 10 and 20
    // wide, which leaves the centre column empty. The sum is tested against 0 to keep the division
    // valid.
    if (left + right > size.width && left + right > 0) {
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        const float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Node-space grid lines (y up) and the matching texture lines in points (y down).
    const float xs[4] = {0, left, size.width - right, size.width};
    const float ys[4] = {0, bottom, size.height - top, size.height};
    // The texture lines use the unshrunk insets, so a shrunk corner still shows its whole piece of
    // the picture, squeezed and not cropped.
    const float txs[4] = {r.getMinX(), r.getMinX() + m_insetLeft, r.getMaxX() - m_insetRight,
                          r.getMaxX()};
    // Runs from the largest y to the smallest, so that index 0 means the bottom edge here as it
    // does in ys.
    const float tys[4] = {r.getMaxY(), r.getMaxY() - m_insetBottom, r.getMinY() + m_insetTop,
                          r.getMinY()};
    // Takes points to pixels and then to the 0..1 range: at content scale 2 and 256 pixels, 64
    // points give 64 * 2 / 256 = 0.5.
    const float su = texture->contentScale() / static_cast<float>(texture->pixelsWide());
    const float sv = texture->contentScale() / static_cast<float>(texture->pixelsHigh());
    const Color4B color = vertexColor();

    auto vertex = [&](int i, int j) {
        Vertex v;
        v.x = xs[i];
        v.y = ys[j];
        v.u = txs[i] * su;
        v.v = tys[j] * sv;
        v.color = color;
        return v;
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                continue;
            // Corner order is bottom-left, bottom-right, top-left, top-right.
            quads.push_back(
                {vertex(i, j), vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1)});
        }
    }
    return quads;
}

void NineSliceSprite::draw() {
    const std::vector<Quad> quads = buildQuads();
    // buildQuads returns nothing when there is no frame, so past this check m_frame can be
    // dereferenced.
    if (quads.empty())
        return;
    Renderer::getInstance().drawQuads(m_frame->getTexture(), getShaderProgram(), m_blendFunc,
                                      quads.data(), quads.size());
}

} // namespace engine
