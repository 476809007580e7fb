/*
 * Keeps node classes as an inheritance tree with one root and checks layout documents against it.
 * Each class is an entry in a vector holding the index of its base, and a map turns a name into an
 * index; lookups start at a class and follow the base indexes until they reach -1. Registration
 * demands that the base is present first, so a base has a lower index than the classes derived
 * from it and these walks end. The built-in table passes through the same registration, and
 * checkDocument relies on the same lookups.
 */
#include "engine/layout/LayoutSchema.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

// The map is keyed by std::string, so the view is copied into a string for the search. An unknown
// name gives -1, the same value that ends a base chain, which lets the walking loops treat an
// unknown class as an empty chain.
int LayoutSchema::indexOf(std::string_view name) const {
    const auto found = m_byName.find(std::string(name));
    return found == m_byName.end() ? -1 : found->second;
}

// All checks come before the first change, so a refused class leaves the schema as it was.
bool LayoutSchema::registerClass(const LayoutClassSpec& spec) {
    ENGINE_FAIL_IF(spec.name.empty(), false, "layout schema: a class needs a name");
    ENGINE_FAIL_IF(indexOf(spec.name) >= 0, false,
                   "layout schema: class '%s' is registered already", spec.name.c_str());
    int base = -1;
    if (!spec.base.empty()) {
        base = indexOf(spec.base);
        ENGINE_FAIL_IF(base < 0, false,
                       "layout schema: class '%s' derives from unknown class '%s': register "
                       "the base first",
                       spec.name.c_str(), spec.base.c_str());
    } else {
        // An empty base is accepted only while the schema holds no class. The first class
        // registered therefore becomes the single root, and every later one has to name a base.
        ENGINE_FAIL_IF(!m_classes.empty(), false,
                       "layout schema: class '%s' needs a base class (\"Node\" at least)",
                       spec.name.c_str());
    }
    // Each property is compared with those before it in the same spec, then with the whole base
    // chain. Two classes on separate branches may share a name: Sprite and NineSliceSprite both
    // declare displayFrame, because neither derives from the other.
    for (size_t i = 0; i < spec.properties.size(); ++i) {
        const std::string& name = spec.properties[i].name;
        const bool repeated =
            std::any_of(spec.properties.begin(), spec.properties.begin() + static_cast<long>(i),
                        [&](const LayoutPropertySpec& other) { return other.name == name; });
        ENGINE_FAIL_IF(repeated || (!spec.base.empty() && findProperty(spec.base, name)), false,
                       "layout schema: class '%s' repeats the property '%s'", spec.name.c_str(),
                       name.c_str());
    }
    // The index is the vector's size before the push, which is where the new entry lands. The map
    // and the vector have to grow together, or names would lead to the wrong entries.
    m_byName.emplace(spec.name, static_cast<int>(m_classes.size()));
    m_classes.push_back({spec, base});
    return true;
}

// The pointer leads into m_classes, and a later registerClass may move the entries when the vector
// grows. Don't keep it across a registration.
const LayoutClassSpec* LayoutSchema::findClass(std::string_view name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &m_classes[static_cast<size_t>(index)].spec;
}

// The search goes from the class upwards, own properties first. As registration refuses a name
// already present in the chain, at most one property can match. An unknown class gives null, just
// as an unknown property does.
const LayoutPropertySpec* LayoutSchema::findProperty(std::string_view className,
                                                     std::string_view name) const {
    for (int index = indexOf(className); index >= 0;
         index = m_classes[static_cast<size_t>(index)].base) {
        for (const LayoutPropertySpec& property :
             m_classes[static_cast<size_t>(index)].spec.properties)
            if (property.name == name)
                return &property;
    }
    return nullptr;
}

// Compares indexes along the chain rather than names. A class counts as its own kind, and an
// unknown name on either side gives false.
bool LayoutSchema::isKindOf(std::string_view className, std::string_view base) const {
    const int target = indexOf(base);
    if (target < 0)
        return false;
    for (int index = indexOf(className); index >= 0;
         index = m_classes[static_cast<size_t>(index)].base)
        if (index == target)
            return true;
    return false;
}

std::vector<const LayoutPropertySpec*>
LayoutSchema::propertiesOf(std::string_view className) const {
    // The walk collects the chain from the class up to the root, and the reverse loop below turns
    // it round. For Sprite the chain is Sprite, ColorNode, Node; the result holds Node's 11
    // built-in properties, then ColorNode's 4, then Sprite's 4, so 19 in all.
    std::vector<int> chain;
    for (int index = indexOf(className); index >= 0;
         index = m_classes[static_cast<size_t>(index)].base)
        chain.push_back(index);
    std::vector<const LayoutPropertySpec*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const LayoutPropertySpec& property :
             m_classes[static_cast<size_t>(*it)].spec.properties)
            result.push_back(&property);
    return result;
}

std::vector<std::string> LayoutSchema::classNames() const {
    std::vector<std::string> names;
    names.reserve(m_classes.size());
    for (const Entry& entry : m_classes)
        names.push_back(entry.spec.name);
    return names;
}

// Nodes are checked before timelines, and the first problem ends the check. Name and node indexes
// are used without a range check here, so the document has to come from a decoder that has
// validated them.
std::string LayoutSchema::checkDocument(const LayoutDocument& document) const {
    auto nodeLabel = [&](uint32_t node) {
        return "node " + std::to_string(node) + " (" +
               std::string(document.text(document.nodes[node].className)) + ")";
    };
    for (uint32_t n = 0; n < document.nodes.size(); ++n) {
        const std::string_view className = document.text(document.nodes[n].className);
        const LayoutClassSpec* spec = findClass(className);
        if (!spec)
            return nodeLabel(n) + ": unknown class";
        for (const LayoutProperty& property : document.propertiesOf(n)) {
            const std::string_view name = document.text(property.name);
            const LayoutPropertySpec* known = findProperty(className, name);
            if (!known)
                return nodeLabel(n) + ": unknown property '" + std::string(name) + "'";
            // A value has to hold exactly the declared type; nothing is converted, so an Int given
            // for a Float property such as rotation is reported.
            if (known->type != propertyType(property.value))
                return nodeLabel(n) + ": property '" + std::string(name) + "' is a " +
                       propertyTypeName(propertyType(property.value)) + ", the class expects a " +
                       propertyTypeName(known->type);
        }
        // This second loop runs over what the class declares instead of what the node sets, since
        // a missing property cannot show up in the loop above.
        for (const LayoutPropertySpec* known : propertiesOf(className))
            if (known->required && !document.findProperty(n, known->name))
                return nodeLabel(n) + ": the required property '" + known->name + "' is missing";
    }
    // A track is judged by the class of the node it animates. An unknown property and a known one
    // that is not animatable, such as flipX on a Sprite, get the same message.
    for (uint32_t t = 0; t < document.timelines.size(); ++t) {
        for (const LayoutTrack& track : document.tracksOf(t)) {
            const std::string where = "timeline '" +
                                      std::string(document.text(document.timelines[t].name)) +
                                      "', " + nodeLabel(track.node);
            const std::string_view name = document.text(track.property);
            const LayoutPropertySpec* known =
                findProperty(document.text(document.nodes[track.node].className), name);
            if (!known || !known->animatable)
                return where + ": '" + std::string(name) + "' cannot be animated";
            if (known->type != track.type)
                return where + ": the '" + std::string(name) + "' track holds " +
                       propertyTypeName(track.type) + " keyframes, the property is a " +
                       propertyTypeName(known->type);
        }
    }
    return {};
}

namespace {

// The two flags are animatable, then required. Each of the three helpers sets at most one of them,
// which keeps the table below readable.
LayoutPropertySpec prop(const char* name, PropertyType type) {
    return {name, type, false, false};
}
LayoutPropertySpec animated(const char* name, PropertyType type) {
    return {name, type, true, false};
}
LayoutPropertySpec required(const char* name, PropertyType type) {
    return {name, type, false, true};
}

} // namespace

LayoutSchema builtinLayoutSchema() {
    using T = PropertyType;
    // Order matters: a row has to come after the row of its base. LayerColor derives from Layer,
    // not from ColorNode, so it declares color and opacity itself.
    const LayoutClassSpec classes[] = {
        {"Node",
         "",
         {animated("position", T::Position), animated("anchorPoint", T::Point),
          prop("ignoreAnchorPointForPosition", T::Bool), prop("contentSize", T::Size),
          animated("scale", T::Scale), animated("rotation", T::Float), animated("skew", T::Point),
          animated("visible", T::Bool), prop("tag", T::Int), prop("zOrder", T::Int),
          prop("extTags", T::Text)}},
        {"ColorNode",
         "Node",
         {animated("opacity", T::Opacity), animated("color", T::Color),
          prop("cascadeOpacityEnabled", T::Bool), prop("cascadeColorEnabled", T::Bool)}},
        {"Sprite",
         "ColorNode",
         {animated("displayFrame", T::SpriteFrame), prop("flipX", T::Bool), prop("flipY", T::Bool),
          prop("blendFunc", T::BlendFunc)}},
        {"NineSliceSprite",
         "ColorNode",
         {animated("displayFrame", T::SpriteFrame), prop("insets", T::Insets),
          prop("preferredSize", T::Size), prop("blendFunc", T::BlendFunc)}},
        {"Layer", "Node", {prop("touchEnabled", T::Bool), prop("keypadEnabled", T::Bool)}},
        {"LayerColor",
         "Layer",
         {animated("color", T::Color), animated("opacity", T::Opacity),
          prop("blendFunc", T::BlendFunc)}},
        {"Label",
         "ColorNode",
         {prop("text", T::Text), prop("fontName", T::Text), prop("fontSize", T::Float),
          prop("dimensions", T::Size), prop("horizontalAlignment", T::Int),
          prop("verticalAlignment", T::Int), prop("blendFunc", T::BlendFunc)}},
        {"Menu", "Layer", {prop("enabled", T::Bool)}},
        {"MenuItem", "ColorNode", {prop("selector", T::Selector), prop("enabled", T::Bool)}},
        {"MenuItemImage",
         "MenuItem",
         {prop("normalFrame", T::SpriteFrame), prop("selectedFrame", T::SpriteFrame),
          prop("disabledFrame", T::SpriteFrame)}},
        {"MenuItemSprite",
         "MenuItem",
         {prop("normalFrame", T::SpriteFrame), prop("selectedFrame", T::SpriteFrame),
          prop("disabledFrame", T::SpriteFrame)}},
        {"MenuItemLabel",
         "MenuItem",
         {prop("text", T::Text), prop("fontName", T::Text), prop("fontSize", T::Float),
          prop("disabledColor", T::Color)}},
        {"LayoutFileNode",
         "ColorNode",
         {required("file", T::LayoutFile), prop("startFromVisible", T::Bool),
          prop("timelineName", T::TimelineName), prop("stretchFactor", T::Float)}},
        {"LumoClipLayer", "LayerColor", {prop("useBackgroundColor", T::Bool)}},
        {"LumoMaskSprite", "Sprite", {prop("useMask", T::Bool)}},
        {"LumoClipNode", "ColorNode", {prop("alphaThreshold", T::Float)}},
        {"LumoScrollView",
         "Layer",
         {prop("container", T::LayoutFile), prop("direction", T::Int),
          prop("clipsToBounds", T::Bool), prop("bounces", T::Bool)}},
    };
    // Filling the schema through registerClass holds the table to the same rules as classes
    // registered later.
    LayoutSchema schema;
    for (const LayoutClassSpec& spec : classes)
        schema.registerClass(spec);
    return schema;
}

// Built on the first call and handed out as a mutable reference, so a class registered through it
// is seen by every later user of the shared schema. builtinLayoutSchema() returns a separate copy
// that such registrations don't reach.
LayoutSchema& sharedLayoutSchema() {
    static LayoutSchema s_schema = builtinLayoutSchema();
    return s_schema;
}

} // namespace engine
