/*
 * Turns the host's photo file into the pictures of a capture in two passes. The first decodes the
 * photo, finds its centred square and scales that to the preview and the thumbnail; the second
 * draws the same square onto a fresh canvas and blends the character over it. Both passes send
 * their pixels through scalePixels(), which hands back rows of floats that are rounded to bytes
 * here. The decoded square from the first pass is the input of the second, so it has to be kept
 * between them. Nothing is shared between calls.
 */
#include "camera/detail/PhotoComposer.h"

#include "camera/detail/PixelScaler.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace camera_detail {
namespace {

constexpr const char* kTag = "CameraCaptureScene";

// Rounds to nearest, then clamps: 199.6 becomes 200, and a sum slightly above 255 stays 255
// instead of wrapping to a dark value.
uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value + 0.5f), 0, 255));
}

// The view borrows the image's memory and must not outlive it. Rows are taken as tightly packed,
// with no padding.
PixelView viewOf(const engine::Image& image) {
    PixelView view;
    view.pixels = image.pixels().data();
    view.width = image.width();
    view.height = image.height();
    view.channels = image.bytesPerPixel();
    view.stride = static_cast<size_t>(image.width()) * view.channels;
    return view;
}

PixelView squareOf(const SquarePhoto& photo) {
    PixelView view = viewOf(photo.picture);
    // Only the start moves; the stride stays that of the whole photo, so each step down skips the
    // cropped margins. In a 4000 x 3000 RGB photo the square starts 500 pixels in, at byte 1500,
    // and rows remain 12000 bytes apart.
    view.pixels += static_cast<size_t>(photo.top) * view.stride +
                   static_cast<size_t>(photo.left) * view.channels;
    view.width = photo.side;
    view.height = photo.side;
    return view;
}

// The photo's square scaled over a side x side destination of `channels` bytes a pixel (3:
// RGB, 4: opaque RGBA).
void drawSquare(const SquarePhoto& photo, int side, int channels, uint8_t* pixels) {
    const PixelView square = squareOf(photo);
    const ScalePlacement fill{0, 0, static_cast<double>(side) / photo.side};
    scalePixels(square, fill, Beyond::Edge, side, side, [&](int y, const float* values) {
        uint8_t* to = pixels + static_cast<size_t>(y) * side * channels;
        // Source and destination advance by their own pixel sizes. A photo's alpha is skipped: its
        // colours are premultiplied, so they are already what shows over black.
        for (int x = 0; x < side; ++x, to += channels, values += square.channels) {
            for (int c = 0; c < 3; ++c)
                to[c] = toByte(values[c]);
            if (channels == 4)
                to[3] = 255;
        }
    });
}

// The picture as premultiplied RGBA (a picture without alpha is opaque).
std::vector<uint8_t> premultipliedRgba(const engine::Image& picture) {
    const std::vector<uint8_t>& from = picture.pixels();
    if (picture.hasAlpha()) {
        std::vector<uint8_t> rgba = from;
        // The scaler averages neighbouring pixels, so colours must be weighted by alpha first, or
        // the hidden colour of transparent pixels would bleed into the character's outline.
        if (!picture.isPremultiplied())
            engine::premultiplyRgbaPixels(rgba.data(), rgba.size() / 4);
        return rgba;
    }
    std::vector<uint8_t> rgba;
    rgba.reserve(from.size() / 3 * 4);
    for (size_t i = 0; i + 2 < from.size(); i += 3)
        rgba.insert(rgba.end(), {from[i], from[i + 1], from[i + 2], 255});
    return rgba;
}

// The character scaled to its place over the side x side RGB canvas, alpha "over".
void drawCharacter(const CharacterPlacement& character, int side, uint8_t* canvas) {
    const engine::Image& picture = character.picture;
    // The width check also protects the division by the picture's width below.
    if (picture.width() <= 0 || picture.height() <= 0 || character.size.width <= 0)
        return;
    const std::vector<uint8_t> rgba = premultipliedRgba(picture);
    PixelView view = viewOf(picture);
    // The view now points into the local RGBA copy, which must live until scalePixels() returns.
    view.pixels = rgba.data();
    view.channels = 4;
    view.stride = static_cast<size_t>(picture.width()) * 4;

    // Canvas pixels per preview point, then per character pixel.
    const double k = side / static_cast<double>(character.previewSide);
    // For a 1500 pixel canvas over a 300 point preview, k is 5. A character 100 points wide at
    // scale 1.2, from a 200 pixel picture, gets 100 * 1.2 * 5 / 200 = 3 canvas pixels per picture
    // pixel.
    const double scale = character.size.width * character.scale * k / picture.width();
    const double width = picture.width() * scale;
    const double height = picture.height() * scale;
    const double left = character.centre.x * k - width / 2;
    // The preview's y grows upwards and the canvas rows grow downwards, hence the flip. With k =
    // 5, a centre at y = 100 and a height of 1200, the top is 1500 - 500 - 600 = 400.
    const double top = side - character.centre.y * k - height / 2; // rows from the top
    // The box is rounded outwards to take in partly covered pixels, then cut to the canvas. A
    // character wholly outside gives an empty range, and scalePixels() then calls nothing.
    const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, side);
    const int x1 = std::clamp(static_cast<int>(std::ceil(left + width)), 0, side);
    const int y0 = std::clamp(static_cast<int>(std::floor(top)), 0, side);
    const int y1 = std::clamp(static_cast<int>(std::ceil(top + height)), 0, side);
    // Relative to the cut box, so the offset is negative when the character hangs over the left or
    // top edge.
    const ScalePlacement at{left - x0, top - y0, scale};
    scalePixels(view, at, Beyond::Nothing, x1 - x0, y1 - y0, [&](int y, const float* values) {
        uint8_t* to = canvas + (static_cast<size_t>(y0 + y) * side + x0) * 3;
        for (int x = x0; x < x1; ++x, to += 3, values += 4) {
            // The share of the photo that still shows. With alpha 128, a premultiplied 100 over
            // 200 gives 100 + 200 * 0.498 = 199.6, stored as 200.
            const float under = 1 - values[3] / 255;
            for (int c = 0; c < 3; ++c)
                to[c] = toByte(values[c] + to[c] * under);
        }
    });
}

} // namespace

engine::Rect centredSquare(const engine::Size& size) {
    const float side = std::min(size.width, size.height);
    return engine::Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
}

// A 3000 pixel square is tried at 2048, 1536, 1152, 864 and so on. One below kMinMergeSide gives
// an empty list, so mergePhoto() makes nothing of it.
std::vector<int> mergeSides(int photoSquareSide) {
    std::vector<int> sides;
    for (int side = std::min(photoSquareSide, kMaxMergeSide); side >= kMinMergeSide;
         side = side * 3 / 4)
        sides.push_back(side);
    return sides;
}

std::optional<SquarePhoto> loadSquarePhoto(const std::string& path) {
    SquarePhoto photo;
    if (!photo.picture.initWithFile(path))
        return std::nullopt;
    photo.picture.premultiplyAlpha();
    const engine::Rect square = centredSquare(engine::Size(
        static_cast<float>(photo.picture.width()), static_cast<float>(photo.picture.height())));
    // Whole pixels: an odd margin leaves its extra pixel on the right and at the bottom.
    photo.side = static_cast<int>(square.size.width);
    // Truncation sets the margins: a photo 4001 pixels wide and 3000 high has 500.5 on each side,
    // so 500 are cut on the left and 501 on the right.
    photo.left = static_cast<int>(square.origin.x);
    photo.top = static_cast<int>(square.origin.y);
    return photo;
}

engine::Image scaledSquare(const SquarePhoto& photo, int side, bool forTexture) {
    engine::Image scaled;
    // An empty image is returned here, before drawSquare() would divide by the photo's side.
    if (photo.side <= 0 || side <= 0)
        return scaled;
    const int channels = forTexture ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * channels);
    drawSquare(photo, side, channels, pixels.data());
    scaled.initWithPixels(side, side, forTexture, std::move(pixels), forTexture);
    return scaled;
}

CapturedPhoto prepareCapturedPhoto(const std::string& path, int previewSide, int thumbnailSide,
                                   const std::string& thumbnailPath) {
    CapturedPhoto captured;
    captured.photo = loadSquarePhoto(path);
    if (!captured.photo)
        return captured;
    captured.preview = scaledSquare(*captured.photo, previewSide, true);
    const engine::Image thumbnail = scaledSquare(*captured.photo, thumbnailSide, false);
    // A failed write is only reported in the flag; the photo and the preview are still returned.
    captured.thumbnailWritten = thumbnail.saveToFile(thumbnailPath);
    return captured;
}

bool makeCanvas(int side, std::vector<uint8_t>& pixels) {
    try {
        pixels.assign(static_cast<size_t>(side) * side * 3, 0);
        return true;
    } catch (const std::bad_alloc&) {
        // Assigning a new vector also gives back any memory the old one held, which leaves more
        // for the next, smaller try.
        pixels = std::vector<uint8_t>();
        return false;
    }
}

std::optional<engine::Image> mergePhoto(const SquarePhoto& photo,
                                        const CharacterPlacement& character,
                                        const CanvasMaker& makeCanvas) {
    // The preview's side is a divisor in drawCharacter(), so zero must be kept out.
    if (photo.side > 0 && character.previewSide > 0)
        for (int side : mergeSides(photo.side)) {
            std::vector<uint8_t> pixels;
            // The size is checked even after a true answer, because the canvas maker can be
            // supplied by the caller and the drawing below writes exactly side * side * 3 bytes.
            if (!makeCanvas(side, pixels) ||
                pixels.size() != static_cast<size_t>(side) * side * 3) {
                engine::logPrint(engine::LogPriority::Debug, kTag,
                                 "no %d x %d picture for the merged photo: trying smaller", side,
                                 side);
                continue;
            }
            // The photo has to be drawn first: the character's blending reads the canvas beneath
            // it.
            drawSquare(photo, side, 3, pixels.data());
            drawCharacter(character, side, pixels.data());
            engine::Image merged;
            if (merged.initWithPixels(side, side, false, std::move(pixels)))
                return merged;
        }
    engine::logWrite(engine::LogPriority::Debug, kTag,
                     "no picture for the merged photo could be made");
    return std::nullopt;
}

} // namespace camera_detail
