// Painting one segment of a stroke into the canvas: a row of soft stamps rendered into a
// scratch target as a coverage mask (premultiplied over), the fill drawn over the mask with
// {destination alpha, zero} so that only the covered part of the fill stays, and the scratch
// laid over the canvas (premultiplied over).
//
// Both passes are clipped (scissor) to the box the stamps cover, rounded out to whole pixels
// and cut to the canvas: outside it the scratch would be transparent and the canvas pass would
// change nothing, so the clipped composition is the same as the whole-canvas one pixel for
// pixel, at the cost of the box instead of two full-canvas passes. Clip::WholeCanvas renders
// the unclipped way (the reference the tests and the benchmark compare against).
//
// The canvas and the scratch are render targets of the same size, one pixel per canvas unit,
// whose coordinates are the canvas coordinates. Render thread only.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace colouring_detail {

// `count` stamps of `size` units from `from`, a `(to - from) / count` step apart.
struct StampRow {
    engine::Vec2 from;
    engine::Vec2 to;
    int count = 1;
    float size = 1;
};

// A rectangle of whole pixels, origin bottom-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

enum class Clip { SegmentBox, WholeCanvas };

// The pixels the row's stamps can touch (each stamp is a `stampSize` picture scaled by
// size / stampSize.width), cut to a canvas of width x height pixels.
PixelBox stampBox(const StampRow& row, const engine::Size& stampSize, int width, int height);

// Paints the row into `canvas` through `scratch` (see above). `stamp` is drawn once per stamp
// at its position and scale (its blend function as set); `fill` is drawn as placed, over the
// mask, with its blend function (the caller gives it {destination alpha, zero}).
void paintStampRow(engine::RenderTexture* canvas, engine::RenderTexture* scratch,
                   engine::Sprite* stamp, engine::Sprite* fill, const StampRow& row,
                   Clip clip = Clip::SegmentBox);

} // namespace colouring_detail
