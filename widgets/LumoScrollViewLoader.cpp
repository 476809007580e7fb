/*
 * Lets layout files build a LumoScrollView by wrapping the registry's "Layer" loader with two
 * callbacks. One creates the node; the other sees its properties and returns true for those it has
 * dealt with, leaving the rest to the layer. Registration has to come after the "Layer" loader is
 * in the registry.
 */
#include "widgets/LumoScrollViewLoader.h"

#include "engine/base/Log.h"
#include "widgets/LumoScrollView.h"

using engine::LayoutLoadContext;
using engine::LayoutPropertyKey;
using engine::LayoutPropertyView;
using engine::Node;

namespace {

Node* createScrollView(LayoutLoadContext& context) {
    (void)context;
    return LumoScrollView::create();
}

bool applyScrollViewProperty(Node* node, const LayoutPropertyView& property,
                             LayoutLoadContext& context) {
    auto* view = dynamic_cast<LumoScrollView*>(node);
    if (!view)
        return false;
    // Goes to setViewSize because this class's setContentSize resizes the container, not the
    // visible window.
    if (property.key == LayoutPropertyKey::ContentSize) {
        if (const auto* size = property.as<engine::LayoutSize>())
            view->setViewSize(context.resolve(*size));
        else
            context.wrongType(property, engine::PropertyType::Size);
        // True even after a wrong type: the error is already reported, so the layer must not
        // handle the property again.
        return true;
    }
    if (property.name == "container") {
        const auto* file = property.as<engine::LayoutFileRef>();
        if (!file) {
            context.wrongType(property, engine::PropertyType::LayoutFile);
            return true;
        }
        // A failed embedded file is recorded by the reader: the containing file fails too.
        if (Node* container = context.readEmbeddedFile(context.string(file->path)))
            view->setContainer(container);
        // A failed read also counts as handled, and the view keeps the container that create()
        // gave it.
        return true;
    }
    // Read for compatibility with files that carry them; the view's own settings decide.
    return property.name == "direction" || property.name == "clipsToBounds" ||
           property.name == "bounces";
}

} // namespace

bool registerLumoScrollViewLoader(engine::LayoutLoaderRegistry& registry) {
    auto layer = registry.find("Layer");
    ENGINE_FAIL_IF(!layer, false,
                   "LumoScrollView loader: the registry has no \"Layer\" loader (was it made "
                   "with registerEngineLoaders?)");
    return registry.registerLoader(
        "LumoScrollView",
        engine::makeLayoutLoader(layer, createScrollView, applyScrollViewProperty));
}
