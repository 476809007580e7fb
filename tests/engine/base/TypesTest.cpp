/*
 * Checks rectangle and affine transform arithmetic against small results worked out by hand.
 */
#include "engine/base/Types.h"

#include <gtest/gtest.h>

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(Rect, EdgesCountAsInsideAndTouchingIntersects) {
    const Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 20, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // x runs from 5 to min(10, 15) and y from 5 to min(20, 15), which gives size 5 by 10.
    EXPECT_EQ(r.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 10));
    EXPECT_EQ(r.intersection(Rect(50, 50, 1, 1)), Rect::zero());
}

TEST(AffineTransform, ThenAppliesLeftFirstAndInverts) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move = AffineTransform::translation(10, 20);
    const AffineTransform both = scale.then(move);
    // (1, 1) is scaled to (2, 3), then moved to (12, 23). The opposite order would give (22, 63).
    const Vec2 p = both.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    const Vec2 back = both.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransform, RotatedRectGivesBoundingBox) {
    // Maps (x, y) to (-y, x), so x covers -2 to 0 and y covers 0 to 4.
    const AffineTransform quarterTurn{0, 1, -1, 0, 0, 0};
    const Rect box = quarterTurn.applyRect(Rect(0, 0, 4, 2));
    EXPECT_FLOAT_EQ(box.origin.x, -2);
    EXPECT_FLOAT_EQ(box.origin.y, 0);
    EXPECT_FLOAT_EQ(box.size.width, 2);
    EXPECT_FLOAT_EQ(box.size.height, 4);
}

} // namespace
