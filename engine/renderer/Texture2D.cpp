#include "engine/renderer/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Renderer.h"

#include <vector>

namespace engine {
namespace {

int maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : 2048; // ES 2 guarantees at least 64; Mesa reports 16384
}

size_t g_liveTextureBytes = 0;

} // namespace

size_t Texture2D::liveTextureBytes() {
    return g_liveTextureBytes;
}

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

bool Texture2D::initWithImage(const Image& image, float contentScale) {
    ENGINE_FAIL_IF(image.width() <= 0 || image.height() <= 0 || image.pixels().empty(), false,
                   "texture: the image is empty (did it decode?)");
    const size_t pixelCount = static_cast<size_t>(image.width()) * image.height();
    ENGINE_FAIL_IF(image.pixels().size() < pixelCount * image.bytesPerPixel(), false,
                   "texture: the image holds fewer bytes than %d x %d pixels", image.width(),
                   image.height());
    if (!image.hasAlpha())
        return upload(image.pixels().data(), image.width(), image.height(), false, contentScale);
    if (image.isPremultiplied())
        return upload(image.pixels().data(), image.width(), image.height(), true, contentScale);
    std::vector<uint8_t> copy(image.pixels().begin(), image.pixels().begin() + pixelCount * 4);
    premultiplyRgbaPixels(copy.data(), pixelCount);
    return upload(copy.data(), image.width(), image.height(), true, contentScale);
}

bool Texture2D::initWithRgbaPixels(const uint8_t* pixels, int width, int height, bool premultiplied,
                                   float contentScale) {
    ENGINE_FAIL_IF(!pixels || width <= 0 || height <= 0, false, "texture: no pixels");
    if (premultiplied)
        return upload(pixels, width, height, true, contentScale);
    const size_t pixelCount = static_cast<size_t>(width) * height;
    std::vector<uint8_t> copy(pixels, pixels + pixelCount * 4);
    premultiplyRgbaPixels(copy.data(), pixelCount);
    return upload(copy.data(), width, height, true, contentScale);
}

bool Texture2D::initEmpty(int width, int height) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0, false, "texture: bad size %d x %d", width, height);
    return upload(nullptr, width, height, true, 1.0f);
}

bool Texture2D::upload(const uint8_t* pixels, int width, int height, bool rgba,
                       float contentScale) {
    const int limit = maxTextureSize();
    ENGINE_FAIL_IF(width > limit || height > limit, false,
                   "texture: %d x %d is larger than the GL limit %d", width, height, limit);
    ENGINE_FAIL_IF(!(contentScale > 0), false, "texture: content scale must be positive");
    // Pending quads may still use this texture's current contents.
    Renderer& renderer = Renderer::getInstance();
    renderer.flush();
    if (m_name == 0)
        glGenTextures(1, &m_name);
    ENGINE_FAIL_IF(m_name == 0, false, "texture: glGenTextures failed (is a GL context current?)");
    renderer.bindTexture(m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Non-power-of-two sizes are fine in GL ES 2 with clamp-to-edge and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint filter = m_antiAliased ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLenum format = rgba ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        renderer.forgetTexture(m_name);
        glDeleteTextures(1, &m_name);
        m_name = 0;
        m_pixelsWide = m_pixelsHigh = 0;
        setUploadedBytes(0);
        ENGINE_FAIL_IF(true, false, "texture: glTexImage2D of %d x %d failed (GL error 0x%x)",
                       width, height, error);
    }
    m_pixelsWide = width;
    m_pixelsHigh = height;
    setUploadedBytes(static_cast<size_t>(width) * height * (rgba ? 4 : 3));
    m_contentScale = contentScale;
    m_premultiplied = true;
    m_hasAlpha = rgba;
    return true;
}

Size Texture2D::getContentSize() const {
    return {m_pixelsWide / m_contentScale, m_pixelsHigh / m_contentScale};
}

void Texture2D::applyFilter() {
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
    if (m_name != 0)
        Renderer::getInstance().forgetTexture(m_name);
    m_name = 0;
    setUploadedBytes(0);
}

} // namespace engine
