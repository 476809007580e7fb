// The cross-fade transitions every screen change uses: the outgoing screen fades out over the
// incoming one.
//
// Both take a snapshot of the outgoing scene into a window-sized render texture as soon as
// they enter the stage, then let go of the outgoing scene at once (its exit runs then, at the
// start of the change, and with the director's clean-up on replace it is cleaned up and
// freed), take a snapshot of the incoming scene, and fade the outgoing snapshot from opacity
// 255 to 0 over the duration above the incoming one. So besides the two snapshots no more
// than one scene's nodes and textures are alive during the fade. The incoming scene appears
// as a still picture until the fade ends; then the director makes it the running scene.
//
//   LumoTransitionCrossFade   the one in use.
//   LumoTransition_CrossFade  also smooths both snapshots (linear filtering) and, between the
//                             two snapshots, drops the sprite frames and textures that only
//                             the outgoing scene used.
//
// When a snapshot cannot be made (no GL, a window beyond the GL limit) the change is logged
// and done without a fade: the incoming scene runs from the next frame. A transition that is
// taken off the stage before its fade ends stops the fade, so its end steps never run on a
// transition that has gone.
//
// create() returns an autoreleased transition, nullptr when the engine transition refuses
// the incoming scene. Render thread only.
#pragma once

#include "engine/scene/TransitionScene.h"

class LumoTransitionCrossFade : public engine::TransitionScene {
public:
    static LumoTransitionCrossFade* create(float duration, engine::Scene* incoming);
    ~LumoTransitionCrossFade() override;

    void onEnter() override;
    void onExit() override;
    // Only the children (the fade layer): the scenes appear through their snapshots.
    void draw() override {}

protected:
    LumoTransitionCrossFade() = default;
};

class LumoTransition_CrossFade : public engine::TransitionScene {
public:
    static LumoTransition_CrossFade* create(float duration, engine::Scene* incoming);
    ~LumoTransition_CrossFade() override;

    void onEnter() override;
    void onExit() override;
    void draw() override {}

protected:
    LumoTransition_CrossFade() = default;
};

// The tag of the fade layer, the transition's only child.
constexpr int kLumoCrossFadeLayerTag = static_cast<int>(0xFADEFADE);
