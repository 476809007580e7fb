// The pictures the capture scene makes from a photo, drawn on the render thread into render
// textures and read back as images for a worker to write:
//
//  - the square of the photo: a photo that is not square shows its centred square, cropped,
//    never stretched or banded (the preview shows the camera picture the same way);
//  - the merged photo: that square with the character drawn at the place and relative size
//    it had over the preview square, at the photo's resolution capped at kMaxMergeSide, and
//    at three quarters of the size again whenever a render texture of the size cannot be made
//    or read back, down to kMinMergeSide.
//
// Render thread only (GL).
#pragma once

#include "engine/base/Types.h"
#include "engine/image/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class RenderTexture;
class Texture2D;
} // namespace engine

namespace camera_detail {

constexpr int kMaxMergeSide = 2048;
constexpr int kMinMergeSide = 32;

// The centred square of a picture of `size` (points of its texture).
engine::Rect centredSquare(const engine::Size& size);

// Makes the square render texture of a side; nullptr when the device cannot.
using TargetMaker = std::function<engine::RenderTexture*(int side)>;
// engine::RenderTexture::create(side, side).
engine::RenderTexture* makeRenderTarget(int side);

// The photo's centred square drawn into a `side` x `side` picture; nullptr when the target
// cannot be made or read.
std::unique_ptr<engine::Image> drawPhotoSquare(engine::Texture2D* photo, int side,
                                               const TargetMaker& makeTarget = makeRenderTarget);

// What the child saw: the character's centre in the preview square's own points (origin at
// its bottom-left corner), its scale on screen, and the square's side in points.
struct CharacterPlacement {
    engine::Texture2D* texture = nullptr;
    engine::Vec2 centre;
    float scale = 1.0f;
    float previewSide = 1.0f;
};

// The merged picture, or nullptr when no target of at least kMinMergeSide could be made.
// `side` receives the side it was made at.
std::unique_ptr<engine::Image> mergePhoto(engine::Texture2D* photo,
                                          const CharacterPlacement& character, int& side,
                                          const TargetMaker& makeTarget = makeRenderTarget);

// The sides a merge tries, largest first: the photo square's side capped at kMaxMergeSide,
// then three quarters of the previous side (truncated) while it is at least kMinMergeSide.
std::vector<int> mergeSides(int photoSquareSide);

} // namespace camera_detail
