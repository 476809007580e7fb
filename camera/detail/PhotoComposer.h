// The pictures a capture makes from the host's photo, on a worker thread and on the CPU, so
// that no frame of the capture scene waits for millions of pixels:
//
//  - the photo's centred square: a photo that is not square shows its centred square,
//    cropped, never stretched or banded (the preview shows the camera picture the same way);
//  - the square scaled to a side (the frozen preview's copy, the thumbnail);
//  - the merged photo (mergePhoto): that square with the character at the place and relative
//    size it had over the preview square, alpha "over", at the square's resolution capped at
//    kMaxMergeSide, and at three quarters of the size again whenever a canvas of the size
//    cannot be made, down to kMinMergeSide.
//
// Every picture is scaled with good filtering (detail/PixelScaler.h). Plain values only, no
// reference counts, no GL: any one thread per picture.
#pragma once

#include "engine/base/Types.h"
#include "engine/image/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace camera_detail {

constexpr int kMaxMergeSide = 2048;
constexpr int kMinMergeSide = 32;

// The centred square of a picture of `size`.
engine::Rect centredSquare(const engine::Size& size);

// The sides a merge tries, largest first: the photo square's side capped at kMaxMergeSide,
// then three quarters of the previous side (truncated) while it is at least kMinMergeSide.
std::vector<int> mergeSides(int photoSquareSide);

// A decoded photo and its centred square, in pixels. Colours are premultiplied when the photo
// has an alpha channel (then it shows over black, as on the screen's black bars).
struct SquarePhoto {
    engine::Image picture;
    int left = 0;
    int top = 0;
    int side = 0;
};

// Reads and decodes the photo file; nothing when it cannot be read (the decoder logs why).
std::optional<SquarePhoto> loadSquarePhoto(const std::string& path);

// The photo's square scaled to `side` x `side`: opaque premultiplied RGBA for a texture when
// `forTexture`, else RGB for a file.
engine::Image scaledSquare(const SquarePhoto& photo, int side, bool forTexture);

// What the worker makes of the host's photo before the storage question: the decoded
// square, the frozen preview's copy (`previewSide` pixels, for a texture) and the thumbnail
// (`thumbnailSide` pixels, written to `thumbnailPath`).
struct CapturedPhoto {
    std::optional<SquarePhoto> photo; // nothing when the file cannot be read
    engine::Image preview;
    bool thumbnailWritten = false;
};
CapturedPhoto prepareCapturedPhoto(const std::string& path, int previewSide, int thumbnailSide,
                                   const std::string& thumbnailPath);

// What the child saw: the character's picture, its size in points at scale 1 (its sprite's
// content size), its centre in the preview square's own points (origin at the square's
// bottom-left corner), its scale on screen, and the square's side in points.
struct CharacterPlacement {
    engine::Image picture;
    engine::Size size;
    engine::Vec2 centre;
    float scale = 1.0f;
    float previewSide = 1.0f;
};

// Makes room for a side x side RGB canvas in `pixels` (zeroed); false when it cannot (no
// memory, or more than the device allows). Called on the thread that merges.
using CanvasMaker = std::function<bool(int side, std::vector<uint8_t>& pixels)>;
// Allocates, and answers false when the allocation fails.
bool makeCanvas(int side, std::vector<uint8_t>& pixels);

// The merged photo, RGB, at the first side of mergeSides(photo.side) whose canvas can be
// made; nothing (logged) when none can, or when there is no photo. A character without a
// picture leaves the photo alone.
std::optional<engine::Image> mergePhoto(const SquarePhoto& photo,
                                        const CharacterPlacement& character,
                                        const CanvasMaker& makeCanvas = camera_detail::makeCanvas);

} // namespace camera_detail
