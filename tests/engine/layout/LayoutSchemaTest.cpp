/*
 * Exercises the table of node classes that layout documents are checked against: which class
 * counts as a kind of which, which properties a class has through its bases, how further classes
 * join, and what a check of a whole document reports. The first two tests query and extend the
 * built-in table directly. The last builds small documents in memory and hands them to
 * checkDocument, which answers with an empty string when the document fits and with a message
 * otherwise. Each test obtains its own schema object, so a class registered in one test is not
 * seen by the others.
 */
#include "engine/layout/LayoutSchema.h"

#include "tests/engine/layout/LayoutFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

TEST(LayoutSchema, SystemClassesDeriveFromTheEngineClasses) {
    const LayoutSchema schema = builtinLayoutSchema();
    // `base` may be any ancestor, not just the direct one: LumoClipLayer is listed under both
    // LayerColor and Layer, and the loop asks for Node as well.
    struct Case {
        const char* className;
        const char* base;
        const char* property;
        PropertyType type;
    };
    const Case cases[] = {
        {"LumoClipLayer", "LayerColor", "useBackgroundColor", PropertyType::Bool},
        {"LumoClipLayer", "Layer", "color", PropertyType::Color},
        {"LumoMaskSprite", "Sprite", "useMask", PropertyType::Bool},
        {"LumoMaskSprite", "Sprite", "displayFrame", PropertyType::SpriteFrame},
        {"LumoClipNode", "ColorNode", "alphaThreshold", PropertyType::Float},
        {"LumoScrollView", "Layer", "container", PropertyType::LayoutFile},
        {"LumoScrollView", "Node", "contentSize", PropertyType::Size},
        {"LayoutFileNode", "ColorNode", "timelineName", PropertyType::TimelineName},
        {"LayoutFileNode", "Node", "stretchFactor", PropertyType::Float},
        {"MenuItemImage", "MenuItem", "selector", PropertyType::Selector},
        {"MenuItemLabel", "ColorNode", "text", PropertyType::Text},
        {"NineSliceSprite", "Node", "insets", PropertyType::Insets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property);
        EXPECT_TRUE(schema.isKindOf(c.className, c.base));
        EXPECT_TRUE(schema.isKindOf(c.className, "Node"));
        // The lookup has to include inherited properties, as a layout may set them on the derived
        // class.
        const LayoutPropertySpec* spec = schema.findProperty(c.className, c.property);
        // An assertion, as the next line dereferences the result; a failure here also skips the
        // remaining cases.
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->type, c.type);
    }
    // Kinship and properties run from base to derived and not back: LumoMaskSprite has useMask,
    // but its base Sprite must not answer for it.
    EXPECT_FALSE(schema.isKindOf("Sprite", "Layer"));
    EXPECT_EQ(schema.findProperty("Sprite", "useMask"), nullptr);
    EXPECT_EQ(schema.findProperty("Layer", "useBackgroundColor"), nullptr);
    EXPECT_EQ(schema.findClass("Spritee"), nullptr);
    EXPECT_TRUE(schema.findProperty("LayoutFileNode", "file")->required);
    EXPECT_TRUE(schema.findProperty("Sprite", "position")->animatable);
    EXPECT_FALSE(schema.findProperty("Sprite", "tag")->animatable);
}

TEST(LayoutSchema, RegisteredClassesExtendTheSchema) {
    LayoutSchema schema = builtinLayoutSchema();
    // The three parts are the class name, its base and the properties it adds itself. The base has
    // to be in the schema already.
    ASSERT_TRUE(schema.registerClass(
        {"LumoTableView", "LumoScrollView", {{"cellFile", PropertyType::LayoutFile}}}));
    EXPECT_TRUE(schema.isKindOf("LumoTableView", "Layer"));
    EXPECT_EQ(schema.findProperty("LumoTableView", "cellFile")->type, PropertyType::LayoutFile);
    // The class declares cellFile alone, so direction must come from its base LumoScrollView.
    EXPECT_EQ(schema.findProperty("LumoTableView", "direction")->type, PropertyType::Int);
    const auto all = schema.propertiesOf("LumoTableView");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()->name, "position"); // the root class's properties come first
    EXPECT_EQ(all.back()->name, "cellFile");

    // Capturing starts before the refused calls, since the messages checked below are logged while
    // they run.
    testing_support::LogCapture capture;
    // The refusals in order: a name already taken, a base that does not exist, an empty base, a
    // property the base already has, and a property listed twice in one class.
    EXPECT_FALSE(schema.registerClass({"LumoTableView", "Node", {}}));
    EXPECT_FALSE(schema.registerClass({"Orphan", "Missing", {}}));
    EXPECT_FALSE(schema.registerClass({"NoBase", "", {}}));
    EXPECT_FALSE(schema.registerClass({"Clash", "Sprite", {{"opacity", PropertyType::Float}}}));
    EXPECT_FALSE(schema.registerClass(
        {"Twice", "Node", {{"a", PropertyType::Int}, {"a", PropertyType::Int}}}));
    // A refusal leaves nothing behind: the class must not be found after its registration failed.
    EXPECT_EQ(schema.findClass("Orphan"), nullptr);
    EXPECT_EQ(schema.findClass("Clash"), nullptr);
    EXPECT_TRUE(capture.containsFragment("unknown class 'Missing'"));
    EXPECT_TRUE(capture.containsFragment("repeats the property 'opacity'"));
}

TEST(LayoutSchema, CheckDocumentNamesTheFirstProblem) {
    const LayoutSchema schema = builtinLayoutSchema();
    EXPECT_EQ(schema.checkDocument(layout_test::everyPropertyDocument()), "");

    struct Case {
        const char* name;
        // Each case gets a fresh builder, so the first node it adds has index 0, the number the
        // messages quote.
        std::function<void(LayoutDocumentBuilder&)> build;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown class", [](LayoutDocumentBuilder& b) { b.addNode("Spritee"); },
         "node 0 (Spritee): unknown class"},
        {"unknown property",
         [](LayoutDocumentBuilder& b) { b.addProperty(b.addNode("Sprite"), "colour", Color3B{}); },
         "node 0 (Sprite): unknown property 'colour'"},
        {"wrong type",
         [](LayoutDocumentBuilder& b) { b.addProperty(b.addNode("Node"), "visible", 1.0f); },
         "property 'visible' is a float, the class expects a bool"},
        {"missing required property",
         [](LayoutDocumentBuilder& b) {
             // The inner addNode runs first, as its result is an argument of the outer call. Node
             // therefore gets index 0 and becomes the parent, and LayoutFileNode gets index 1, as
             // the message says.
             b.addNode("LayoutFileNode", "", static_cast<int32_t>(b.addNode("Node")));
         },
         "node 1 (LayoutFileNode): the required property 'file' is missing"},
        {"track on a property that cannot be animated",
         [](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             b.addTrack(b.addTimeline("intro", 1), root, "tag", PropertyType::Int);
         },
         "timeline 'intro', node 0 (Node): 'tag' cannot be animated"},
        {"track of the wrong type",
         [](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             b.addTrack(b.addTimeline("intro", 1), root, "rotation", PropertyType::Int);
         },
         "the 'rotation' track holds int keyframes, the property is a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutDocumentBuilder builder;
        c.build(builder);
        const std::string problem = schema.checkDocument(builder.finish());
        // A substring match, because several expected texts leave out the part of the message that
        // locates the node.
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
    }
}
