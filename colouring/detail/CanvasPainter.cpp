/*
 * Turns rows of evenly spaced stamps into draws on the canvas. paintStampRows borrows the caller's
 * stamp sprite, gives it the coverage-fill program for one begin/end pass, and moves, scales and
 * tints it row by row. For each row, stampBox tells whether it touches the canvas at all, and
 * fillMappingOf tells the renderer where the fill's picture lies. The stamp's own program is put
 * back at the end, while its position, scale and colour stay as the last painted row left them.
 */
#include "colouring/detail/CanvasPainter.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"

#include <algorithm>
#include <cmath>

namespace colouring_detail {
namespace {

engine::Vec2 stampPosition(const StampRow& row, int i) {
    // Dividing by count, not count - 1, leaves out the end point: from 0 to 10 with 5 stamps gives
    // 0, 2, 4, 6 and 8. A following row that starts at 10 then does not stamp that point twice.
    // The count must be at least 1, which stampBox checks first.
    const float t = static_cast<float>(i) / static_cast<float>(row.count);
    return engine::Vec2(row.from.x + (row.to.x - row.from.x) * t,
                        row.from.y + (row.to.y - row.from.y) * t);
}

// The fill's picture where the sprite lies on the canvas (the fill has no parent: its parent
// space is the canvas's).
engine::FillMapping fillMappingOf(const engine::Sprite& fill) {
    // The quad is a copy in the sprite's own space; moving its corners does not move the sprite.
    engine::Quad quad = fill.currentQuad();
    const engine::AffineTransform toCanvas = fill.nodeToParentTransform();
    for (engine::Vertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        const engine::Vec2 p = toCanvas.apply(engine::Vec2(corner->x, corner->y));
        corner->x = p.x;
        corner->y = p.y;
    }
    return engine::FillMapping::forQuad(quad);
}

} // namespace

PixelBox stampBox(const StampRow& row, const engine::Size& stampSize, int width, int height) {
    if (row.count < 1 || stampSize.width <= 0)
        return PixelBox();
    // The height follows the width's scale: a 40 x 60 picture at size 20 is scaled by 0.5 and
    // reaches 10 units sideways and 15 up and down.
    const float scale = row.size / stampSize.width;
    const float halfWidth = stampSize.width * scale * 0.5f;
    const float halfHeight = stampSize.height * scale * 0.5f;
    // The stamps lie on a straight line, so the first and the last bound all those between.
    const engine::Vec2 first = stampPosition(row, 0);
    const engine::Vec2 last = stampPosition(row, row.count - 1);
    // One pixel of margin for the rounding of the stamps' corners by the transform.
    const float left = std::floor(std::min(first.x, last.x) - halfWidth) - 1;
    const float right = std::ceil(std::max(first.x, last.x) + halfWidth) + 1;
    const float bottom = std::floor(std::min(first.y, last.y) - halfHeight) - 1;
    const float top = std::ceil(std::max(first.y, last.y) + halfHeight) + 1;
    // Clamped as floats, before the conversion to int, which is undefined for values out of range.
    // On a canvas 100 wide, a row from 120 to 150 gets both edges at 100, so its width is 0 and
    // the box is empty.
    const float x0 = std::clamp(left, 0.0f, static_cast<float>(width));
    const float x1 = std::clamp(right, 0.0f, static_cast<float>(width));
    const float y0 = std::clamp(bottom, 0.0f, static_cast<float>(height));
    const float y1 = std::clamp(top, 0.0f, static_cast<float>(height));
    PixelBox box;
    box.x = static_cast<int>(x0);
    box.y = static_cast<int>(y0);
    box.width = static_cast<int>(x1) - box.x;
    box.height = static_cast<int>(y1) - box.y;
    return box;
}

void paintStampRows(engine::RenderTexture* canvas, engine::Sprite* stamp,
                    const std::vector<StampRow>& rows) {
    if (!canvas || !stamp || !stamp->getTexture() || rows.empty())
        return;
    engine::ShaderProgram* coverageFill =
        engine::ShaderCache::getInstance().getProgram(engine::ShaderKind::CoverageFill);
    if (!coverageFill)
        return; // logged by the cache
    const engine::Size stampSize = stamp->getTexture()->getContentSize();
    // The reference keeps the stamp's program alive while another one is set in its place.
    const engine::RefPtr<engine::ShaderProgram> stampProgram = stamp->getShaderProgram();
    engine::Renderer& renderer = engine::Renderer::getInstance();

    canvas->begin();
    stamp->setShaderProgram(coverageFill);
    for (const StampRow& row : rows) {
        // The box is also empty for a stamp picture of zero width, which keeps the division for
        // the scale below from dividing by zero.
        if (!row.fill || !row.fill->getTexture() ||
            stampBox(row, stampSize, canvas->pixelsWide(), canvas->pixelsHigh()).empty())
            continue;
        renderer.setCoverageFill(row.fill->getTexture(), fillMappingOf(*row.fill));
        stamp->setColor(row.tint);
        stamp->setScale(row.size / stampSize.width);
        for (int i = 0; i < row.count; ++i) {
            stamp->setPosition(stampPosition(row, i));
            stamp->visit();
        }
    }
    canvas->end();
    renderer.setCoverageFill(nullptr, engine::FillMapping());
    stamp->setShaderProgram(stampProgram.get());
}

} // namespace colouring_detail
