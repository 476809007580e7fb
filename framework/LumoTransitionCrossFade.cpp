#include "framework/LumoTransitionCrossFade.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SpriteFrameCache.h"

#include <functional>

using engine::Director;
using engine::LayerColor;
using engine::Node;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Scene;
using engine::TransitionScene;

namespace {

constexpr const char* kLogTag = "LumoTransitionCrossFade";

// A window-sized snapshot of `scene`, centred in the window; nullptr (logged) when the render
// texture cannot be made.
RefPtr<RenderTexture> snapshot(Scene* scene, bool smooth) {
    const engine::Size window = Director::getInstance()->getWinSize();
    RefPtr<RenderTexture> texture =
        RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (!texture) {
        engine::logPrint(engine::LogPriority::Warn, kLogTag,
                         "no %d x %d snapshot: the scene changes without a fade",
                         static_cast<int>(window.width), static_cast<int>(window.height));
        return nullptr;
    }
    texture->getSprite()->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    texture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    texture->setPosition(window.width * 0.5f, window.height * 0.5f);
    if (scene) {
        texture->begin();
        scene->visit();
        texture->end();
    }
    if (smooth && texture->getTexture())
        texture->getTexture()->setAntiAliasTexParameters();
    return texture;
}

// The steps both cross-fades take when they enter the stage (after the engine transition has
// set both scenes up). `dropOutgoing` lets go of the outgoing scene.
void startCrossFade(TransitionScene& transition, bool smoothAndPurge,
                    const std::function<void()>& dropOutgoing) {
    LayerColor* layer = LayerColor::create(engine::Color4B{0, 0, 0, 0});
    RefPtr<RenderTexture> outgoing = snapshot(transition.getOutScene(), smoothAndPurge);

    // The snapshot holds the picture: the outgoing scene exits now and, with clean-up on
    // replace, is freed before the incoming snapshot is drawn.
    dropOutgoing();
    if (smoothAndPurge) {
        engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
        engine::TextureCache::getInstance().removeUnusedTextures();
    }

    RefPtr<RenderTexture> incoming =
        outgoing ? snapshot(transition.getInScene(), smoothAndPurge) : nullptr;
    if (!layer || !outgoing || !incoming) {
        // Still end in the incoming scene: the director switches at the next frame.
        transition.hideOutShowIn();
        transition.finish();
        return;
    }

    incoming->getSprite()->setBlendFunc(engine::BlendFunc::additive());
    outgoing->getSprite()->setBlendFunc(engine::BlendFunc::alphaNonPremultiplied());
    layer->addChild(incoming);
    layer->addChild(outgoing);
    incoming->getSprite()->setOpacity(255);
    outgoing->getSprite()->setOpacity(255);

    TransitionScene* self = &transition;
    engine::Sequence* fade = engine::Sequence::create({
        engine::FadeTo::create(transition.getDuration(), 0),
        engine::CallFunc::create([self] { self->hideOutShowIn(); }),
        engine::CallFunc::create([self] { self->finish(); }),
    });
    // The snapshot's sprite is drawn by its render texture, not as a child, so it never
    // enters the stage: its fade is started unpaused.
    if (fade)
        Director::getInstance()->getActionManager()->addAction(fade, outgoing->getSprite(), false);
    else
        transition.finish();
    transition.addChild(layer, 2, kLumoCrossFadeLayerTag);
}

// Takes the fade layer off and stops the fade, so that its end steps never reach a transition
// that leaves the stage early.
void stopCrossFade(TransitionScene& transition) {
    Node* layer = transition.getChildByTag(kLumoCrossFadeLayerTag);
    if (!layer)
        return;
    for (const RefPtr<Node>& child : layer->getChildren())
        if (auto* texture = dynamic_cast<RenderTexture*>(child.get()))
            if (texture->getSprite())
                texture->getSprite()->stopAllActions();
    transition.removeChild(layer, false);
}

template <typename T>
T* finishCreate(T* transition, float duration, Scene* incoming) {
    if (!transition->initWithDuration(duration, incoming)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

} // namespace

// --- LumoTransitionCrossFade -----------------------------------------------------------------

LumoTransitionCrossFade* LumoTransitionCrossFade::create(float duration, Scene* incoming) {
    return finishCreate(new LumoTransitionCrossFade(), duration, incoming);
}

LumoTransitionCrossFade::~LumoTransitionCrossFade() = default;

void LumoTransitionCrossFade::onEnter() {
    TransitionScene::onEnter();
    startCrossFade(*this, false, [this] { dropOutgoingScene(); });
}

void LumoTransitionCrossFade::onExit() {
    stopCrossFade(*this);
    TransitionScene::onExit();
}

// --- LumoTransition_CrossFade ----------------------------------------------------------------

LumoTransition_CrossFade* LumoTransition_CrossFade::create(float duration, Scene* incoming) {
    return finishCreate(new LumoTransition_CrossFade(), duration, incoming);
}

LumoTransition_CrossFade::~LumoTransition_CrossFade() = default;

void LumoTransition_CrossFade::onEnter() {
    TransitionScene::onEnter();
    startCrossFade(*this, true, [this] { dropOutgoingScene(); });
}

void LumoTransition_CrossFade::onExit() {
    stopCrossFade(*this);
    TransitionScene::onExit();
}
