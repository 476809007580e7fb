// LumoMaskSprite: a sprite whose own picture is the mask of its children.
//
// Two ways to mask, chosen at every visit:
//   - Stencil (the default, LumoMaskSprite::g_UseStencilByDefault): the sprite's picture marks
//     a stencil layer wherever its alpha is above 0 and is not drawn visibly; the children
//     with z-order 0 or more draw only there, the negative ones unclipped behind. Also used,
//     whatever the setting, when the first child with z-order 0 or more is the last child and
//     is a sprite.
//   - Offscreen (setUseStencilMask(false) and setUseMask(true)): the children with z-order 0
//     or more are drawn into a render texture of the sprite's content size, multiplied there
//     by the sprite's alpha, and the texture is shown in place of the sprite's picture, so
//     the mask may have soft edges. Render textures come from a pool shared by every mask
//     sprite of the running scene (LumoRenderTexturePool), one per size in the usual case.
//     Without setClearStart(true) the texture keeps what was drawn into it before, so its
//     children should cover it.
//   - Neither (useStencilMask and useMask off): an ordinary sprite.
// While the children are drawn into the offscreen texture, getParent() answers nullptr, so
// their world-space questions (view rectangles, clipping queries) stop at the mask sprite.
// hasClippingArea() answers useMask. Layout files name the class "LumoMaskSprite" and may
// set "useMask" (LumoClipLayoutLoaders.h); the stencil method stays in use unless the code
// asks for the offscreen one.
//
// The sprite retains its offscreen texture; the pool (a named user object of the scene)
// retains every texture it made and lives as long as the scene. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

// The offscreen textures shared by the mask sprites of one scene, stored on the scene as the
// named user object kUserObjectName.
class LumoRenderTexturePool : public engine::Ref {
public:
    static constexpr const char* kUserObjectName = "@sharedRenderTextureArray";

    // The scene's pool, made and attached to the scene on first use; nullptr without a scene.
    static LumoRenderTexturePool* forScene(engine::Node* scene);
    // A texture of exactly width × height pixels that is not in use at the moment (no user
    // object), else a new one added to the pool; nullptr (logged) when none can be made.
    engine::RenderTexture* acquire(int width, int height);
    const engine::RefVector<engine::RenderTexture>& textures() const { return m_textures; }

private:
    engine::RefVector<engine::RenderTexture> m_textures;
};

class LumoMaskSprite : public engine::Sprite {
public:
    // The masking method of new mask sprites: the stencil (true) unless changed.
    static bool g_UseStencilByDefault;

    static LumoMaskSprite* create();
    static LumoMaskSprite* create(const std::string& file);
    static LumoMaskSprite* create(const std::string& file, const engine::Rect& rect);
    static LumoMaskSprite* createWithTexture(engine::Texture2D* texture);
    static LumoMaskSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    static LumoMaskSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static LumoMaskSprite* createWithSpriteFrameName(const std::string& name);

    // nullptr while the children are drawn into the offscreen texture.
    engine::Node* getParent() const override;
    // With useMask: the offscreen texture in place of the sprite's picture (nothing when there
    // is none yet); otherwise the sprite's picture.
    void draw() override;
    void visit() override;
    bool hasClippingArea() const override { return m_useMask; }
    // Both mark the offscreen texture for a new look-up (its size may change).
    void setTexture(engine::Texture2D* texture) override;
    using Sprite::setTextureRect;
    void setTextureRect(const engine::Rect& rect, bool rotated,
                        const engine::Size& untrimmedSize) override;

    // Off: the offscreen texture is released.
    void setUseMask(bool use);
    bool isUseMask() const { return m_useMask; }
    // Clear the offscreen texture to transparent before drawing into it.
    void setClearStart(bool clear) { m_clearStart = clear; }
    bool isClearStart() const { return m_clearStart; }
    // On: the offscreen texture is released.
    void setUseStencilMask(bool use);
    bool isUseStencilMask() const { return m_useStencilMask; }

    engine::RenderTexture* getOffscreenTexture() const { return m_offscreenTexture.get(); }
    bool isMaskDirty() const { return m_maskDirty; }

protected:
    LumoMaskSprite();

private:
    void acquireOffscreenTexture();
    void drawChildrenOffscreen(const std::vector<engine::RefPtr<engine::Node>>& children,
                               size_t firstNonNegative);
    void drawIntoStencil();

    bool m_maskDirty = false;
    bool m_useMask = false;
    bool m_drawingOffscreen = false;
    engine::RefPtr<engine::RenderTexture> m_offscreenTexture;
    bool m_clearStart = false;
    bool m_useStencilMask;
};
