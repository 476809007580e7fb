// Node loaders: how the layout reader turns one node record of a layout file into a live node.
//
// A loader makes the node of its class (createNode) and applies the node's properties to it,
// one at a time, in file order (applyProperty). A loader may be built on a base loader: every
// property it does not handle itself goes to the base, so a class that adds one property to
// an engine class (a clip layer on top of the colour layer, say) reuses the whole base loader
// for everything else. The reader logs a property that no loader of the chain handles and goes
// on.
//
// Property names arrive both as text and as a LayoutPropertyKey (the reader maps each name of
// a file to its key once), so that the engine's loaders compare small numbers instead of texts.
//
// Loaders hold no state of their own between calls: one loader serves every file of the
// process (see LayoutLoaderRegistry.h). Render thread only.
#pragma once

#include "engine/base/Types.h"
#include "engine/layout/LayoutDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class LayoutLoadContext;
class Node;
class SpriteFrame;

// The property names the engine's loaders know (FORMAT.md, section 2). Unknown: any other
// name; loaders of other classes compare the text.
enum class LayoutPropertyKey : uint8_t {
    Unknown = 0,
    Position,
    AnchorPoint,
    IgnoreAnchorPointForPosition,
    ContentSize,
    Scale,
    Rotation,
    Skew,
    Visible,
    Tag,
    ZOrder,
    ExtTags,
    Opacity,
    Color,
    CascadeOpacityEnabled,
    CascadeColorEnabled,
    DisplayFrame,
    FlipX,
    FlipY,
    BlendFunc,
    Insets,
    PreferredSize,
    TouchEnabled,
    KeypadEnabled,
    Text,
    FontName,
    FontSize,
    Dimensions,
    HorizontalAlignment,
    VerticalAlignment,
    Enabled,
    Selector,
    NormalFrame,
    SelectedFrame,
    DisabledFrame,
    DisabledColor,
    File,
    StartFromVisible,
    TimelineName,
    StretchFactor,
};
// The key of a property name (Unknown for names outside the list).
LayoutPropertyKey layoutPropertyKey(std::string_view name);

// One property of the node being loaded.
struct LayoutPropertyView {
    LayoutPropertyKey key = LayoutPropertyKey::Unknown;
    std::string_view name;
    const PropertyValue* value = nullptr;

    // The value when it has type T; otherwise null (the caller logs with wrongType()).
    template <typename T>
    const T* as() const {
        return std::get_if<T>(value);
    }
};

// What a loader may ask about the node being loaded and the file it is in. Made by the reader.
class LayoutLoadContext {
public:
    const LayoutDocument& document() const { return *m_document; }
    // The file being read, as the reader was given it (for log lines).
    const std::string& fileName() const { return *m_fileName; }
    uint32_t nodeIndex() const { return m_node; }
    std::string_view className() const;
    // What percent positions and sizes of this node resolve against: the reader's parent size
    // for the root, the parent's content size for every other node.
    const Size& parentSize() const { return m_parentSize; }

    std::string_view text(StringId id) const { return m_document->text(id); }
    std::string string(StringId id) const { return std::string(m_document->text(id)); }
    // The node's properties in file order, and the first one with a key (null when absent).
    LayoutRange<LayoutProperty> properties() const { return m_document->propertiesOf(m_node); }
    const LayoutProperty* findProperty(LayoutPropertyKey key) const;
    LayoutPropertyKey keyOf(StringId name) const;

    // Points: percent coordinates become that share of the parent size's width or height.
    Vec2 resolve(const LayoutPosition& position) const;
    Size resolve(const LayoutSize& size) const;
    // The frame through the sprite-frame cache (a frame name or an image path); null, with a
    // logged line, when there is none. Always null when the reader skips pictures.
    SpriteFrame* spriteFrame(const LayoutSpriteFrame& frame) const;
    // True when the reader was told that missing pictures are no failure (layoutc --check):
    // loaders then make nodes that need a picture from a stand-in.
    bool picturesOptional() const { return m_picturesOptional; }

    // Records the menu selector of the node; the reader asks its owner after the member hook.
    void setMenuSelector(StringId name) { m_selector = name; }
    // Reads an embedded layout file (path in the resource tree) with the reader's owner, its
    // percent values resolving against this node's parent size. Its root (autoreleased), or
    // null after the failure was recorded (the containing file then fails too).
    Node* readEmbeddedFile(const std::string& path);

    // Logs "<file>: node <i> (<class>): <text>" under the tag "layout".
    void warn(const std::string& text) const;
    // Records that the file cannot be loaded; the reader stops after this node.
    void fail(const std::string& text);
    bool failed() const { return m_failed; }
    // Logs a property whose value has another type than the loader expects.
    void wrongType(const LayoutPropertyView& property, PropertyType expected) const;

private:
    friend class LayoutReader;
    LayoutLoadContext() = default;

    const LayoutDocument* m_document = nullptr;
    const std::string* m_fileName = nullptr;
    const std::vector<LayoutPropertyKey>* m_keys = nullptr; // by string id
    uint32_t m_node = 0;
    Size m_parentSize;
    StringId m_selector = kNoString;
    bool m_failed = false;
    bool m_picturesOptional = false;
    std::string* m_error = nullptr; // receives the first failure's log line
    std::function<Node*(const std::string& path, const Size& parentSize)> m_readEmbedded;
};

class LayoutNodeLoader {
public:
    // `base` handles every property this loader does not; it may be null.
    explicit LayoutNodeLoader(std::shared_ptr<const LayoutNodeLoader> base = nullptr)
        : m_base(std::move(base)) {}
    virtual ~LayoutNodeLoader() = default;
    LayoutNodeLoader(const LayoutNodeLoader&) = delete;
    LayoutNodeLoader& operator=(const LayoutNodeLoader&) = delete;

    // Makes the node (autoreleased) before its properties are applied; it may look at them
    // (context.properties()) when its class needs some of them at creation. Null (after
    // context.fail or a logged line) when it cannot. The default asks the base loader.
    virtual Node* createNode(LayoutLoadContext& context) const;
    // Applies one property; true when it was handled (also when its value was refused with a
    // logged line). The default hands it to the base loader; false without one.
    virtual bool applyProperty(Node* node, const LayoutPropertyView& property,
                               LayoutLoadContext& context) const;

    const std::shared_ptr<const LayoutNodeLoader>& base() const { return m_base; }

private:
    std::shared_ptr<const LayoutNodeLoader> m_base;
};

// A loader made of two functions on top of `base`: `create` makes the node (empty: the
// base's), `apply` handles the properties it knows and answers false for the others, which go
// to the base. For classes that add a property or two to an engine class.
using LayoutCreateFunction = std::function<Node*(LayoutLoadContext&)>;
using LayoutApplyFunction =
    std::function<bool(Node*, const LayoutPropertyView&, LayoutLoadContext&)>;
std::shared_ptr<LayoutNodeLoader> makeLayoutLoader(std::shared_ptr<const LayoutNodeLoader> base,
                                                   LayoutCreateFunction create,
                                                   LayoutApplyFunction apply);

} // namespace engine
