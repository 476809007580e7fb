// Texture2D: a GL texture made from an Image (or raw RGBA pixels). Colours are kept
// premultiplied by alpha. The content size in points is the pixel size divided by the
// content scale (the scale of the resource directory the image came from).
//
// Orientation: the image's first row (its top) is uploaded first, so texture coordinate
// v = 0 is the top of the picture and v = 1 its bottom. A render target's texture is the
// other way up (GL draws bottom row first): its sprite flips it vertically.
// Any size up to the GL limit (16384 on Mesa); non-power-of-two sizes clamp to edge and have
// no mipmaps. Render thread only.
//
// Every texture is stored as RGBA8: pictures without alpha are widened (alpha 255) while they
// are uploaded, because that is much cheaper than the driver's general RGB conversion (Mesa's
// took several times as long as the upload itself). Pixels that need work (widening,
// premultiplying) go up in strips of rows through one small buffer, never as a second copy of
// the whole picture.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class Image;
enum class ImageError;

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // Uploads the image; premultiplies a copy first when the image has alpha and is not yet
    // premultiplied. False (and no GL object) when the image is empty or GL refuses.
    bool initWithImage(const Image& image, float contentScale = 1.0f);
    // Reads, decodes, premultiplies and uploads a PNG or JPEG file strip by strip, without
    // holding the decoded picture in memory (the texture cache's load path). False (logged,
    // `error` saying why when given) when the file cannot be read or decoded or GL refuses:
    // a file refused before its first row leaves the texture as it was, one that fails part
    // way leaves it without a GL object (never half a picture).
    bool initWithImageFile(const std::string& path, float contentScale = 1.0f,
                           ImageError* error = nullptr);
    // Tightly packed RGBA8 rows, top to bottom like Image.
    bool initWithRgbaPixels(const uint8_t* pixels, int width, int height, bool premultiplied,
                            float contentScale = 1.0f);
    // An empty RGBA8 texture for render targets (no pixel data uploaded).
    bool initEmpty(int width, int height);
    // Replaces `rowCount` rows from `firstRow` (counted from the top, like Image) with tightly
    // packed premultiplied RGBA rows of the texture's width, so that a large picture can go up
    // a strip a frame into an initEmpty texture. False (logged) when the rows do not lie inside
    // the texture or GL refuses.
    bool updateRows(const uint8_t* premultipliedRgba, int firstRow, int rowCount);

    // Bytes of texture memory held by all live textures (width × height × bytes per pixel of
    // the source: 3 for RGB pictures), for measurements of what a screen keeps alive.
    static size_t liveTextureBytes();

    unsigned glName() const { return m_name; }
    int pixelsWide() const { return m_pixelsWide; }
    int pixelsHigh() const { return m_pixelsHigh; }
    float contentScale() const { return m_contentScale; }
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    // False for textures uploaded from RGB images (GL_RGB: alpha reads as 1).
    bool hasAlpha() const { return m_hasAlpha; }

    // Linear (smooth) or nearest filtering.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAliased() const { return m_antiAliased; }

    // Forgets the GL object without deleting it: the context that owned it is gone. The
    // texture cache then uploads its textures again from their files.
    void releaseGLObject();

private:
    class FileUpload;

    // Specifies the RGBA storage and uploads premultiplied RGBA rows (null pixels: storage
    // only). `hasAlpha` is false for pictures that had no alpha channel.
    bool upload(const uint8_t* pixels, int width, int height, bool hasAlpha, float contentScale);
    // Uploads `rowCount` premultiplied RGBA rows from `firstRow` into the current storage.
    void uploadRows(const uint8_t* rgba, int firstRow, int rowCount);
    // Uploads RGB or straight-alpha RGBA pixels a strip at a time, converted on the way.
    bool uploadConverted(const uint8_t* pixels, int width, int height, bool hasAlpha,
                         float contentScale);
    // Checks the GL error of the uploads; on failure deletes the GL object and logs.
    bool finishUpload(int width, int height);
    void discardGLObject();
    void applyFilter();

    void setUploadedBytes(size_t bytes);

    unsigned m_name = 0;
    size_t m_uploadedBytes = 0;
    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    float m_contentScale = 1.0f;
    bool m_premultiplied = true;
    bool m_antiAliased = true;
    bool m_hasAlpha = true;
};

} // namespace engine
