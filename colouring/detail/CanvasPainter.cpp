#include "colouring/detail/CanvasPainter.h"

#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace colouring_detail {
namespace {

// The scissor test on the given box while it lives; the previous state comes back after.
class ScopedScissor {
public:
    ScopedScissor(const PixelBox& box, bool on) : m_on(on) {
        if (!m_on)
            return;
        engine::Renderer& renderer = engine::Renderer::getInstance();
        renderer.flush();
        m_wasEnabled = renderer.isScissorEnabled();
        renderer.getScissorBox(m_previousBox);
        renderer.setScissorBox(box.x, box.y, box.width, box.height);
        renderer.setScissorEnabled(true);
    }
    ~ScopedScissor() {
        if (!m_on)
            return;
        engine::Renderer& renderer = engine::Renderer::getInstance();
        renderer.flush();
        renderer.setScissorEnabled(m_wasEnabled);
        renderer.setScissorBox(m_previousBox[0], m_previousBox[1], m_previousBox[2],
                               m_previousBox[3]);
    }
    ScopedScissor(const ScopedScissor&) = delete;
    ScopedScissor& operator=(const ScopedScissor&) = delete;

private:
    bool m_on;
    bool m_wasEnabled = false;
    int m_previousBox[4] = {0, 0, 0, 0};
};

engine::Vec2 stampPosition(const StampRow& row, int i) {
    const float t = static_cast<float>(i) / static_cast<float>(row.count);
    return engine::Vec2(row.from.x + (row.to.x - row.from.x) * t,
                        row.from.y + (row.to.y - row.from.y) * t);
}

} // namespace

PixelBox stampBox(const StampRow& row, const engine::Size& stampSize, int width, int height) {
    if (row.count < 1 || stampSize.width <= 0)
        return PixelBox();
    const float scale = row.size / stampSize.width;
    const float halfWidth = stampSize.width * scale * 0.5f;
    const float halfHeight = stampSize.height * scale * 0.5f;
    const engine::Vec2 first = stampPosition(row, 0);
    const engine::Vec2 last = stampPosition(row, row.count - 1);
    // One pixel of margin for the rounding of the stamps' corners by the transform.
    const float left = std::floor(std::min(first.x, last.x) - halfWidth) - 1;
    const float right = std::ceil(std::max(first.x, last.x) + halfWidth) + 1;
    const float bottom = std::floor(std::min(first.y, last.y) - halfHeight) - 1;
    const float top = std::ceil(std::max(first.y, last.y) + halfHeight) + 1;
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

void paintStampRow(engine::RenderTexture* canvas, engine::RenderTexture* scratch,
                   engine::Sprite* stamp, engine::Sprite* fill, const StampRow& row, Clip clip) {
    if (!canvas || !scratch || !stamp || !fill || !stamp->getTexture() || row.count < 1)
        return;
    const PixelBox box = stampBox(row, stamp->getTexture()->getContentSize(), canvas->pixelsWide(),
                                  canvas->pixelsHigh());
    const bool clipped = clip == Clip::SegmentBox;
    if (clipped && box.empty())
        return; // every stamp lies outside the canvas
    const float scale = row.size / stamp->getTexture()->getContentSize().width;

    scratch->begin();
    {
        ScopedScissor scissor(box, clipped);
        engine::Renderer::getInstance().clear(engine::Color4F{0, 0, 0, 0});
        stamp->setScale(scale);
        for (int i = 0; i < row.count; ++i) {
            stamp->setPosition(stampPosition(row, i));
            stamp->visit();
        }
        fill->visit();
    }
    scratch->end();

    canvas->begin();
    {
        ScopedScissor scissor(box, clipped);
        scratch->getSprite()->visit();
    }
    canvas->end();
}

} // namespace colouring_detail
