/*
 * Rectangle and affine transform arithmetic that works on edges and corners, then converts back to
 * origin and size.
 */
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

Rect Rect::intersection(const Rect& r) const {
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Strict comparison keeps touching edges: x ranges 0..10 and 10..20 give x = 10 with width 0,
    // not the zero rectangle.
    if (maxX < minX || maxY < minY)
        return Rect::zero();
    return {minX, minY, maxX - minX, maxY - minY};
}

// An empty rectangle still counts with its origin: zero joined with (5, 5, 2, 2) gives (0, 0, 7,
// 7).
Rect Rect::unionWith(const Rect& r) const {
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::applyRect(const Rect& r) const {
    // All four corners are needed because rotation can make any of them the extreme: a quarter
    // turn (x' = -y, y' = x) takes (0, 0, 2, 1) to (-1, 0, 1, 2).
    const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                             apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
            c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // Only an exact zero counts as singular; the caller gets identity and no error.
    if (det == 0)
        return identity();
    const float inv = 1.0f / det;
    // The translation is the negated offset taken through the inverted matrix: scale 2 with tx = 6
    // has det 4 and inverts to scale 0.5 with tx = -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
