/*
 * Builds clip layers and draws their children through a stencil mask. The order in visit()
 * matters: the mask rectangle is drawn between begin_before_draw_mask and
 * process_before_draw_child, and the background and children come after it, before end().
 */
#include "widgets/LumoClipLayer.h"

#include "engine/base/Create.h"
#include "engine/renderer/Renderer.h"
#include "widgets/LumoStencil.h"

using engine::Color4B;
using engine::finishCreate;

LumoClipLayer* LumoClipLayer::create() {
    auto* layer = new LumoClipLayer();
    return finishCreate(layer, layer->init());
}

LumoClipLayer* LumoClipLayer::create(const Color4B& color) {
    auto* layer = new LumoClipLayer();
    return finishCreate(layer, layer->initWithColor(color));
}

LumoClipLayer* LumoClipLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new LumoClipLayer();
    return finishCreate(layer, layer->initWithColor(color, width, height));
}

void LumoClipLayer::visit() {
    if (!isVisible())
        return;
    LumoStencil stencil;
    // Leaving here needs no clean-up, because the matrix has not been pushed yet. Once past this
    // point, pushMatrix and popMatrix have to stay paired.
    if (!stencil.begin_before_draw_mask())
        return;
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.pushMatrix();
    transform();
    // The mask: the content rectangle in the layer's transform.
    renderer.drawSolidRect(engine::Rect(engine::Vec2::zero(), getContentSize()),
                           Color4B{255, 255, 255, 255}, engine::BlendFunc::alphaPremultiplied());
    stencil.process_before_draw_child();
    if (m_useBackgroundColor)
        LayerColor::draw();
    // The ordinary walk; draw() is empty, so only the children appear.
    visitChildrenAndDraw();
    renderer.popMatrix();
    stencil.end();
}
