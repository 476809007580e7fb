// LayerColor: a layer filled with one colour (backgrounds, dimming behind popups, fades).
//
// The colour and opacity are the node's own (NodeRGBA), so fade and tint actions and opacity
// cascading work on it. It draws one untextured quad over its content rectangle with its blend
// function. The default blend (one, one minus source alpha) takes the colour premultiplied by
// opacity; with any other source factor (for example source alpha, one minus source alpha, as
// layout files may ask) the colour is given straight. Either way a half-opaque layer over a
// background gives the same mix. Render thread only.
#pragma once

#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black, window-sized.
    static LayerColor* create();
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(BlendFunc blend) { m_blendFunc = blend; }
    BlendFunc getBlendFunc() const { return m_blendFunc; }

    void draw() override;
    // The colour put on the quad's corners for the current blend function.
    Color4B quadColor() const;

protected:
    LayerColor() = default;

private:
    BlendFunc m_blendFunc = BlendFunc::alphaPremultiplied();
};

} // namespace engine
