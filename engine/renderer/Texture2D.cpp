/*
 * Puts pixels into GL textures as premultiplied RGBA8 and keeps a running total of the bytes that
 * live textures account for. The init methods define the storage with upload(), may fill it strip
 * by strip through uploadRows(), and end in finishUpload(), which checks the GL errors gathered
 * since upload(). Rows go to whichever texture is bound, so these steps must not be interrupted by
 * another bind. The renderer is flushed before contents or filtering change, and told to forget a
 * name before its GL object is deleted or dropped.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/image/ImageRowSink.h"
#include "engine/image/detail/ImageCodecs.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

int maxTextureSize() {
    // If the query writes nothing, size stays 0 and the fallback below is used.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 2048; // ES 2 guarantees at least 64; Mesa reports 16384
}

// Sum of m_uploadedBytes over the live textures, changed only by setUploadedBytes(). It has no
// lock, so it relies on the render-thread rule.
size_t g_liveTextureBytes = 0;

} // namespace

size_t Texture2D::liveTextureBytes() {
    return g_liveTextureBytes;
}

// Swaps this texture's share of the total for a new one: with a total of 1000 and a share of 400,
// setting 100 gives 700. Passing 0 takes the texture out of the count.
void Texture2D::setUploadedBytes(size_t bytes) {
    g_liveTextureBytes = g_liveTextureBytes - m_uploadedBytes + bytes;
    m_uploadedBytes = bytes;
}

Texture2D::~Texture2D() {
    setUploadedBytes(0);
    if (m_name != 0) {
        Renderer::getInstance().forgetTexture(m_name);
        glDeleteTextures(1, &m_name);
    }
}

// Receives the rows of a decoding file and uploads each strip as it arrives.
class Texture2D::FileUpload final : public ImageRowSink {
public:
    FileUpload(Texture2D& texture, float contentScale)
        : m_texture(texture), m_contentScale(contentScale) {}

    // Defines the storage before any row is delivered. Only 4 bytes per pixel are accepted,
    // because rows() and uploadRows() both assume RGBA; another layout is refused before the
    // texture is touched.
    bool begin(int width, int height, bool hasAlpha, int bytesPerPixel) override {
        m_width = width;
        m_height = height;
        m_started = bytesPerPixel == 4 &&
                    m_texture.upload(nullptr, width, height, hasAlpha, m_contentScale);
        return m_started;
    }
    uint8_t* rows(int, int rowCount) override {
        // 100 pixels by 16 rows needs 6400 bytes. The buffer only grows, so a shorter last strip
        // reuses it.
        const size_t bytes = size_t(m_width) * 4 * size_t(rowCount);
        if (m_strip.size() < bytes)
            m_strip.resize(bytes); // bad_alloc is caught by the decoder
        return m_strip.data();
    }
    bool rowsDone(int firstRow, int rowCount) override {
        // glTexSubImage2D has read the strip when it returns, so the buffer can take the next
        // rows. GL errors are not checked here but once, in finishUpload().
        m_texture.uploadRows(m_strip.data(), firstRow, rowCount);
        return true;
    }

    bool started() const { return m_started; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    Texture2D& m_texture;
    float m_contentScale;
    int m_width = 0;
    int m_height = 0;
    // Tells a file refused before any upload, which leaves the texture alone, from one that failed
    // after its storage was defined.
    bool m_started = false;
    std::vector<uint8_t> m_strip;
};

bool Texture2D::initWithImage(const Image& image, float contentScale) {
    ENGINE_FAIL_IF(image.width() <= 0 || image.height() <= 0 || image.pixels().empty(), false,
                   "texture: the image is empty (did it decode?)");
    // The cast makes the multiplication run in size_t, so a large picture does not overflow int.
    const size_t pixelCount = static_cast<size_t>(image.width()) * image.height();
    ENGINE_FAIL_IF(image.pixels().size() < pixelCount * image.bytesPerPixel(), false,
                   "texture: the image holds fewer bytes than %d x %d pixels", image.width(),
                   image.height());
    // Only premultiplied RGBA can go up unchanged. RGB still needs an alpha byte and straight
    // alpha needs multiplying, so both take the strip path.
    if (image.hasAlpha() && image.isPremultiplied())
        return upload(image.pixels().data(), image.width(), image.height(), true, contentScale) &&
               finishUpload(image.width(), image.height());
    return uploadConverted(image.pixels().data(), image.width(), image.height(), image.hasAlpha(),
                           contentScale);
}

bool Texture2D::initWithImageFile(const std::string& path, float contentScale, ImageError* error) {
    ImageDecodeOptions options;
    // Both options serve the upload: colours are stored premultiplied, and FileUpload::begin()
    // refuses anything but four bytes per pixel.
    options.premultiply = true;
    options.rgba = true;
    FileUpload sink(*this, contentScale);
    ImageError result = ImageError::None;
    const bool decoded = decodeImageFile(path, sink, options, &result);
    if (error)
        *error = result;
    if (!sink.started()) // nothing uploaded: the decoder or upload() said why
        return false;
    // Runs even when decoding failed, to collect the GL error. If it returns false it has already
    // discarded the GL object, so only a successful upload is left to discard below.
    const bool uploaded = finishUpload(sink.width(), sink.height());
    if (!decoded) {
        if (uploaded)
            discardGLObject(); // a picture that failed part way is not shown half loaded
        return false;
    }
    return uploaded;
}

bool Texture2D::initWithRgbaPixels(const uint8_t* pixels, int width, int height, bool premultiplied,
                                   float contentScale) {
    ENGINE_FAIL_IF(!pixels || width <= 0 || height <= 0, false, "texture: no pixels");
    if (premultiplied)
        return upload(pixels, width, height, true, contentScale) && finishUpload(width, height);
    return uploadConverted(pixels, width, height, true, contentScale);
}

bool Texture2D::initEmpty(int width, int height) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0, false, "texture: bad size %d x %d", width, height);
    // Null pixels reserve storage only; the contents are undefined until something is drawn or
    // uploaded into it.
    return upload(nullptr, width, height, true, 1.0f) && finishUpload(width, height);
}

bool Texture2D::updateRows(const uint8_t* premultipliedRgba, int firstRow, int rowCount) {
    ENGINE_FAIL_IF(m_name == 0 || !premultipliedRgba, false, "texture: no texture or no rows");
    // The sum is one past the last row: a texture 256 rows high accepts 16 rows from 240 but not
    // from 241.
    ENGINE_FAIL_IF(firstRow < 0 || rowCount <= 0 || firstRow + rowCount > m_pixelsHigh, false,
                   "texture: rows %d to %d are not inside its %d", firstRow, firstRow + rowCount,
                   m_pixelsHigh);
    // Pending quads may still use the rows being replaced.
    Renderer& renderer = Renderer::getInstance();
    renderer.flush();
    renderer.bindTexture(m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Clears errors left by earlier GL calls, so that the check after the upload reports only this
    // one.
    while (glGetError() != GL_NO_ERROR) {
    }
    uploadRows(premultipliedRgba, firstRow, rowCount);
    const GLenum error = glGetError();
    // Unlike finishUpload(), a failure here keeps the GL object and its size.
    ENGINE_FAIL_IF(error != GL_NO_ERROR, false, "texture: updating %d rows failed (GL error 0x%x)",
                   rowCount, error);
    return true;
}

bool Texture2D::uploadConverted(const uint8_t* pixels, int width, int height, bool hasAlpha,
                                float contentScale) {
    if (!upload(nullptr, width, height, hasAlpha, contentScale))
        return false;
    // The source is tightly packed with 3 or 4 bytes per pixel, while the strip buffer has 4 in
    // either case.
    const size_t sourceStride = size_t(width) * (hasAlpha ? 4 : 3);
    const size_t stride = size_t(width) * 4;
    const int strip = detail::stripRows(stride, height);
    std::vector<uint8_t> rgba(stride * size_t(strip));
    for (int first = 0; first < height; first += strip) {
        // The last strip may be shorter: 100 rows in strips of 16 give six full strips and one of
        // 4 rows.
        const int count = std::min(strip, height - first);
        const uint8_t* source = pixels + sourceStride * size_t(first);
        const size_t stripPixels = size_t(width) * size_t(count);
        if (hasAlpha) {
            // The multiplication is done in the strip buffer, so the caller's pixels stay
            // unchanged.
            std::copy(source, source + stripPixels * 4, rgba.data());
            premultiplyRgbaPixels(rgba.data(), stripPixels);
        } else {
            uint8_t* out = rgba.data();
            for (size_t i = 0; i < stripPixels; ++i, source += 3, out += 4) {
                out[0] = source[0];
                out[1] = source[1];
                out[2] = source[2];
                // With alpha 255, premultiplied and straight colours are equal, so the three
                // colour bytes are copied as they are.
                out[3] = 255;
            }
        }
        uploadRows(rgba.data(), first, count);
    }
    return finishUpload(width, height);
}

bool Texture2D::upload(const uint8_t* pixels, int width, int height, bool hasAlpha,
                       float contentScale) {
    // The size and scale checks come before any GL call that changes the texture, so a refused
    // request leaves the old contents in place.
    const int limit = maxTextureSize();
    ENGINE_FAIL_IF(width > limit || height > limit, false,
                   "texture: %d x %d is larger than the GL limit %d", width, height, limit);
    // Written as a negated comparison so that NaN is refused too. getContentSize() divides by this
    // value.
    ENGINE_FAIL_IF(!(contentScale > 0), false, "texture: content scale must be positive");
    // Pending quads may still use this texture's current contents.
    Renderer& renderer = Renderer::getInstance();
    renderer.flush();
    // An existing name is reused, so initialising a texture again replaces its storage under the
    // same GL name.
    if (m_name == 0)
        glGenTextures(1, &m_name);
    ENGINE_FAIL_IF(m_name == 0, false, "texture: glGenTextures failed (is a GL context current?)");
    renderer.bindTexture(m_name);
    // RGBA rows are whole words: the default alignment of 4 holds for any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Non-power-of-two sizes are fine in GL ES 2 with clamp-to-edge and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Taken from the stored setting, so a filter chosen before the GL object existed is applied
    // here.
    const GLint filter = m_antiAliased ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Empties the error queue so that finishUpload() sees only errors from the storage call and
    // the rows after it.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    m_pixelsWide = width;
    m_pixelsHigh = height;
    // Counted by the source's format: 100 x 50 pixels without alpha count as 15000 bytes, although
    // the storage is RGBA.
    setUploadedBytes(static_cast<size_t>(width) * height * (hasAlpha ? 4 : 3));
    m_contentScale = contentScale;
    m_premultiplied = true;
    m_hasAlpha = hasAlpha;
    // True means that the calls were issued, not that GL accepted them; finishUpload() decides
    // that.
    return true;
}

void Texture2D::uploadRows(const uint8_t* rgba, int firstRow, int rowCount) {
    // The texture is still bound: nothing between upload() (or updateRows) and here binds
    // another.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, m_pixelsWide, rowCount, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
}

bool Texture2D::finishUpload(int width, int height) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    // Has to come before the macro, which logs and returns. The message uses the parameters
    // because the members are reset here.
    discardGLObject();
    ENGINE_FAIL_IF(true, false, "texture: uploading %d x %d pixels failed (GL error 0x%x)", width,
                   height, error);
}

// Deletes the object in a context that is still alive and resets the size, whereas
// releaseGLObject() makes no GL delete call. With no GL object it only resets the fields.
void Texture2D::discardGLObject() {
    if (m_name != 0) {
        Renderer::getInstance().forgetTexture(m_name);
        glDeleteTextures(1, &m_name);
    }
    m_name = 0;
    m_pixelsWide = m_pixelsHigh = 0;
    setUploadedBytes(0);
}

Size Texture2D::getContentSize() const {
    // 200 pixels at a content scale of 2 give 100 points.
    return {m_pixelsWide / m_contentScale, m_pixelsHigh / m_contentScale};
}

void Texture2D::applyFilter() {
    // Without a GL object the choice just stays in m_antiAliased until upload() reads it.
    if (m_name == 0)
        return;
    Renderer& renderer = Renderer::getInstance();
    renderer.flush(); // quads already submitted keep the filtering they were drawn with
    renderer.bindTexture(m_name);
    const GLint filter = m_antiAliased ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setAntiAliasTexParameters() {
    m_antiAliased = true;
    applyFilter();
}

void Texture2D::setAliasTexParameters() {
    m_antiAliased = false;
    applyFilter();
}

void Texture2D::releaseGLObject() {
    // The number may name a different texture in the next context, so the renderer must not go on
    // holding it. With m_name at 0 the destructor deletes nothing, and the pixel size is kept, so
    // getContentSize() still gives the same answer.
    if (m_name != 0)
        Renderer::getInstance().forgetTexture(m_name);
    m_name = 0;
    setUploadedBytes(0);
}

} // namespace engine
