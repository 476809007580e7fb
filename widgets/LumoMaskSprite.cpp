/*
 * Draws a sprite as the mask of its children. The visit sorts the children, splits them at z-order
 * 0 and then goes one of three ways: through a stencil layer marked by the sprite's picture,
 * through a render texture that draw() shows afterwards, or as a plain sprite. The setters only
 * record a choice, drop the texture or raise the dirty flag; the texture itself is looked up
 * during a later visit. Pooled textures hang on the running scene, and a user object on one of
 * them marks it as taken.
 */
#include "widgets/LumoMaskSprite.h"

#include "engine/base/Create.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/scene/Director.h"
#include "widgets/LumoStencil.h"
#include "widgets/detail/MaskShaders.h"

using engine::finishCreate;
using engine::Node;
using engine::RefPtr;
using engine::Renderer;
using engine::RenderTexture;

// --- the pool --------------------------------------------------------------------------------

LumoRenderTexturePool* LumoRenderTexturePool::forScene(Node* scene) {
    if (!scene)
        return nullptr;
    // The cast also gives null when the name holds an object of another class; a new pool is then
    // stored under that name.
    if (auto* pool = dynamic_cast<LumoRenderTexturePool*>(scene->getUserObject(kUserObjectName)))
        return pool;
    RefPtr<LumoRenderTexturePool> pool =
        RefPtr<LumoRenderTexturePool>::adopt(new LumoRenderTexturePool());
    // This must come before the return: the local RefPtr lets go when the function ends, and the
    // scene's hold keeps the raw pointer valid.
    scene->setUserObject(kUserObjectName, pool.get()); // the scene keeps it
    return pool.get();
}

// The in-use mark is set only while drawChildrenOffscreen runs, so several sprites of one size can
// hold the same texture and redraw it in turn. A sprite that grows from 100×50 to 120×50 leaves
// its old texture in the pool for others.
RenderTexture* LumoRenderTexturePool::acquire(int width, int height) {
    for (const RefPtr<RenderTexture>& texture : m_textures)
        if (texture->pixelsWide() == width && texture->pixelsHigh() == height &&
            !texture->getUserObject())
            return texture.get();
    RenderTexture* texture = RenderTexture::create(width, height);
    if (texture)
        m_textures.pushBack(texture);
    return texture;
}

// --- the sprite ------------------------------------------------------------------------------

bool LumoMaskSprite::g_UseStencilByDefault = true;

// The default is read once, here; changing it later does not affect sprites that already exist.
LumoMaskSprite::LumoMaskSprite() : m_useStencilMask(g_UseStencilByDefault) {}

LumoMaskSprite* LumoMaskSprite::create() {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->init());
}

LumoMaskSprite* LumoMaskSprite::create(const std::string& file) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithFile(file));
}

LumoMaskSprite* LumoMaskSprite::create(const std::string& file, const engine::Rect& rect) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithFile(file, rect));
}

LumoMaskSprite* LumoMaskSprite::createWithTexture(engine::Texture2D* texture) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithTexture(texture));
}

LumoMaskSprite* LumoMaskSprite::createWithTexture(engine::Texture2D* texture,
                                                  const engine::Rect& rect) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithTexture(texture, rect));
}

LumoMaskSprite* LumoMaskSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame));
}

LumoMaskSprite* LumoMaskSprite::createWithSpriteFrameName(const std::string& name) {
    auto* sprite = new LumoMaskSprite();
    return finishCreate(sprite, sprite->initWithSpriteFrameName(name));
}

Node* LumoMaskSprite::getParent() const {
    return m_drawingOffscreen ? nullptr : Sprite::getParent();
}

void LumoMaskSprite::setTexture(engine::Texture2D* texture) {
    Sprite::setTexture(texture);
    m_maskDirty = true;
}

void LumoMaskSprite::setTextureRect(const engine::Rect& rect, bool rotated,
                                    const engine::Size& untrimmedSize) {
    Sprite::setTextureRect(rect, rotated, untrimmedSize);
    m_maskDirty = true;
}

// Turning the mask off drops the texture, so turning it on must raise the flag: otherwise visit()
// would have neither a texture nor a reason to fetch one.
void LumoMaskSprite::setUseMask(bool use) {
    m_useMask = use;
    if (use)
        m_maskDirty = true;
    else
        m_offscreenTexture.reset();
}

void LumoMaskSprite::setUseStencilMask(bool use) {
    m_useStencilMask = use;
    if (use)
        m_offscreenTexture.reset();
}

void LumoMaskSprite::draw() {
    if (!m_useMask) {
        Sprite::draw();
        return;
    }
    if (!m_offscreenTexture)
        return;
    // The texture's own sprite, flipped upright and centred in the content box, shows what
    // the children drew; it is shared through the pool, so it takes this sprite's look now.
    engine::Sprite* picture = m_offscreenTexture->getSprite();
    if (!picture)
        return;
    picture->setBlendFunc(getBlendFunc());
    picture->setColor(getDisplayedColor());
    picture->setOpacity(getDisplayedOpacity());
    picture->visit();
}

void LumoMaskSprite::drawIntoStencil() {
    engine::ShaderProgram* alphaTest = engine::ShaderCache::getInstance().getProgram(
        engine::ShaderKind::PositionTextureColorAlphaTest);
    if (!alphaTest)
        return;
    // Reference 0: every pixel with any alpha marks the stencil. The renderer reads the
    // reference when the quad is submitted, so the previous one can be put back right after.
    const float previousReference = alphaTest->alphaReference();
    alphaTest->setAlphaReference(0);
    // Holds the sprite's own program while another one is set, so that it is still there to be put
    // back.
    RefPtr<engine::ShaderProgram> own = getShaderProgram();
    setShaderProgram(alphaTest);
    // The base draw is called on purpose: with useMask on, the override would show the offscreen
    // texture instead of marking with the picture.
    Sprite::draw();
    setShaderProgram(own.get());
    alphaTest->setAlphaReference(previousReference);
}

void LumoMaskSprite::acquireOffscreenTexture() {
    // The casts cut fractions off: a width of 100.7 asks for 100 pixels, and 0.5 becomes 0, which
    // gives no texture.
    const int width = static_cast<int>(getContentSize().width);
    const int height = static_cast<int>(getContentSize().height);
    if (m_offscreenTexture && m_offscreenTexture->pixelsWide() == width &&
        m_offscreenTexture->pixelsHigh() == height)
        return;
    m_offscreenTexture.reset();
    if (width <= 0 || height <= 0)
        return; // nothing to draw into until the sprite has a size
    Node* scene = engine::Director::getInstance()->getRunningScene();
    if (LumoRenderTexturePool* pool = LumoRenderTexturePool::forScene(scene))
        m_offscreenTexture = pool->acquire(width, height);
    else
        m_offscreenTexture = RenderTexture::create(width, height);
}

void LumoMaskSprite::drawChildrenOffscreen(const std::vector<RefPtr<Node>>& children,
                                           size_t firstNonNegative) {
    // A local reference keeps the texture alive through the whole pass, even if a child's visit
    // calls setUseMask(false) on this sprite and so resets the member.
    RefPtr<RenderTexture> texture = m_offscreenTexture;
    texture->setUserObject(this); // in use: another mask sprite drawn inside takes another
    m_drawingOffscreen = true;
    Renderer& renderer = Renderer::getInstance();
    renderer.pushMatrix();
    texture->transform();
    {
        // The texture has a stencil buffer of its own: masks inside start from layer 0.
        LumoStencil::OffscreenScope offscreenStencil;
        if (m_clearStart)
            texture->beginWithClear(0, 0, 0, 0);
        else
            texture->begin();
        if (texture->isDrawing()) {
            for (size_t i = firstNonNegative; i < children.size(); ++i)
                children[i]->visit();
            // Multiply what the children drew by the sprite's alpha.
            const engine::BlendFunc blend = getBlendFunc();
            // The result is what is already in the texture times the picture's alpha, with none of
            // the picture's colour: a child value of 200 becomes 100 under alpha 0.5 and 0 under
            // alpha 0.
            setBlendFunc({engine::blend::Zero, engine::blend::SrcAlpha});
            // Again the base draw, since the override would try to show the very texture being
            // drawn into.
            Sprite::draw();
            setBlendFunc(blend);
            texture->end();
        }
    }
    m_maskDirty = false;
    renderer.popMatrix();
    texture->setUserObject(nullptr);
    if (getTexture())
        getTexture()->setAntiAliasTexParameters();
    if (texture->getTexture())
        texture->getTexture()->setAntiAliasTexParameters();
    m_drawingOffscreen = false;
}

void LumoMaskSprite::visit() {
    if (!isVisible())
        return;
    Renderer& renderer = Renderer::getInstance();
    renderer.pushMatrix();
    // Sorting puts the negative children into one leading run, so a single index can part them;
    // the copy has to be taken after it.
    sortAllChildren();
    const std::vector<RefPtr<Node>> children = getChildren().snapshot();
    size_t firstNonNegative = 0;
    while (firstNonNegative < children.size() && children[firstNonNegative]->getZOrder() < 0)
        ++firstNonNegative;
    // With z-orders -1 and 0 the index is 1 and the size 2, so the test holds if the second child
    // is a sprite. A third child would make it fail.
    const bool lastChildIsSpriteMask =
        firstNonNegative + 1 == children.size() &&
        dynamic_cast<engine::Sprite*>(children[firstNonNegative].get()) != nullptr;

    if (m_useStencilMask || lastChildIsSpriteMask) {
        transform();
        for (size_t i = 0; i < firstNonNegative; ++i)
            children[i]->visit();
        LumoStencil stencil;
        // When no layer can be begun, the children with z-order 0 or more are left out and only
        // the negative ones appear.
        if (stencil.begin_before_draw_mask()) {
            drawIntoStencil();
            stencil.process_before_draw_child();
            for (size_t i = firstNonNegative; i < children.size(); ++i)
                children[i]->visit();
            stencil.end();
        }
    } else if (m_useMask) {
        // The flag is cleared in drawChildrenOffscreen, so as long as no texture can be had the
        // look-up is repeated at every such visit.
        if (m_maskDirty)
            acquireOffscreenTexture();
        // This pass runs before transform(), while the sprite's own transform is not yet on the
        // matrix.
        if (m_offscreenTexture)
            drawChildrenOffscreen(children, firstNonNegative);
        transform();
        for (size_t i = 0; i < firstNonNegative; ++i)
            children[i]->visit();
        draw();
    } else {
        transform();
        visitChildrenAndDraw();
    }
    renderer.popMatrix();
}
