/*
 * Maps design points to frame pixels. Both setters store their input and call updateScale(), which
 * derives the scales, the final design size and the viewport that the conversions then read, so
 * the setters can come in either order.
 */
#include "engine/scene/GLView.h"

#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    m_frameSize = {width, height};
    // Without a requested design size, one point is one pixel. Once filled in, the size is kept
    // when the frame changes later.
    if (m_requestedDesignSize.width == 0 && m_requestedDesignSize.height == 0)
        m_requestedDesignSize = m_frameSize;
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_requestedDesignSize = {width, height};
    m_policy = policy;
    updateScale();
}

void GLView::updateScale() {
    // Starts again from the request because FixedHeight overwrites the width below.
    m_designSize = m_requestedDesignSize;
    // An empty size would lead to a division by zero here or in viewToDesign().
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_frameSize.width <= 0 ||
        m_frameSize.height <= 0) {
        m_scaleX = m_scaleY = 1;
        m_viewPort = Rect(Vec2::zero(), m_frameSize);
        return;
    }
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    switch (m_policy) {
    case ResolutionPolicy::ExactFit:
        break;
    case ResolutionPolicy::ShowAll:
        m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
        break;
    case ResolutionPolicy::FixedHeight:
        m_scaleX = m_scaleY;
        // A 480x320 design in a 1920x1080 frame has scale 3.375 and width 568 (from 568.9). The
        // viewport is 1917 pixels wide and starts at x = 1.5. ShowAll would keep 480 points, 1620
        // pixels wide from x = 150.
        m_designSize.width = std::trunc(m_frameSize.width / m_scaleY);
        break;
    }
    const float viewWidth = m_designSize.width * m_scaleX;
    const float viewHeight = m_designSize.height * m_scaleY;
    m_viewPort = Rect((m_frameSize.width - viewWidth) / 2, (m_frameSize.height - viewHeight) / 2,
                      viewWidth, viewHeight);
}

Size GLView::getVisibleSize() const {
    return m_designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    return Vec2::zero();
}

Vec2 GLView::viewToDesign(const Vec2& viewPixels) const {
    // y is flipped against the whole frame before the viewport's offset, which is measured from
    // the bottom, is taken off.
    const float yUp = m_frameSize.height - viewPixels.y;
    return {(viewPixels.x - m_viewPort.origin.x) / m_scaleX,
            (yUp - m_viewPort.origin.y) / m_scaleY};
}

void GLView::setScissorInPoints(float x, float y, float width, float height) {
    Renderer& renderer = Renderer::getInstance();
    renderer.setScissorBox(static_cast<int>(std::lround(x * m_scaleX + m_viewPort.origin.x)),
                           static_cast<int>(std::lround(y * m_scaleY + m_viewPort.origin.y)),
                           static_cast<int>(std::lround(width * m_scaleX)),
                           static_cast<int>(std::lround(height * m_scaleY)));
}

bool GLView::isScissorEnabled() const {
    return Renderer::getInstance().isScissorEnabled();
}

Rect GLView::getScissorRect() const {
    int box[4];
    Renderer::getInstance().getScissorBox(box);
    // Undoes setScissorInPoints() except for its rounding: at scale 3.375 a width of 10.1 becomes
    // 34 pixels and reads back as about 10.07.
    return {(box[0] - m_viewPort.origin.x) / m_scaleX, (box[1] - m_viewPort.origin.y) / m_scaleY,
            box[2] / m_scaleX, box[3] / m_scaleY};
}

} // namespace engine
