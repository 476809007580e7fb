// Painting the segments of strokes into the canvas, in one pass of the stamps' own pixels.
//
// Each stamp is drawn straight into the canvas with the coverage-fill program: the stamp
// picture's alpha says how much of each pixel the stamp covers, the fill (the paper tinted by
// the tool colour, or the reference colouring for the magic tools) read at the pixel's place
// on the canvas gives the colour, and premultiplied "over" lays it on the canvas. For an
// opaque fill F over a canvas C, stamps of coverage a1, a2, ... then give
//     F * (1 - (1-a1)(1-a2)...) + C * (1-a1)(1-a2)...,
// which is the composition of rendering the stamps as a coverage mask, cutting the fill with
// it and laying the result over the canvas, up to 8-bit rounding; but it touches only the
// stamps' pixels, once, and needs no scratch target. (Over a translucent fill the overlaps
// would compound the fill's alpha; the paper and the reference colourings are opaque.)
//
// One call is one render-target pass however many rows it paints; consecutive rows with the
// same fill picture go into one draw call whatever their tints and sizes.
//
// The canvas is a render target of one pixel per canvas unit, whose coordinates are the
// canvas coordinates. Render thread only.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace colouring_detail {

// `count` stamps of `size` units from `from`, a `(to - from) / count` step apart, coloured by
// `fill` (its picture as the sprite is placed on the canvas; its own colour is not used)
// times `tint`.
struct StampRow {
    engine::Vec2 from;
    engine::Vec2 to;
    int count = 1;
    float size = 1;
    engine::Sprite* fill = nullptr;
    engine::Color3B tint{255, 255, 255};
};

// A rectangle of whole pixels, origin bottom-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The pixels the row's stamps can touch (each stamp is a `stampSize` picture scaled by
// size / stampSize.width), cut to a canvas of width x height pixels.
PixelBox stampBox(const StampRow& row, const engine::Size& stampSize, int width, int height);

// Paints the rows into `canvas`, in order (see above). `stamp` is drawn once per stamp at its
// position and scale with its blend function as set (the caller gives it premultiplied over);
// its opacity scales the coverage, and its colour becomes each row's tint. Rows without a
// fill picture and rows wholly off the canvas are skipped.
void paintStampRows(engine::RenderTexture* canvas, engine::Sprite* stamp,
                    const std::vector<StampRow>& rows);

} // namespace colouring_detail
