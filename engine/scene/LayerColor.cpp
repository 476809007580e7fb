/*
 * Fills a rectangle with the node's displayed colour, in the form the blend function expects. Each
 * create() ends in the three-argument initWithColor, which sets blend, colour, opacity and size.
 * When drawn, quadColor() derives the corner colour afresh from the displayed colour and opacity,
 * so later fades, tints and blend changes need no stored copy updated.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Director.h"
#include "engine/base/Create.h"

namespace engine {

LayerColor* LayerColor::create() {
    LayerColor* layer = new LayerColor();
    return finishCreate(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new LayerColor();
    return finishCreate(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The call must name Layer: an unqualified init() would reach LayerColor::init(), which calls
    // initWithColor again and would never end. Layer::init() also sets the window size, so the
    // requested size has to be set after it.
    if (!Layer::init())
        return false;
    m_blendFunc = BlendFunc::alphaPremultiplied();
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

Color4B LayerColor::quadColor() const {
    const Color3B& c = getDisplayedColor();
    const unsigned a = getDisplayedOpacity();
    // Only the source factor decides between straight and premultiplied colour; the destination
    // factor is not looked at.
    if (m_blendFunc.src != blend::One)
        return {c.r, c.g, c.b, static_cast<uint8_t>(a)};
    // Adding 127 rounds to the nearest value: channel 200 at opacity 127 gives (25400 + 127) / 255
    // = 100, where plain division gives 99. The result never exceeds 255, so the casts lose
    // nothing.
    return {static_cast<uint8_t>((c.r * a + 127) / 255),
            static_cast<uint8_t>((c.g * a + 127) / 255),
            static_cast<uint8_t>((c.b * a + 127) / 255), static_cast<uint8_t>(a)};
}

void LayerColor::draw() {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    const Color4B color = quadColor();
    const Color4B colors[4] = {color, color, color, color};
    Renderer::getInstance().drawColorQuad(corners, colors, m_blendFunc);
}

} // namespace engine
