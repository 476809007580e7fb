// LumoClipLayer: a colour layer that clips its children to its own rectangle.
//
// The clip is made with one stencil layer (LumoStencil) shaped by the layer's content
// rectangle in the layer's transform, so it follows rotation and scale. The layer's colour is
// drawn only with setUseBackgroundColor(true), behind the children and clipped like them;
// otherwise the layer itself draws nothing. When eight masks already nest around it, neither
// the layer nor its children are drawn. The clipping query (hasClippingArea) is always true,
// so points outside the layer count as clipped for everything inside it.
//
// Every layout file a scene adds is wrapped in one of these, the size of the scene. Layout
// files name the class "LumoClipLayer" (LumoClipLayoutLoaders.h). Render thread only.
#pragma once

#include "engine/scene/LayerColor.h"

class LumoClipLayer : public engine::LayerColor {
public:
    // Transparent black, window-sized.
    static LumoClipLayer* create();
    // Window-sized.
    static LumoClipLayer* create(const engine::Color4B& color);
    static LumoClipLayer* create(const engine::Color4B& color, float width, float height);

    void setUseBackgroundColor(bool use) { m_useBackgroundColor = use; }
    bool getUseBackgroundColor() const { return m_useBackgroundColor; }

    // Draws nothing: the colour is drawn by visit() when asked for.
    void draw() override {}
    void visit() override;
    bool hasClippingArea() const override { return true; }

protected:
    LumoClipLayer() = default;

private:
    bool m_useBackgroundColor = false;
};
