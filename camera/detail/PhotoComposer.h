// The pictures the capture scene makes from a photo, drawn on the render thread into render
// textures and read back as images for a worker to write:
//
//  - the square of the photo: a photo that is not square shows its centred square, cropped,
//    never stretched or banded (the preview shows the camera picture the same way);
//  - the merged photo (PhotoMerge): that square with the character drawn at the place and
//    relative size it had over the preview square, at the photo's resolution capped at
//    kMaxMergeSide, and at three quarters of the size again whenever a render texture of the
//    size cannot be made or read, down to kMinMergeSide. The work comes in pieces, one per
//    frame - the target, then kMergePieces bands cleared and drawn, then kMergePieces strips
//    read back - so that no frame of the capture scene stalls on a picture of millions of
//    pixels.
//
// Render thread only (GL).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/image/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class RenderTexture;
class Sprite;
class Texture2D;
} // namespace engine

namespace camera_detail {

constexpr int kMaxMergeSide = 2048;
constexpr int kMinMergeSide = 32;
constexpr int kMergePieces = 8;

// The centred square of a picture of `size` (points of its texture).
engine::Rect centredSquare(const engine::Size& size);

// Makes the square render texture of a side; nullptr when the device cannot.
using TargetMaker = std::function<engine::RenderTexture*(int side)>;
// engine::RenderTexture::create(side, side).
engine::RenderTexture* makeRenderTarget(int side);

// The photo's centred square drawn into a `side` x `side` picture at once; nullptr when the
// target cannot be made or read.
std::unique_ptr<engine::Image> drawPhotoSquare(engine::Texture2D* photo, int side,
                                               const TargetMaker& makeTarget = makeRenderTarget);

// The sides a merge tries, largest first: the photo square's side capped at kMaxMergeSide,
// then three quarters of the previous side (truncated) while it is at least kMinMergeSide.
std::vector<int> mergeSides(int photoSquareSide);

// What the child saw: the character's centre in the preview square's own points (origin at
// its bottom-left corner), its scale on screen, and the square's side in points.
struct CharacterPlacement {
    engine::Texture2D* texture = nullptr;
    engine::Vec2 centre;
    float scale = 1.0f;
    float previewSide = 1.0f;
};

// One merged photo, made a piece at a time. Holds the photo and the character textures.
class PhotoMerge {
public:
    enum class Progress { Working, Done, Failed };

    PhotoMerge(engine::Texture2D* photo, const CharacterPlacement& character,
               TargetMaker makeTarget = makeRenderTarget);
    ~PhotoMerge();

    // Does the next piece; Done once the image is complete, Failed when no side down to
    // kMinMergeSide worked (or there is no photo).
    Progress step();
    // The finished picture (once Done), and the side it was made at.
    std::unique_ptr<engine::Image> takeImage() { return std::move(m_image); }
    int side() const { return m_side; }

private:
    bool makeTarget();
    void drawBand(int band);
    bool readStrip(int strip);
    // The next smaller side, or Failed.
    Progress shrink();
    // The rows [bottom, bottom + height) of the side in GL order, for piece `index`.
    void pieceRows(int index, int& bottom, int& height) const;

    engine::RefPtr<engine::Texture2D> m_photo;
    CharacterPlacement m_character;
    engine::RefPtr<engine::Texture2D> m_characterTexture;
    TargetMaker m_makeTarget;
    std::vector<int> m_sides;
    size_t m_sideIndex = 0;
    int m_side = 0;
    engine::RefPtr<engine::RenderTexture> m_target;
    engine::RefPtr<engine::Sprite> m_photoSprite;
    engine::RefPtr<engine::Sprite> m_characterSprite;
    int m_piece = 0; // 0: make the target; then the bands; then the strips
    std::unique_ptr<engine::Image> m_image;
};

} // namespace camera_detail
