/*
 * Makes the clipping widgets available to layout files by building each loader on top of an engine
 * loader that the registry already holds. A loader joins that base with a function that creates
 * the node and, where the widget has a property of its own, a function that applies it.
 */
#include "widgets/LumoClipLayoutLoaders.h"

#include "engine/base/Log.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoClipNode.h"
#include "widgets/LumoMaskSprite.h"

using engine::LayoutLoadContext;
using engine::LayoutPropertyView;
using engine::Node;

namespace {

// The boolean value of `property`, or null after logging a value of another type.
const bool* boolValue(const LayoutPropertyView& property, LayoutLoadContext& context) {
    const bool* value = property.as<bool>();
    if (!value)
        context.wrongType(property, engine::PropertyType::Bool);
    return value;
}

bool applyClipLayerProperty(Node* node, const LayoutPropertyView& property,
                            LayoutLoadContext& context) {
    auto* layer = dynamic_cast<LumoClipLayer*>(node);
    // False means the property is not one of this widget's own. For its own property the answer is
    // true even when the value has the wrong type: that is logged and the setting stays as it was.
    if (!layer || property.name != "useBackgroundColor")
        return false;
    if (const bool* value = boolValue(property, context))
        layer->setUseBackgroundColor(*value);
    return true;
}

bool applyMaskSpriteProperty(Node* node, const LayoutPropertyView& property,
                             LayoutLoadContext& context) {
    auto* sprite = dynamic_cast<LumoMaskSprite*>(node);
    if (!sprite || property.name != "useMask")
        return false;
    if (const bool* value = boolValue(property, context))
        sprite->setUseMask(*value);
    return true;
}

} // namespace

bool registerClipLayoutLoaders(engine::LayoutLoaderRegistry& registry) {
    auto layerColor = registry.find("LayerColor");
    auto sprite = registry.find("Sprite");
    auto colorNode = registry.find("ColorNode");
    // Checked before anything is registered, so a registry without the base loaders is left
    // unchanged.
    ENGINE_FAIL_IF(!layerColor || !sprite || !colorNode, false,
                   "clip loaders: the registry lacks the LayerColor, Sprite or ColorNode loader "
                   "(was it made with registerEngineLoaders?)");
    bool ok = registry.registerLoader(
        "LumoClipLayer",
        engine::makeLayoutLoader(
            layerColor, [](LayoutLoadContext&) -> Node* { return LumoClipLayer::create(); },
            applyClipLayerProperty));
    // The call stands to the left of && so that it runs even when an earlier registration failed;
    // the result still reports that failure.
    ok = registry.registerLoader(
             "LumoMaskSprite",
             engine::makeLayoutLoader(
                 sprite, [](LayoutLoadContext&) -> Node* { return LumoMaskSprite::create(); },
                 applyMaskSpriteProperty)) &&
         ok;
    ok = registry.registerLoader(
             "LumoClipNode",
             engine::makeLayoutLoader(
                 colorNode, [](LayoutLoadContext&) -> Node* { return LumoClipNode::create(); },
                 nullptr)) &&
         ok;
    return ok;
}
