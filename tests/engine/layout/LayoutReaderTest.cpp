// The layout reader: every property type reaches its node, the owner's hooks arrive in file
// order, percent units resolve against the right parent size, the system's classes load
// through a registered loader built on an engine loader, and bad files give a logged failure
// and no root.
#include "tests/engine/layout/LayoutFixtures.h"
#include "tests/engine/layout/ReaderTestSupport.h"
#include "tests/support/LogCapture.h"

#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace engine;
using layout_reader_test::key;
using layout_reader_test::points;
using layout_reader_test::ReaderTest;
using layout_reader_test::RecordingOwner;

namespace {

const LengthUnit kPt = LengthUnit::Points;
const LengthUnit kPc = LengthUnit::Percent;

// Gives null for a null parent, an index past the end or a child of another class, so one
// ASSERT_NE on the result covers these cases.
template <typename T>
T* childAt(Node* parent, size_t index) {
    if (!parent || index >= parent->getChildrenCount())
        return nullptr;
    return dynamic_cast<T*>(parent->getChildren().at(index));
}

// The first child of class T (exactly T, not a subclass).
template <typename T>
T* childOf(Node* parent) {
    // typeid of the dereferenced pointer is the object's real class. A dynamic_cast would accept
    // subclasses too, and the search for a plain NodeRGBA could then stop at a node derived from
    // it. Going by class also keeps the tests independent of the order of the children. Null means
    // no such child; the parent itself must not be null.
    for (Node* child : parent->getChildren())
        if (typeid(*child) == typeid(T))
            return static_cast<T*>(child);
    return nullptr;
}

} // namespace

// One file holds a root with six children of different classes. After the load each child is
// looked up by class and its getters are compared with the values written here.
TEST_F(ReaderTest, EveryPropertyTypeReachesItsNode) {
    {
        LayoutDocumentBuilder effect;
        effect.addNode("ColorNode");
        // No auto-play timeline is set in this file, so if "spin" runs after the load, it is the
        // placeholder's timelineName that chose it.
        effect.addTimeline("spin", 1);
        addFile("effect/star.ccbi", effect);
    }
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Layer");
    // Given in points, because the percentages of the children below are taken from these 400 by
    // 300.
    b.addProperty(root, "contentSize", LayoutSize{400, 300, kPt, kPt});
    b.addProperty(root, "touchEnabled", true);
    const uint32_t sprite = b.addNode("Sprite", {}, static_cast<int32_t>(root));
    b.addProperty(sprite, "position", LayoutPosition{25, 10, kPc, kPt});
    b.addProperty(sprite, "anchorPoint", LayoutPoint{0, 1});
    b.addProperty(sprite, "scale", LayoutScale{2, 3});
    b.addProperty(sprite, "rotation", 45.0f);
    b.addProperty(sprite, "skew", LayoutPoint{5, 6});
    b.addProperty(sprite, "visible", false);
    b.addProperty(sprite, "tag", int32_t{7});
    b.addProperty(sprite, "zOrder", int32_t{3});
    // Spaces around an entry are cut off, empty entries between or after commas are dropped, and
    // the # signs stay, which leaves three tags.
    b.addProperty(sprite, "extTags", b.text(" hero , jump,, #touchable# ,"));
    b.addProperty(sprite, "opacity", LayoutOpacity{128});
    b.addProperty(sprite, "color", Color3B{10, 20, 30});
    // Stands before displayFrame on purpose: the check below shows that setting the frame
    // afterwards leaves the blend function alone.
    b.addProperty(sprite, "blendFunc", BlendFunc{blend::SrcAlpha, blend::One});
    b.addProperty(sprite, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("red.png")});
    b.addProperty(sprite, "flipX", true);
    const uint32_t nine = b.addNode("NineSliceSprite", {}, static_cast<int32_t>(root));
    b.addProperty(nine, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("blue.png")});
    b.addProperty(nine, "insets", LayoutInsets{1, 2, 1, 1});
    // Width and height have units of their own: 50 % of 400 is 200, and the height stays 20
    // points.
    b.addProperty(nine, "preferredSize", LayoutSize{50, 20, kPc, kPt});
    const uint32_t colour = b.addNode("LayerColor", {}, static_cast<int32_t>(root));
    // 100 % of 400 by 50 % of 300 gives 400 by 150.
    b.addProperty(colour, "contentSize", LayoutSize{100, 50, kPc, kPc});
    b.addProperty(colour, "color", Color3B{0, 255, 0});
    b.addProperty(colour, "opacity", LayoutOpacity{64});
    const uint32_t label = b.addNode("Label", {}, static_cast<int32_t>(root));
    b.addProperty(label, "text", b.text("Hello"));
    b.addProperty(label, "fontSize", 20.0f);
    b.addProperty(label, "horizontalAlignment", int32_t{1});
    const uint32_t menu = b.addNode("Menu", {}, static_cast<int32_t>(root));
    const uint32_t item = b.addNode("MenuItemImage", {}, static_cast<int32_t>(menu));
    b.addProperty(item, "normalFrame", LayoutSpriteFrame{kNoString, b.intern("red.png")});
    b.addProperty(item, "selectedFrame", LayoutSpriteFrame{kNoString, b.intern("blue.png")});
    // This load passes no owner that could resolve the handler name, and it has to succeed even
    // so.
    b.addProperty(item, "selector", LayoutSelector{b.intern("onPlay")});
    b.addProperty(item, "enabled", false);
    const uint32_t labelItem = b.addNode("MenuItemLabel", {}, static_cast<int32_t>(menu));
    b.addProperty(labelItem, "text", b.text("Go"));
    b.addProperty(labelItem, "disabledColor", Color3B{1, 2, 3});
    const uint32_t file = b.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
    b.addProperty(file, "file", LayoutFileRef{b.intern("effect/star.ccbi")});
    b.addProperty(file, "timelineName", LayoutTimelineRef{b.intern("spin")});
    b.addProperty(file, "stretchFactor", 3.0f);
    // Position and tag are set on the placeholder but are checked on the embedded root, which
    // takes them over.
    b.addProperty(file, "position", points(5, 6));
    b.addProperty(file, "tag", int32_t{99});
    addFile("all.ccbi", b);

    Node* loaded = load("all.ccbi");
    ASSERT_NE(loaded, nullptr) << m_reader.getLastError();
    auto* layer = dynamic_cast<Layer*>(loaded);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(400, 300));
    EXPECT_TRUE(layer->isTouchEnabled());
    // Sprite, nine-slice, colour layer, label, menu and embedded root. A placeholder left beside
    // the embedded root would make it seven.
    ASSERT_EQ(layer->getChildrenCount(), 6u);

    auto* s = childOf<Sprite>(layer);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(100, 10)); // 25 % of the root's 400
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getRotation(), 45);
    EXPECT_EQ(s->getSkewX(), 5);
    EXPECT_EQ(s->getSkewY(), 6);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getTag(), 7);
    EXPECT_EQ(s->getZOrder(), 3);
    EXPECT_EQ(s->getTagStrs(), (engine::Node::TagSet{"hero", "jump", "#touchable#"}));
    EXPECT_EQ(s->getOpacity(), 128);
    EXPECT_EQ(s->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{blend::SrcAlpha, blend::One})); // set before the frame
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame("red.png")));
    // The file gives the sprite no contentSize, so this size comes from the frame.
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    EXPECT_TRUE(s->isFlipX());

    auto* n = childOf<NineSliceSprite>(layer);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getSpriteFrame(), SpriteFrameCache::getInstance().findSpriteFrame("blue.png"));
    // The top inset is the only one that is not 1, so a swapped order of the four values would
    // show.
    EXPECT_EQ(n->getInsetTop(), 2);
    EXPECT_EQ(n->getPreferredSize(), Size(200, 20));

    auto* c = childOf<LayerColor>(layer);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getContentSize(), Size(400, 150));
    EXPECT_EQ(c->getColor(), (Color3B{0, 255, 0}));
    EXPECT_EQ(c->getOpacity(), 64);

    auto* l = childOf<Label>(layer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), "Hello");
    EXPECT_EQ(l->getFontSize(), 20);

    auto* m = childOf<Menu>(layer);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getPosition(), Vec2(0, 0));
    // The items are expected in file order: the image item was added to the menu before the label
    // item.
    auto* image = childAt<MenuItemImage>(m, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isEnabled());
    ASSERT_NE(image->getSelectedImage(), nullptr);
    auto* text = childAt<MenuItemLabel>(m, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getDisabledColor(), (Color3B{1, 2, 3}));

    // The placeholder gave way to the embedded root, which took its place and settings.
    Node* embedded = childOf<NodeRGBA>(layer);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getPosition(), Vec2(5, 6));
    EXPECT_EQ(embedded->getTag(), 99);
    TimelineManager* embeddedTimelines = TimelineManager::of(embedded);
    ASSERT_NE(embeddedTimelines, nullptr);
    EXPECT_EQ(embeddedTimelines->getAutoPlayTimelineName(), "spin");
    // The factor is kept by the embedded file's manager, not by that of the outer file.
    EXPECT_EQ(embeddedTimelines->getStretchFactor(), 3);
    // Already running, though no frame has passed: without startFromVisible the load starts the
    // auto-play timeline.
    EXPECT_EQ(embeddedTimelines->getRunningTimelineName(), "spin");
    // The outer file has no timelines, yet its root still gets a manager.
    EXPECT_NE(TimelineManager::of(layer), nullptr);
}

// Nodes are visited depth first, a parent before its children, and "@a" with its whole subtree
// comes before "@b". For one node the member hook comes before the selector hook. The callbacks
// follow after the whole tree, timeline by timeline and in the order of their keyframes.
TEST_F(ReaderTest, OwnerHooksArriveInFileOrder) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Node", "@root");
    const uint32_t a = b.addNode("Menu", "@a", static_cast<int32_t>(root));
    b.addProperty(a, "extTags", b.text("menu"));
    const uint32_t item = b.addNode("MenuItemLabel", "@item", static_cast<int32_t>(a));
    b.addProperty(item, "text", b.text("x"));
    b.addProperty(item, "tag", int32_t{5});
    b.addProperty(item, "selector", LayoutSelector{b.intern("onItem")});
    // Has no member name, so it causes a selector event but no member event.
    const uint32_t plain = b.addNode("MenuItem", {}, static_cast<int32_t>(a));
    b.addProperty(plain, "selector", LayoutSelector{b.intern("onPlain")});
    b.addNode("Node", "@b", static_cast<int32_t>(root));
    const uint32_t first = b.addTimeline("first", 1);
    b.addCallback(first, 0.25f, "@cb1");
    b.addCallback(first, 0.5f, "@cb2");
    const uint32_t second = b.addTimeline("second", 1);
    b.addCallback(second, 0, "@cb3");
    addFile("hooks.ccbi", b);

    RecordingOwner owner;
    Node* loaded = load("hooks.ccbi", &owner);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(owner.events,
              (std::vector<std::string>{"member @root", "member @a", "member @item",
                                        "selector onItem", "selector onPlain", "member @b",
                                        "callback @cb1", "callback @cb2", "callback @cb3"}));
    // The hooks get the root of the file as their target, not the node they are about.
    for (Node* target : owner.targets)
        EXPECT_EQ(target, loaded);
    // Each member hook sees its node with its properties, in its parent, without the children
    // of the file yet (the label item holds the label it made itself).
    ASSERT_EQ(owner.memberNodes.size(), 4u);
    EXPECT_TRUE(owner.memberNodes[1]->hasTagStr("menu"));
    EXPECT_EQ(owner.childCountAtHook, (std::vector<size_t>{0, 0, 1, 0}));
    // The first entry is the root of the file: it too is already in a parent when its hook runs.
    EXPECT_EQ(owner.hadParentAtHook, (std::vector<bool>{true, true, true, true}));
    // The resolved handler became the item's callback.
    auto* menuItem = dynamic_cast<MenuItem*>(owner.memberNodes[2]);
    ASSERT_NE(menuItem, nullptr);
    menuItem->activate();
    // The owner records the tag of the clicked item, and 5 is the tag set in the file.
    EXPECT_EQ(owner.clickedItems, (std::vector<int>{5}));
}

// Percentages of the root refer to the size handed to the reader, those of a child to the content
// size of its parent. Each axis is resolved by itself.
TEST_F(ReaderTest, PercentUnitsResolveAgainstTheRightParentSize) {
    struct Case {
        const char* what;
        // Passed to the reader as the size around the root; the child's percentages do not use it
        // directly.
        Size parentSize;
        LayoutSize rootSize;
        LayoutPosition rootPosition, childPosition;
        Vec2 wantRoot, wantChild;
    };
    // In the second case the root is 50 % of 800 by 100 % of 600, so 400 by 600, and stands at 50
    // % of 800 and 25 % of 600, so (400, 150). Its child stands at 10 % of 400 and 50 % of 600, so
    // (40, 300). In the third case the root is 200 points by 10 % of 500, so 200 by 50, and a
    // child at 100 % on both axes lands on (200, 50).
    const Case cases[] = {
        {"points stay points",
         Size(800, 600),
         {300, 200, kPt, kPt},
         {10, 20, kPt, kPt},
         {30, 40, kPt, kPt},
         Vec2(10, 20),
         Vec2(30, 40)},
        {"root against the reader's size, child against the root",
         Size(800, 600),
         {50, 100, kPc, kPc},
         {50, 25, kPc, kPc},
         {10, 50, kPc, kPc},
         Vec2(400, 150),
         Vec2(40, 300)},
        {"units per axis",
         Size(1000, 500),
         {200, 10, kPt, kPc},
         {10, 10, kPc, kPt},
         {100, 100, kPc, kPc},
         Vec2(100, 10),
         Vec2(200, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutDocumentBuilder b;
        const uint32_t root = b.addNode("Node");
        b.addProperty(root, "contentSize", c.rootSize);
        b.addProperty(root, "position", c.rootPosition);
        const uint32_t child = b.addNode("Node", {}, static_cast<int32_t>(root));
        b.addProperty(child, "position", c.childPosition);
        // A keyframe in percent resolves like the node's own position.
        const uint32_t timeline = b.addTimeline("move", 1);
        const uint32_t track = b.addTrack(timeline, child, "position", PropertyType::Position);
        b.addKeyframe(timeline, track, key(0, c.childPosition));
        addFile("percent.ccbi", b);

        Node* loaded = load("percent.ccbi", nullptr, c.parentSize);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getPosition(), c.wantRoot);
        Node* childNode = loaded->getChildren().at(0);
        EXPECT_EQ(childNode->getPosition(), c.wantChild);
        // Moves the child away first, so the last check passes only if the keyframe puts it back.
        // Its time is 0, so runTimeline() applies it at once and no frame has to run.
        childNode->setPosition(-1, -1);
        TimelineManager::of(loaded)->runTimeline("move");
        EXPECT_EQ(childNode->getPosition(), c.wantChild);
    }
}

namespace {

// A sprite class of the system: a sprite with one property of its own.
class Badge : public Sprite {
public:
    // The new object's reference goes to the autorelease pool, so the caller owns nothing and has
    // to put the node in a parent or retain it to keep it.
    static Badge* create() {
        auto* badge = new Badge();
        badge->init();
        return static_cast<Badge*>(badge->autorelease());
    }
    bool glowing = false;
};

} // namespace

// A loader for a new class is made of three parts: the loader to build on, a function that creates
// the node and a function that handles the class's own properties. The registry is local, so the
// shared one stays as it was.
TEST_F(ReaderTest, RegisteredClassReusesTheBaseLoader) {
    LayoutLoaderRegistry registry;
    // Has to come first, because the new loader is built on the "Sprite" loader that find() looks
    // up below.
    registerEngineLoaders(registry);
    ASSERT_TRUE(registry.registerLoader(
        "TestBadge",
        makeLayoutLoader(
            registry.find("Sprite"), [](LayoutLoadContext&) -> Node* { return Badge::create(); },
            [](Node* node, const LayoutPropertyView& property, LayoutLoadContext&) {
                // False says that the property is not handled here and passes it on to the Sprite
                // loader. That is how displayFrame, opacity and position reach the badge.
                if (property.name != "glowing")
                    return false;
                // The cast holds because the nodes this handler gets are made by the
                // Badge::create() call above.
                static_cast<Badge*>(node)->glowing = *property.as<bool>();
                return true;
            })));
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("TestBadge");
    b.addProperty(root, "glowing", true);
    b.addProperty(root, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("blue.png")});
    b.addProperty(root, "opacity", LayoutOpacity{7});
    b.addProperty(root, "position", points(3, 4));
    addFile("badge.ccbi", b);

    // A reader is tied to its registry when it is built, so this test needs one of its own. It
    // takes its bytes from the fixture's files.
    LayoutReader reader(registry);
    reader.setFileSource([this](const std::string& name, std::vector<uint8_t>& out) {
        out = m_files[name];
        return true;
    });
    auto* badge = dynamic_cast<Badge*>(reader.read("badge.ccbi", nullptr, Size(100, 100)));
    ASSERT_NE(badge, nullptr) << reader.getLastError();
    EXPECT_TRUE(badge->glowing);
    EXPECT_TRUE(
        badge->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame("blue.png")));
    EXPECT_EQ(badge->getOpacity(), 7);
    EXPECT_EQ(badge->getPosition(), Vec2(3, 4));

    // Purged, the registry knows no class, not even the engine's.
    registry.purge();
    testing_support::LogCapture log;
    // The same reader notices the purge, so it looks classes up in the registry at each read and
    // keeps no copy of them.
    EXPECT_EQ(reader.read("badge.ccbi", nullptr, Size(100, 100)), nullptr);
    EXPECT_TRUE(log.containsFragment("unknown class"));
}

TEST_F(ReaderTest, SharedRegistryPurgeComesBackWithTheEngineLoadersOnly) {
    // Only the name matters here. No node is made through this loader, so both of its functions
    // are null.
    LayoutLoaderRegistry::shared().registerLoader(
        "TestOnly",
        makeLayoutLoader(LayoutLoaderRegistry::shared().find("Node"), nullptr, nullptr));
    EXPECT_TRUE(LayoutLoaderRegistry::shared().contains("TestOnly"));
    // The checks after this line call shared() again instead of keeping a reference from before
    // the purge. What they get holds the engine's classes without any further registration.
    LayoutLoaderRegistry::purgeShared();
    EXPECT_FALSE(LayoutLoaderRegistry::shared().contains("TestOnly"));
    for (const char* name :
         {"Node", "ColorNode", "Sprite", "NineSliceSprite", "Layer", "LayerColor", "Label", "Menu",
          "MenuItem", "MenuItemImage", "MenuItemSprite", "MenuItemLabel", "LayoutFileNode"})
        EXPECT_TRUE(LayoutLoaderRegistry::shared().contains(name)) << name;
}

// Each case supplies the bytes of one bad file and a piece of the expected message. Whatever goes
// wrong, the read has to give null, log the message as an error under the "layout" tag and keep it
// in getLastError().
TEST_F(ReaderTest, BadInputGivesALoggedFailureAndNoRoot) {
    // A small valid file that several cases copy and damage in one place, so that the damage alone
    // explains the error. It is built in a lambda called at once, which lets it be const.
    const std::vector<uint8_t> good = [] {
        LayoutDocumentBuilder b;
        const uint32_t root = b.addNode("Node");
        b.addProperty(root, "extTags", b.text("a"));
        b.addNode("Sprite", {}, static_cast<int32_t>(root));
        return encodeLayout(b.finish());
    }();
    using layout_test::readU32;
    using layout_test::writeU32;
    namespace h = layout_test::header;
    struct Case {
        const char* what;
        // A function, so that each file is built in its own turn of the loop. The cases that
        // capture by reference read `good`, which outlives them.
        std::function<std::vector<uint8_t>()> bytes;
        const char* logged;
    };
    // The first case keeps 40 bytes, which ends inside the header, since its fields reach beyond
    // offset 68. The second drops the last 8 bytes, so the header is whole but the data it
    // describes is not.
    const Case cases[] = {
        {"truncated", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 40); },
         "Truncated"},
        {"cut after the header", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 8); },
         "Truncated"},
        {"wrong magic",
         [&] {
             // The version field starts at offset 4, so this byte belongs to the magic before it.
             auto bytes = good;
             bytes[0] = 'X';
             return bytes;
         },
         "BadMagic"},
        {"wrong version",
         [&] {
             auto bytes = good;
             writeU32(bytes, h::kVersion, 2);
             return bytes;
         },
         "BadVersion"},
        {"section outside the file",
         [&] {
             auto bytes = good;
             // 64 bytes past the end, so not even the start of the section lies within the file.
             writeU32(bytes, h::kNodesOffset, static_cast<uint32_t>(bytes.size()) + 64);
             return bytes;
         },
         "OffsetOutOfRange"},
        {"string index out of range",
         [&] {
             auto bytes = good;
             // Works in two steps: the header gives the offset of the node section, and the first
             // u32 there is the index of the root's class name. The new index is far beyond the
             // few strings of this file.
             writeU32(bytes, readU32(bytes, h::kNodesOffset), 0x00FFFFFF); // root's class
             return bytes;
         },
         "StringIndexOutOfRange"},
        {"absurd node count",
         [&] {
             auto bytes = good;
             // About two billion nodes in a file of a few bytes: the case expects a named error
             // for the count itself.
             writeU32(bytes, h::kNodeCount, 0x7FFFFFFF);
             return bytes;
         },
         "NodeCountAbsurd"},
        {"a cycle in the tree",
         [] {
             LayoutDocumentBuilder b;
             const uint32_t root = b.addNode("Node");
             const uint32_t child = b.addNode("Node", {}, static_cast<int32_t>(root));
             // addNode() has already made `child` a child of `root`. This entry also makes `root`
             // a child of `child`, which closes the loop.
             b.addChildIndex(child, root);
             return encodeLayout(b.finish());
         },
         "Cycle"},
        {"unknown class",
         [] {
             LayoutDocumentBuilder b;
             const uint32_t root = b.addNode("Node");
             // The unknown class is on the child, under a valid root. The read still gives null
             // and not a partial tree.
             b.addNode("NoSuchClass", {}, static_cast<int32_t>(root));
             return encodeLayout(b.finish());
         },
         "unknown class"},
        {"a picture node without its picture",
         [] {
             LayoutDocumentBuilder b;
             // For this class a frame that cannot be found is an error that ends the load.
             const uint32_t root = b.addNode("NineSliceSprite");
             b.addProperty(root, "displayFrame",
                           LayoutSpriteFrame{kNoString, b.intern("missing.png")});
             return encodeLayout(b.finish());
         },
         "needs its displayFrame"},
        {"an embedded file that is missing",
         [] {
             LayoutDocumentBuilder b;
             const uint32_t root = b.addNode("LayoutFileNode");
             // The expected message names the embedded file, not the outer one, so the log tells
             // which file is missing.
             b.addProperty(root, "file", LayoutFileRef{b.intern("nowhere.ccbi")});
             return encodeLayout(b.finish());
         },
         "nowhere.ccbi: FileUnreadable"},
        {"a file that embeds itself",
         [] {
             LayoutDocumentBuilder b;
             const uint32_t root = b.addNode("Node");
             const uint32_t file = b.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
             // The loop below stores each case under "bad.ccbi", so this file refers to itself.
             // Change the two names together.
             b.addProperty(file, "file", LayoutFileRef{b.intern("bad.ccbi")});
             return encodeLayout(b.finish());
         },
         "the file embeds itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the bytes of the case before under the same name.
        addBytes("bad.ccbi", c.bytes());
        // A new capture for each case, so a message from an earlier one cannot match.
        testing_support::LogCapture log;
        EXPECT_EQ(load("bad.ccbi"), nullptr);
        EXPECT_TRUE(log.containsFragment(c.logged));
        EXPECT_NE(m_reader.getLastError().find(c.logged), std::string::npos)
            << m_reader.getLastError();
        // One error line with the layout tag is enough; other lines may be logged beside it.
        bool tagged = false;
        for (const auto& line : log.lines())
            tagged = tagged || (line.tag == "layout" && line.priority == LogPriority::Error);
        EXPECT_TRUE(tagged);
    }
    testing_support::LogCapture log;
    EXPECT_EQ(load("never-added.ccbi"), nullptr);
    EXPECT_TRUE(log.containsFragment("never-added.ccbi: FileUnreadable"));
}

// Checks both sides of the limit: the long chain fails with the depth message, then a shortened
// chain loads with the same reader, so the failed read leaves nothing behind that counts against
// the next.
TEST_F(ReaderTest, EmbeddingDeeperThanTheLimitFails) {
    // a0 embeds a1 embeds ... : the chain is longer than the limit.
    for (unsigned i = 0; i <= LayoutReader::kMaxEmbeddingDepth + 2; ++i) {
        LayoutDocumentBuilder b;
        // The placeholder is itself the root of its file, so each file adds exactly one level of
        // embedding.
        const uint32_t root = b.addNode("LayoutFileNode");
        b.addProperty(root, "file", LayoutFileRef{b.intern("a" + std::to_string(i + 1) + ".ccbi")});
        addFile("a" + std::to_string(i) + ".ccbi", b);
    }
    testing_support::LogCapture log;
    EXPECT_EQ(load("a0.ccbi"), nullptr);
    EXPECT_TRUE(log.containsFragment("nest deeper than"));
    // A shorter chain within the limit loads.
    LayoutDocumentBuilder leaf;
    leaf.addNode("Node");
    // Overwrites the sixth file of the chain with a plain node. The chain now ends there, five
    // embeddings deep, and the files after it are no longer reached.
    addFile("a5.ccbi", leaf);
    EXPECT_NE(load("a0.ccbi"), nullptr) << m_reader.getLastError();
}

namespace {

// Loads another file with the same reader from inside a member hook, as scenes do for items.
class NestingOwner : public LayoutOwner {
public:
    // Takes the load as a function, so the owner need not know the test fixture.
    explicit NestingOwner(std::function<Node*()> loadItem) : m_loadItem(std::move(loadItem)) {}
    bool assignMemberVariable(Node*, const std::string& name, Node* node) override {
        // Only this one name starts a nested load. If that load gives null, no child is added, but
        // the hook still returns true.
        if (name == "@items")
            if (Node* item = m_loadItem())
                node->addChild(item);
        return true;
    }

private:
    // Called in the middle of the outer read. What it captures has to live until that read is
    // over.
    std::function<Node*()> m_loadItem;
};

} // namespace

// The hook calls read() on a reader that is still busy with outer.ccbi. The outer read has to go
// on afterwards with its own state unchanged.
TEST_F(ReaderTest, HookMayReadAnotherFileWithTheSameReader) {
    LayoutDocumentBuilder item;
    item.addNode("Node");
    addFile("item.ccbi", item);
    LayoutDocumentBuilder star;
    star.addNode("Node");
    addFile("star.ccbi", star);
    LayoutDocumentBuilder outer;
    const uint32_t root = outer.addNode("Node");
    outer.addNode("Node", "@items", static_cast<int32_t>(root));
    // Comes after the "@items" node, so this file is embedded once the nested read is over. If
    // that read had upset the state of the outer one, it would show here.
    const uint32_t file = outer.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
    outer.addProperty(file, "file", LayoutFileRef{outer.intern("star.ccbi")});
    addFile("outer.ccbi", outer);

    // The inner load passes no owner, so the hook is not entered a second time.
    NestingOwner owner([this] { return load("item.ccbi"); });
    Node* loaded = load("outer.ccbi", &owner);
    ASSERT_NE(loaded, nullptr) << m_reader.getLastError();
    ASSERT_EQ(loaded->getChildrenCount(), 2u);
    // Child 0 is the "@items" node, and its one child is the root of item.ccbi added by the hook.
    EXPECT_EQ(loaded->getChildren().at(0)->getChildrenCount(), 1u);
    // Child 1 is the embedded root of star.ccbi; its manager shows that the embedding was
    // completed after the nested read.
    EXPECT_NE(TimelineManager::of(loaded->getChildren().at(1)), nullptr);
}
