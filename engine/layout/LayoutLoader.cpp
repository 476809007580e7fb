/*
 * Supplies what is needed to turn one document node into a live node: property names mapped to
 * keys, a context that resolves values for the current node, and loaders chained by class. A
 * loader tries its own functions first and passes what it does not handle to its base, up to a
 * loader without one. Both calls receive the context, which converts lengths, finds pictures,
 * reads embedded files and reports problems: warn() only logs, while fail() also marks the load as
 * failed.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

// One row of the name table below. The array's length is written out, so a new name needs the
// count raised too; a count too high would add rows with empty names at the end and break the sort
// order the search depends on.
struct KeyName {
    std::string_view name;
    LayoutPropertyKey key;
};

// Sorted by name for a binary search.
constexpr std::array<KeyName, 39> kKeyNames = {{
    {"anchorPoint", LayoutPropertyKey::AnchorPoint},
    {"blendFunc", LayoutPropertyKey::BlendFunc},
    {"cascadeColorEnabled", LayoutPropertyKey::CascadeColorEnabled},
    {"cascadeOpacityEnabled", LayoutPropertyKey::CascadeOpacityEnabled},
    {"color", LayoutPropertyKey::Color},
    {"contentSize", LayoutPropertyKey::ContentSize},
    {"dimensions", LayoutPropertyKey::Dimensions},
    {"disabledColor", LayoutPropertyKey::DisabledColor},
    {"disabledFrame", LayoutPropertyKey::DisabledFrame},
    {"displayFrame", LayoutPropertyKey::DisplayFrame},
    {"enabled", LayoutPropertyKey::Enabled},
    {"extTags", LayoutPropertyKey::ExtTags},
    {"file", LayoutPropertyKey::File},
    {"flipX", LayoutPropertyKey::FlipX},
    {"flipY", LayoutPropertyKey::FlipY},
    {"fontName", LayoutPropertyKey::FontName},
    {"fontSize", LayoutPropertyKey::FontSize},
    {"horizontalAlignment", LayoutPropertyKey::HorizontalAlignment},
    {"ignoreAnchorPointForPosition", LayoutPropertyKey::IgnoreAnchorPointForPosition},
    {"insets", LayoutPropertyKey::Insets},
    {"keypadEnabled", LayoutPropertyKey::KeypadEnabled},
    {"normalFrame", LayoutPropertyKey::NormalFrame},
    {"opacity", LayoutPropertyKey::Opacity},
    {"position", LayoutPropertyKey::Position},
    {"preferredSize", LayoutPropertyKey::PreferredSize},
    {"rotation", LayoutPropertyKey::Rotation},
    {"scale", LayoutPropertyKey::Scale},
    {"selectedFrame", LayoutPropertyKey::SelectedFrame},
    {"selector", LayoutPropertyKey::Selector},
    {"skew", LayoutPropertyKey::Skew},
    {"startFromVisible", LayoutPropertyKey::StartFromVisible},
    {"stretchFactor", LayoutPropertyKey::StretchFactor},
    {"tag", LayoutPropertyKey::Tag},
    {"text", LayoutPropertyKey::Text},
    {"timelineName", LayoutPropertyKey::TimelineName},
    {"touchEnabled", LayoutPropertyKey::TouchEnabled},
    {"verticalAlignment", LayoutPropertyKey::VerticalAlignment},
    {"visible", LayoutPropertyKey::Visible},
    {"zOrder", LayoutPropertyKey::ZOrder},
}};

// Percent is on a scale of 100: 50 with a parent length of 320 gives 50 * 320 / 100 = 160. Points
// pass through unchanged.
float resolveLength(float value, LengthUnit unit, float parent) {
    return unit == LengthUnit::Percent ? value * parent / 100.0f : value;
}

} // namespace

LayoutPropertyKey layoutPropertyKey(std::string_view name) {
    // lower_bound finds the first entry not less than `name`, which need not be equal: "colour"
    // lands on "contentSize". The second comparison turns such a near miss into Unknown.
    const auto found =
        std::lower_bound(kKeyNames.begin(), kKeyNames.end(), name,
                         [](const KeyName& entry, std::string_view n) { return entry.name < n; });
    return found != kKeyNames.end() && found->name == name ? found->key
                                                           : LayoutPropertyKey::Unknown;
}

// ---- LayoutLoadContext ----

std::string_view LayoutLoadContext::className() const {
    return m_document->text(m_document->nodes[m_node].className);
}

LayoutPropertyKey LayoutLoadContext::keyOf(StringId name) const {
    // m_keys is a table of keys indexed by StringId that saves the text search; without it, or for
    // an id beyond its end, the name is looked up afresh.
    if (m_keys && name < m_keys->size())
        return (*m_keys)[name];
    return layoutPropertyKey(m_document->text(name));
}

const LayoutProperty* LayoutLoadContext::findProperty(LayoutPropertyKey key) const {
    // The first match wins. Unrecognised names share one key, so asking for Unknown gives the
    // first of them.
    for (const LayoutProperty& property : properties())
        if (keyOf(property.name) == key)
            return &property;
    return nullptr;
}

Vec2 LayoutLoadContext::resolve(const LayoutPosition& position) const {
    return Vec2(resolveLength(position.x, position.unitX, m_parentSize.width),
                resolveLength(position.y, position.unitY, m_parentSize.height));
}

Size LayoutLoadContext::resolve(const LayoutSize& size) const {
    return Size(resolveLength(size.width, size.unitWidth, m_parentSize.width),
                resolveLength(size.height, size.unitHeight, m_parentSize.height));
}

SpriteFrame* LayoutLoadContext::spriteFrame(const LayoutSpriteFrame& frame) const {
    // Leaves before the lookup, so that a missing picture causes no warning in this mode.
    if (m_picturesOptional)
        return nullptr;
    const std::string name = string(frame.frame);
    if (name.empty())
        return nullptr;
    // The lookup goes by the frame name alone; the sheet only helps to identify the picture in the
    // warning.
    SpriteFrame* found = SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!found) {
        const std::string sheet = string(frame.sheet);
        warn("no sprite frame or image '" + name + "'" +
             (sheet.empty() ? std::string() : " (sheet '" + sheet + "')"));
    }
    return found;
}

Node* LayoutLoadContext::readEmbeddedFile(const std::string& path) {
    // Both ways to fail are recorded through fail() before null is returned, so a caller can pass
    // the null on without reporting it again.
    if (!m_readEmbedded) {
        fail("embedded file '" + path + "' cannot be read here");
        return nullptr;
    }
    Node* root = m_readEmbedded(path, m_parentSize);
    if (!root)
        fail("the embedded file '" + path + "' did not load");
    return root;
}

void LayoutLoadContext::warn(const std::string& text) const {
    // className() is a view with a length, so it is printed with "%.*s", whose precision argument
    // must be an int.
    logPrint(LogPriority::Warn, "layout", "%s: node %u (%.*s): %s", m_fileName->c_str(), m_node,
             static_cast<int>(className().size()), className().data(), text.c_str());
}

void LayoutLoadContext::fail(const std::string& text) {
    const std::string line = *m_fileName + ": node " + std::to_string(m_node) + " (" +
                             std::string(className()) + "): " + text;
    // Only the first failure reaches the caller's error text, and text already there is kept;
    // later failures are still logged. Nothing is thrown, so the calling code has to return by
    // itself.
    if (!m_failed && m_error && m_error->empty())
        *m_error = line;
    m_failed = true;
    logWrite(LogPriority::Error, "layout", line);
}

// A mismatch is a warning, not a failure: m_failed stays as it was and loading can go on.
void LayoutLoadContext::wrongType(const LayoutPropertyView& property, PropertyType expected) const {
    warn("property '" + std::string(property.name) + "' is a " +
         propertyTypeName(propertyType(*property.value)) + ", not a " + propertyTypeName(expected) +
         "; ignored");
}

// ---- LayoutNodeLoader ----

Node* LayoutNodeLoader::createNode(LayoutLoadContext& context) const {
    if (m_base)
        return m_base->createNode(context);
    context.fail("the loader of this class makes no nodes");
    return nullptr;
}

bool LayoutNodeLoader::applyProperty(Node* node, const LayoutPropertyView& property,
                                     LayoutLoadContext& context) const {
    // False means that no loader in the chain took the property.
    return m_base ? m_base->applyProperty(node, property, context) : false;
}

namespace {

// A loader made of two optional functions. An empty one falls through to the base class, which
// asks the base loader, so a class can add properties and still inherit node creation.
class FunctionLoader final : public LayoutNodeLoader {
public:
    FunctionLoader(std::shared_ptr<const LayoutNodeLoader> base, LayoutCreateFunction create,
                   LayoutApplyFunction apply)
        : LayoutNodeLoader(std::move(base)), m_create(std::move(create)),
          m_apply(std::move(apply)) {}

    Node* createNode(LayoutLoadContext& context) const override {
        return m_create ? m_create(context) : LayoutNodeLoader::createNode(context);
    }
    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        // True ends the search, so this function can override a property that the base also
        // handles; false offers the same property to the base.
        if (m_apply && m_apply(node, property, context))
            return true;
        return LayoutNodeLoader::applyProperty(node, property, context);
    }

private:
    LayoutCreateFunction m_create;
    LayoutApplyFunction m_apply;
};

} // namespace

// A null `base` ends the chain; such a loader needs a `create` function, or createNode() fails.
// The shared pointer keeps the base alive as long as this loader.
std::shared_ptr<LayoutNodeLoader> makeLayoutLoader(std::shared_ptr<const LayoutNodeLoader> base,
                                                   LayoutCreateFunction create,
                                                   LayoutApplyFunction apply) {
    return std::make_shared<FunctionLoader>(std::move(base), std::move(create), std::move(apply));
}

} // namespace engine
