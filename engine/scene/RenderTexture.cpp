/*
 * Renders into an offscreen FrameBuffer, shows its texture through a sprite, and copies the pixels
 * out to an image or a file. Initialisation builds the framebuffer and sprite together, and the
 * other methods test m_framebuffer or m_sprite before using them. begin() and end() must pair up,
 * since they push and pop one matrix on the shared Renderer. Whether a pass is open is asked of
 * the framebuffer itself, through isDrawing().
 */
#include "engine/scene/RenderTexture.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* texture = new RenderTexture();
    return finishCreate(texture, texture->initWithWidthAndHeight(width, height));
}

RenderTexture::~RenderTexture() {
    // Members are destroyed after this body, so an open pass is closed while the framebuffer still
    // exists and the pushed matrix is popped.
    if (isDrawing()) {
        logPrint(LogPriority::Warn, "engine", "render texture: destroyed between begin and end");
        end();
    }
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    ENGINE_FAIL_IF(width <= 0 || height <= 0, false, "render texture: bad size %d x %d", width,
                   height);
    if (!Node::init())
        return false;
    // Kept in a local until the sprite exists too, so a failed first initialisation leaves
    // m_framebuffer null and begin() refuses to run.
    auto framebuffer = std::make_unique<FrameBuffer>();
    ENGINE_FAIL_IF(!framebuffer->init(width, height), false,
                   "render texture: cannot make a %d x %d target (is a GL context current?)", width,
                   height);
    Sprite* sprite = Sprite::createWithTexture(framebuffer->texture());
    ENGINE_FAIL_IF(!sprite, false, "render texture: cannot make its sprite");
    // GL stores the picture bottom row first: flip so the sprite shows it upright.
    sprite->setFlipY(true);
    const Size size(static_cast<float>(width), static_cast<float>(height));
    // The sprite is not a child: draw() visits it in this node's space. A 200 x 100 target puts it
    // at (100, 50).
    sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    m_framebuffer = std::move(framebuffer);
    m_sprite = sprite;
    setContentSize(size);
    return true;
}

Texture2D* RenderTexture::getTexture() const {
    return m_framebuffer ? m_framebuffer->texture() : nullptr;
}

void RenderTexture::begin() {
    ENGINE_FAIL_IF(!m_framebuffer, ,
                   "render texture: begin on a texture that failed to initialise");
    ENGINE_FAIL_IF(m_framebuffer->isActive(), , "render texture: begin while already drawing");
    Renderer& renderer = Renderer::getInstance();
    // Quads already queued belong to the previous target; without this flush they would land in
    // this texture.
    renderer.flush();
    renderer.pushMatrix();
    renderer.loadMatrix(AffineTransform::identity());
    m_matrixPushed = true;
    m_framebuffer->begin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // begin() returns no status, so without this test a call refused for want of a framebuffer
    // would clear whatever target is current.
    if (isDrawing())
        Renderer::getInstance().clear(Color4F{r, g, b, a});
}

void RenderTexture::end() {
    ENGINE_FAIL_IF(!isDrawing(), , "render texture: end without begin");
    m_framebuffer->end(); // flushes
    if (m_matrixPushed) {
        Renderer::getInstance().popMatrix();
        m_matrixPushed = false;
    }
}

void RenderTexture::clear(float r, float g, float b, float a) {
    ENGINE_FAIL_IF(!m_framebuffer, ,
                   "render texture: clear on a texture that failed to initialise");
    m_framebuffer->clear(Color4F{r, g, b, a});
}

bool RenderTexture::readImage(Image& out) const {
    ENGINE_FAIL_IF(!m_framebuffer, false, "render texture: nothing to read back");
    // Quads still queued have not reached their target yet, and the read would miss them.
    Renderer::getInstance().flush();
    return m_framebuffer->readPixels(out);
}

std::unique_ptr<Image> RenderTexture::newImage() const {
    auto image = std::make_unique<Image>();
    if (!readImage(*image))
        return nullptr;
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) const {
    ENGINE_FAIL_IF(path.empty(), false, "render texture: save without a file name");
    Image image;
    if (!readImage(image))
        return false;
    // The two parts are joined as they are, so the writable path has to end with its own
    // separator.
    const std::string fullPath =
        FileUtils::isAbsolutePath(path) ? path : FileUtils::getInstance().getWritablePath() + path;
    ENGINE_FAIL_IF(!image.saveToFile(fullPath), false, "render texture: cannot save '%s'",
                   fullPath.c_str());
    return true;
}

bool RenderTexture::recreateAfterContextLoss() {
    ENGINE_FAIL_IF(!m_framebuffer, false, "render texture: nothing to recreate");
    ENGINE_FAIL_IF(isDrawing(), false, "render texture: recreate between begin and end");
    const int width = m_framebuffer->width();
    const int height = m_framebuffer->height();
    // The old GL names died with their context; deleting them now could hit new objects that were
    // given the same numbers.
    m_framebuffer->abandonGLObjects();
    auto framebuffer = std::make_unique<FrameBuffer>();
    ENGINE_FAIL_IF(!framebuffer->init(width, height), false,
                   "render texture: cannot make a new %d x %d target after a lost context", width,
                   height);
    m_framebuffer = std::move(framebuffer);
    if (m_sprite) {
        // setTexture() resets the blend function, so a custom one is saved first and put back
        // afterwards.
        const BlendFunc blend = m_sprite->getBlendFunc();
        m_sprite->setTexture(m_framebuffer->texture());
        m_sprite->setBlendFunc(blend);
    }
    // New GL texture storage has undefined contents until something is written to it.
    m_framebuffer->clear(Color4F{0, 0, 0, 0});
    return true;
}

void RenderTexture::draw() {
    if (m_sprite)
        m_sprite->visit();
}

} // namespace engine
