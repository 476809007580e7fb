/*
 * Creates the engine's own node classes from layout data and applies the stored properties to
 * them. registerEngineLoaders builds one loader per class name and links it to the loader of a
 * more general class. In createNode a loader looks up the values its class needs at construction;
 * in applyProperty it handles the keys it knows and leaves the rest to LayoutNodeLoader, which was
 * given the base loader. A result of true means the property is dealt with, even if its value had
 * the wrong type or did not fit the node. The loaders keep no state per node: what belongs to the
 * current load comes in through the context.
 */
#include "engine/layout/EngineLayoutLoaders.h"

#include "engine/input/InputEnable.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

using Key = LayoutPropertyKey;

// Reads a typed value or logs the mismatch; the property then counts as handled.
template <typename T>
const T* typed(const LayoutPropertyView& property, PropertyType expected,
               LayoutLoadContext& context) {
    const T* value = property.as<T>();
    if (!value)
        context.wrongType(property, expected);
    return value;
}

// Declares `value` and, on a type mismatch, returns true from the enclosing function, so a
// property that was already logged is not offered to a base loader as well. It expects variables
// named `property` and `context` in scope. Cases that use it need their own braces, because it
// declares a variable.
#define LAYOUT_VALUE(Type, expected)                                                               \
    const Type* value = typed<Type>(property, PropertyType::expected, context);                    \
    if (!value)                                                                                    \
        return true;

// ---- Node ----

class NodeLoader : public LayoutNodeLoader {
public:
    // The root of the chains: it has no base loader, so its applyProperty answers false for an
    // unknown key instead of passing it on.
    NodeLoader() : LayoutNodeLoader(nullptr) {}
    Node* createNode(LayoutLoadContext&) const override { return Node::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        switch (property.key) {
        case Key::Position: {
            LAYOUT_VALUE(LayoutPosition, Position);
            // Positions and sizes are resolved through the context before use, while the anchor
            // point, scale and skew are applied exactly as stored.
            node->setPosition(context.resolve(*value));
            return true;
        }
        case Key::AnchorPoint: {
            LAYOUT_VALUE(LayoutPoint, Point);
            node->setAnchorPoint(Vec2(value->x, value->y));
            return true;
        }
        case Key::IgnoreAnchorPointForPosition: {
            LAYOUT_VALUE(bool, Bool);
            node->ignoreAnchorPointForPosition(*value);
            return true;
        }
        case Key::ContentSize: {
            LAYOUT_VALUE(LayoutSize, Size);
            node->setContentSize(context.resolve(*value));
            return true;
        }
        case Key::Scale: {
            LAYOUT_VALUE(LayoutScale, Scale);
            node->setScaleX(value->x);
            node->setScaleY(value->y);
            return true;
        }
        case Key::Rotation: {
            LAYOUT_VALUE(float, Float);
            node->setRotation(*value);
            return true;
        }
        case Key::Skew: {
            LAYOUT_VALUE(LayoutPoint, Point);
            node->setSkewX(value->x);
            node->setSkewY(value->y);
            return true;
        }
        case Key::Visible: {
            LAYOUT_VALUE(bool, Bool);
            node->setVisible(*value);
            return true;
        }
        case Key::Tag: {
            LAYOUT_VALUE(int32_t, Int);
            node->setTag(*value);
            return true;
        }
        case Key::ZOrder: {
            LAYOUT_VALUE(int32_t, Int);
            node->setZOrder(*value);
            return true;
        }
        case Key::ExtTags: {
            LAYOUT_VALUE(LayoutText, Text);
            // One text holds several tags separated by commas: "shop, big" adds the tags "shop"
            // and "big".
            for (const std::string& tag : splitLayoutTags(context.text(value->id)))
                node->addTagStr(tag);
            return true;
        }
        default:
            // No loader further down could know the key, so false reports it as not handled.
            return false;
        }
    }
};

// ---- ColorNode (NodeRGBA) ----

class ColorNodeLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override { return NodeRGBA::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        // A first pass that lets just the four colour keys through, so other properties skip the
        // cast and go straight to the base loader.
        switch (property.key) {
        case Key::Opacity:
        case Key::Color:
        case Key::CascadeOpacityEnabled:
        case Key::CascadeColorEnabled:
            break;
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
        auto* rgba = dynamic_cast<NodeRGBA*>(node);
        // The node need not be a colour node; the key is then treated like any other that this
        // loader does not know.
        if (!rgba)
            return LayoutNodeLoader::applyProperty(node, property, context);
        switch (property.key) {
        case Key::Opacity: {
            LAYOUT_VALUE(LayoutOpacity, Opacity);
            rgba->setOpacity(value->value);
            return true;
        }
        case Key::Color: {
            LAYOUT_VALUE(Color3B, Color);
            rgba->setColor(*value);
            return true;
        }
        case Key::CascadeOpacityEnabled: {
            LAYOUT_VALUE(bool, Bool);
            rgba->setCascadeOpacityEnabled(*value);
            return true;
        }
        // Can only be CascadeColorEnabled, since the first switch let no other remaining key pass.
        // A key added up there needs its own case here, or it would be applied as this flag.
        default: {
            LAYOUT_VALUE(bool, Bool);
            rgba->setCascadeColorEnabled(*value);
            return true;
        }
        }
    }
};

// T is the class whose setBlendFunc is called. False means the node is not a T; a value of the
// wrong type is logged and gives true. SpriteLoader returns this result, while the other callers
// ignore it and count the property as handled.
template <typename T>
bool applyBlend(Node* node, const LayoutPropertyView& property, LayoutLoadContext& context) {
    auto* target = dynamic_cast<T*>(node);
    if (!target)
        return false;
    LAYOUT_VALUE(BlendFunc, BlendFunc);
    target->setBlendFunc(*value);
    return true;
}

// Fetches a picture while the node is still being created. Null stands for a missing property, a
// value of another type and a frame the context could not supply; nothing is logged here, so the
// caller decides whether that is an error.
SpriteFrame* frameProperty(LayoutLoadContext& context, LayoutPropertyKey key) {
    const LayoutProperty* property = context.findProperty(key);
    if (!property)
        return nullptr;
    const auto* frame = std::get_if<LayoutSpriteFrame>(&property->value);
    return frame ? context.spriteFrame(*frame) : nullptr;
}

// ---- Sprite ----

class SpriteLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override { return Sprite::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        auto* sprite = dynamic_cast<Sprite*>(node);
        // Sprite keys are tried only on a real Sprite; for another node, every key goes to the
        // base loader.
        if (sprite) {
            switch (property.key) {
            case Key::DisplayFrame: {
                LAYOUT_VALUE(LayoutSpriteFrame, SpriteFrame);
                // Setting the blend function again here makes the order in the file irrelevant. If
                // BlendFunc was applied earlier, this restores it after the texture change; if it
                // comes later, its own case simply sets it once more. Without a frame the sprite
                // stays as it was created, and the property still counts as handled.
                if (SpriteFrame* frame = context.spriteFrame(*value)) {
                    sprite->setDisplayFrame(frame);
                    // A new texture resets the blend function; the file's own one wins.
                    if (const LayoutProperty* blend = context.findProperty(Key::BlendFunc))
                        if (const auto* func = std::get_if<BlendFunc>(&blend->value))
                            sprite->setBlendFunc(*func);
                }
                return true;
            }
            case Key::FlipX: {
                LAYOUT_VALUE(bool, Bool);
                sprite->setFlipX(*value);
                return true;
            }
            case Key::FlipY: {
                LAYOUT_VALUE(bool, Bool);
                sprite->setFlipY(*value);
                return true;
            }
            case Key::BlendFunc:
                // True here in either case, because the cast to Sprite has already succeeded
                // above.
                return applyBlend<Sprite>(node, property, context);
            default:
                break;
            }
        }
        return LayoutNodeLoader::applyProperty(node, property, context);
    }
};

// ---- NineSliceSprite ----

class NineSliceLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext& context) const override {
        // The frame is an argument of the factory call, so it must be looked up now and cannot
        // wait for applyProperty.
        SpriteFrame* frame = frameProperty(context, Key::DisplayFrame);
        if (!frame && context.picturesOptional())
            return NodeRGBA::create(); // stand-in: the check only needs the tree
        // Reached only when pictures are required: the failure is recorded in the context and null
        // tells the caller that there is no node.
        if (!frame) {
            context.fail("a nine-slice sprite needs its displayFrame picture");
            return nullptr;
        }
        return NineSliceSprite::createWithSpriteFrame(frame);
    }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        switch (property.key) {
        case Key::DisplayFrame:
            return true; // used at creation
        case Key::Insets: {
            LAYOUT_VALUE(LayoutInsets, Insets);
            if (auto* sprite = dynamic_cast<NineSliceSprite*>(node))
                sprite->setInsets(value->left, value->top, value->right, value->bottom);
            return true;
        }
        case Key::PreferredSize: {
            LAYOUT_VALUE(LayoutSize, Size);
            // Sets the same content size as the ContentSize key does, so if a file has both, the
            // one applied last wins.
            node->setContentSize(context.resolve(*value));
            return true;
        }
        case Key::BlendFunc:
            applyBlend<NineSliceSprite>(node, property, context);
            return true;
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
    }
};

// ---- Layer ----

class LayerLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override { return Layer::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        if (property.key == Key::TouchEnabled) {
            LAYOUT_VALUE(bool, Bool);
            // Casts to the interface and not to Layer, so any node class that implements the
            // switch can use this loader. A node without it ignores the value, and the property
            // still counts as handled. MenuLoader and LayerColorLoader reach this code through
            // their base.
            if (auto* receiver = dynamic_cast<TouchEnableProtocol*>(node))
                receiver->setTouchEnabled(*value);
            return true;
        }
        if (property.key == Key::KeypadEnabled) {
            LAYOUT_VALUE(bool, Bool);
            if (auto* receiver = dynamic_cast<KeypadEnableProtocol*>(node))
                receiver->setKeypadEnabled(*value);
            return true;
        }
        return LayoutNodeLoader::applyProperty(node, property, context);
    }
};

// ---- LayerColor ----

class LayerColorLoader : public LayoutNodeLoader {
public:
    // Takes two loaders because the layer chain runs through LayerLoader to NodeLoader and has no
    // colour loader in it. Colour and opacity are therefore sent sideways to colorNode, and the
    // other unknown keys go down the usual chain.
    LayerColorLoader(std::shared_ptr<const LayoutNodeLoader> base,
                     std::shared_ptr<const LayoutNodeLoader> colorNode)
        : LayoutNodeLoader(std::move(base)), m_colorNode(std::move(colorNode)) {}
    Node* createNode(LayoutLoadContext&) const override { return LayerColor::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        switch (property.key) {
        case Key::Color:
        case Key::Opacity:
            // The colour node's loader knows them; a layer is a colour node here.
            return m_colorNode->applyProperty(node, property, context);
        case Key::BlendFunc:
            applyBlend<LayerColor>(node, property, context);
            return true;
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
    }

private:
    // The same object that serves "ColorNode"; shared ownership keeps it alive for as long as this
    // loader needs it.
    std::shared_ptr<const LayoutNodeLoader> m_colorNode;
};

// ---- Label ----

std::string textProperty(LayoutLoadContext& context, LayoutPropertyKey key,
                         const std::string& fallback) {
    // The fallback covers both a missing property and one that holds something other than text.
    // Neither is logged, here or in the two helpers below.
    const LayoutProperty* property = context.findProperty(key);
    const auto* text = property ? std::get_if<LayoutText>(&property->value) : nullptr;
    return text ? context.string(text->id) : fallback;
}

// Accepts only a stored float and does not convert: a font size stored as the integer 20 is not
// found here, and the fallback of 12 is used.
float floatProperty(LayoutLoadContext& context, LayoutPropertyKey key, float fallback) {
    const LayoutProperty* property = context.findProperty(key);
    const auto* value = property ? std::get_if<float>(&property->value) : nullptr;
    return value ? *value : fallback;
}

// Likewise accepts only a stored int32_t; a float such as 1.0 gives the fallback.
int intProperty(LayoutLoadContext& context, LayoutPropertyKey key, int fallback) {
    const LayoutProperty* property = context.findProperty(key);
    const auto* value = property ? std::get_if<int32_t>(&property->value) : nullptr;
    return value ? *value : fallback;
}

template <typename E>
E alignment(int value, E fallback) {
    // Stored numbers 0 to 2 are cast straight to the enum, so its values must keep the numbering
    // used in the files. A 3 or a -1 gives the fallback instead of an invalid enum value.
    return value >= 0 && value <= 2 ? static_cast<E>(value) : fallback;
}

class LabelLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext& context) const override {
        // Keeps its default value when the file has no Dimensions or stores them as another type.
        Size dimensions;
        if (const LayoutProperty* property = context.findProperty(Key::Dimensions))
            if (const auto* size = std::get_if<LayoutSize>(&property->value))
                dimensions = context.resolve(*size);
        // A missing property reads as 0 and is cast like a stored 0; the named fallback applies
        // just to numbers out of range.
        const auto h =
            alignment(intProperty(context, Key::HorizontalAlignment, 0), TextHAlignment::Left);
        const auto v =
            alignment(intProperty(context, Key::VerticalAlignment, 0), TextVAlignment::Top);
        // The whole text setup is passed in one call. Without properties this gives an empty text
        // in the default font at size 12.
        return Label::create(textProperty(context, Key::Text, std::string()),
                             textProperty(context, Key::FontName, Label::defaultFontName),
                             floatProperty(context, Key::FontSize, 12), dimensions, h, v);
    }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        switch (property.key) {
        // Known but already consumed, so they must not reach the base loaders, which would see
        // Text or FontSize as unknown keys.
        case Key::Text:
        case Key::FontName:
        case Key::FontSize:
        case Key::Dimensions:
        case Key::HorizontalAlignment:
        case Key::VerticalAlignment:
            return true; // used at creation
        case Key::BlendFunc:
            // Uses the label as a Sprite to set its blend function. The property counts as handled
            // whether or not the cast succeeds.
            applyBlend<Sprite>(node, property, context);
            return true;
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
    }
};

// ---- Menu ----

class MenuLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override {
        Menu* menu = Menu::create();
        // Gives the menu a definite starting position. It has to be set here, before any property
        // is applied, so that a Position in the file can replace it.
        if (menu)
            menu->setPosition(Vec2::zero());
        return menu;
    }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        // Must be caught before the base call, since neither LayerLoader nor NodeLoader knows this
        // key. Touch and keypad switches do go on to LayerLoader.
        if (property.key == Key::Enabled) {
            LAYOUT_VALUE(bool, Bool);
            if (auto* menu = dynamic_cast<Menu*>(node))
                menu->setEnabled(*value);
            return true;
        }
        return LayoutNodeLoader::applyProperty(node, property, context);
    }
};

// ---- MenuItem and its kinds ----

class MenuItemLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override { return MenuItem::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        if (property.key == Key::Selector) {
            LAYOUT_VALUE(LayoutSelector, Selector);
            // The selector's name is handed to the context; the item itself is not changed here.
            context.setMenuSelector(value->name);
            return true;
        }
        if (property.key == Key::Enabled) {
            LAYOUT_VALUE(bool, Bool);
            if (auto* item = dynamic_cast<MenuItem*>(node))
                item->setEnabled(*value);
            return true;
        }
        return LayoutNodeLoader::applyProperty(node, property, context);
    }
};

// The three keys that MenuItemImageLoader reads in createNode and then has to skip in
// applyProperty.
bool isItemFrame(LayoutPropertyKey key) {
    return key == Key::NormalFrame || key == Key::SelectedFrame || key == Key::DisabledFrame;
}

class MenuItemImageLoader : public LayoutNodeLoader {
public:
    // One loader class serves two names, because both need the same frames and the same checks.
    // The flag just chooses what is built from them: a MenuItemSprite if true, a MenuItemImage if
    // false.
    MenuItemImageLoader(std::shared_ptr<const LayoutNodeLoader> base, bool spriteItem)
        : LayoutNodeLoader(std::move(base)), m_spriteItem(spriteItem) {}

    Node* createNode(LayoutLoadContext& context) const override {
        SpriteFrame* normal = frameProperty(context, Key::NormalFrame);
        // Tested before the failure below, so a load that can do without pictures gets a plain
        // MenuItem. That still takes a selector and an enabled flag through the base loader.
        if (!normal && context.picturesOptional())
            return MenuItem::create(); // stand-in for the check
        if (!normal) {
            context.fail("a menu item with pictures needs its normalFrame");
            return nullptr;
        }
        // These two are optional: a null is passed on to the factory, and only the normal frame is
        // required.
        SpriteFrame* selected = frameProperty(context, Key::SelectedFrame);
        SpriteFrame* disabled = frameProperty(context, Key::DisabledFrame);
        if (!m_spriteItem)
            return MenuItemImage::createWithSpriteFrames(normal, selected, disabled);
        // MenuItemSprite takes nodes where MenuItemImage takes frames, so each frame is wrapped in
        // its own Sprite; a missing frame stays a null node.
        auto sprite = [](SpriteFrame* frame) -> Node* {
            return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
        };
        return MenuItemSprite::create(sprite(normal), sprite(selected), sprite(disabled));
    }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        // Skipped whatever the value's type, as createNode has already dealt with it. Selector and
        // Enabled go on to MenuItemLoader.
        if (isItemFrame(property.key))
            return true; // used at creation
        return LayoutNodeLoader::applyProperty(node, property, context);
    }

private:
    bool m_spriteItem;
};

class MenuItemLabelLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext& context) const override {
        // Uses the same fallbacks as LabelLoader, but reads no dimensions or alignments; those
        // keys are not listed below either, so they go to the base loader.
        return MenuItemLabel::create(textProperty(context, Key::Text, std::string()),
                                     textProperty(context, Key::FontName, Label::defaultFontName),
                                     floatProperty(context, Key::FontSize, 12));
    }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        switch (property.key) {
        case Key::Text:
        case Key::FontName:
        case Key::FontSize:
            return true; // used at creation
        case Key::DisabledColor: {
            LAYOUT_VALUE(Color3B, Color);
            // Unlike the text and font, the disabled colour is set after creation, which is why
            // this key is not in the group above.
            if (auto* item = dynamic_cast<MenuItemLabel*>(node))
                item->setDisabledColor(*value);
            return true;
        }
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
    }
};

// ---- LayoutFileNode ----

class LayoutFileNodeLoader : public LayoutNodeLoader {
public:
    using LayoutNodeLoader::LayoutNodeLoader;
    Node* createNode(LayoutLoadContext&) const override { return LayoutFileNode::create(); }

    bool applyProperty(Node* node, const LayoutPropertyView& property,
                       LayoutLoadContext& context) const override {
        auto* fileNode = dynamic_cast<LayoutFileNode*>(node);
        // For a node of another class none of the keys below apply, so all of them go to the base
        // loader.
        if (!fileNode)
            return LayoutNodeLoader::applyProperty(node, property, context);
        switch (property.key) {
        case Key::File: {
            LAYOUT_VALUE(LayoutFileRef, LayoutFile);
            // Loads the nested layout while the outer one is still being read: the stored id is
            // turned into a path, the context reads that file, and the resulting node is handed to
            // the file node.
            fileNode->setEmbeddedNode(context.readEmbeddedFile(context.string(value->path)));
            return true;
        }
        case Key::StartFromVisible: {
            LAYOUT_VALUE(bool, Bool);
            fileNode->setStartFromVisible(*value);
            return true;
        }
        case Key::TimelineName: {
            LAYOUT_VALUE(LayoutTimelineRef, TimelineName);
            // The file stores an id and not the name itself, so it is looked up in the context as
            // the path above is.
            fileNode->setTimelineName(context.string(value->name));
            return true;
        }
        case Key::StretchFactor: {
            LAYOUT_VALUE(float, Float);
            fileNode->setStretchFactor(*value);
            return true;
        }
        default:
            return LayoutNodeLoader::applyProperty(node, property, context);
        }
    }
};

#undef LAYOUT_VALUE

} // namespace

// Splits at commas, trims white space from both ends of each piece and drops empty pieces. Order
// and duplicates are kept: " a, ,b,a" gives "a", "b", "a". Spaces inside a tag stay.
std::vector<std::string> splitLayoutTags(std::string_view text) {
    std::vector<std::string> tags;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. With "a," the second round
    // starts at 2, equal to the size; substr allows that and gives an empty piece, which is
    // dropped. An empty text likewise gives no tags.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        // A fixed set of ASCII characters, so the result does not depend on the locale, and bytes
        // of multi-byte UTF-8 characters are not cut off.
        const auto isSpace = [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        };
        // The test for empty comes first because front and back must not be called on an empty
        // view; a piece made up of spaces shrinks to nothing here.
        while (!piece.empty() && isSpace(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && isSpace(piece.back()))
            piece.remove_suffix(1);
        if (!piece.empty())
            tags.emplace_back(piece);
        start = end + 1;
    }
    return tags;
}

// Base loaders are created before those that build on them, and the shared ones are reused rather
// than made again. An unknown key on a "MenuItemLabel", for example, passes through the loaders
// for MenuItem, ColorNode and Node in turn. The registered names are the ones layout files use for
// their classes, so renaming one affects existing files.
void registerEngineLoaders(LayoutLoaderRegistry& registry) {
    auto node = std::make_shared<NodeLoader>();
    auto colorNode = std::make_shared<ColorNodeLoader>(node);
    auto sprite = std::make_shared<SpriteLoader>(colorNode);
    auto layer = std::make_shared<LayerLoader>(node);
    auto menuItem = std::make_shared<MenuItemLoader>(colorNode);
    registry.registerLoader("Node", node);
    registry.registerLoader("ColorNode", colorNode);
    registry.registerLoader("Sprite", sprite);
    registry.registerLoader("NineSliceSprite", std::make_shared<NineSliceLoader>(colorNode));
    registry.registerLoader("Layer", layer);
    // Built on the layer chain for touch and keypad switches, with the colour loader as its second
    // source.
    registry.registerLoader("LayerColor", std::make_shared<LayerColorLoader>(layer, colorNode));
    registry.registerLoader("Label", std::make_shared<LabelLoader>(colorNode));
    // A menu is based on the layer loader, while the menu items are based on the colour node's.
    registry.registerLoader("Menu", std::make_shared<MenuLoader>(layer));
    registry.registerLoader("MenuItem", menuItem);
    registry.registerLoader("MenuItemImage",
                            std::make_shared<MenuItemImageLoader>(menuItem, false));
    registry.registerLoader("MenuItemSprite",
                            std::make_shared<MenuItemImageLoader>(menuItem, true));
    registry.registerLoader("MenuItemLabel", std::make_shared<MenuItemLabelLoader>(menuItem));
    registry.registerLoader("LayoutFileNode", std::make_shared<LayoutFileNodeLoader>(colorNode));
}

} // namespace engine
