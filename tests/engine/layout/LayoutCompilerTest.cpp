/*
 * Tests the compiler that turns JSON layout sources into layout documents. Sources are mostly
 * written as raw strings into a temporary SourceTree and compiled from there; one test compiles a
 * source from the fixture folder instead. Each compile returns a result with an ok flag, the
 * document, the error lines and the dependencies, and the tests read either the document or the
 * error lines. Embedded files are named by their compiled path, so several tests first set up the
 * file behind such a name, as a source or as a built binary.
 */
#include "tools/layoutc/LayoutCompiler.h"

#include "engine/layout/LayoutBinary.h"
#include "tests/engine/layout/LayoutSourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using layout_test::SourceTree;

namespace {

// Puts each error on a line of its own, for searching them all at once and for showing them when a
// check fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A screen with a menu button and an embedded effect; tests replace the marked parts.
std::string screen(const std::string& buttonProperties, const std::string& timelines = "[]",
                   const std::string& starsProperties =
                       R"("file": "effect/star.ccbi", "timelineName": "twinkle")") {
    // The arguments are pasted between braces as they are, so they must be the inside of a JSON
    // object: screen(R"("tag": 1.5)") gives btn_play the properties { "tag": 1.5 }. The ids fixed
    // here produce the paths root/menu/btn_play and root/stars that the expected errors contain.
    // With the default third argument the screen compiles only if effect/star.ccbi can be resolved
    // and has a timeline called twinkle.
    return R"({
  "root": {
    "class": "Layer",
    "children": [
      { "id": "menu", "class": "Menu", "children": [
          { "id": "btn_play", "class": "MenuItemImage", "properties": { )" +
           buttonProperties + R"( } } ] },
      { "id": "stars", "class": "LayoutFileNode", "properties": { )" +
           starsProperties + R"( } }
    ]
  },
  "timelines": )" +
           timelines + R"(
})";
}

// The source behind effect/star.ccbi. Its one timeline is the name that screen() asks for by
// default, so renaming it here would add an error to the cases that do not replace that part.
const char* const kStar = R"({
  "root": { "class": "Node", "children": [ { "id": "star", "class": "Sprite" } ] },
  "timelines": [ { "name": "twinkle", "length": 1 } ]
})";

// Wraps the inside of one timeline object into a list that holds just that timeline.
std::string timeline(const std::string& body) {
    return "[ { " + body + " } ]";
}

} // namespace

// Compiles one source that uses many value forms and checks the document piece by piece. The node
// numbers used throughout are the positions in file order that are checked first.
TEST(LayoutCompiler, CompilesEveryFormOfTheSource) {
    layoutc::CompileOptions options;
    // References such as effect/star.ccbi are resolved relative to this folder.
    options.sourceRoot = LAYOUT_FIXTURE_DIR;
    const std::string path = std::string(LAYOUT_FIXTURE_DIR) + "/home.layout.json";
    const layoutc::CompileResult result = layoutc::compileLayoutFile(path, options);
    // Without a successful compile the document cannot be relied on, so the test stops here and
    // prints the errors.
    ASSERT_TRUE(result.ok) << joined(result.errors);
    const LayoutDocument& doc = result.document;

    // Nodes in file order: root, menu, btn_play, stars, clip layer.
    ASSERT_EQ(doc.nodes.size(), 5u);
    EXPECT_EQ(doc.text(doc.nodes[0].className), "Layer");
    EXPECT_EQ(doc.text(doc.nodes[2].className), "MenuItemImage");
    EXPECT_EQ(doc.text(doc.nodes[2].memberName), "@onClick(play)");
    EXPECT_EQ(doc.nodes[0].childCount, 3u);
    // childrenOf takes a node index and yields node indices: the root's first child is node 1, the
    // menu, whose own first child is node 2, the button.
    EXPECT_EQ(doc.childrenOf(0)[0], 1u);
    EXPECT_EQ(doc.childrenOf(1)[0], 2u);

    // Properties keep the order of the source (the reader applies them in that order).
    std::vector<std::string_view> names;
    for (const LayoutProperty& property : doc.propertiesOf(2))
        names.push_back(doc.text(property.name));
    EXPECT_EQ(names, (std::vector<std::string_view>{"position", "normalFrame", "selectedFrame",
                                                    "selector", "extTags", "color"}));

    // The two axes carry separate units: the source gives 50 percent across and 120 points up, and
    // neither may take on the other's unit.
    const auto& position = std::get<LayoutPosition>(doc.findProperty(2, "position")->value);
    EXPECT_EQ(position.x, 50);
    EXPECT_EQ(position.unitX, LengthUnit::Percent);
    EXPECT_EQ(position.y, 120);
    EXPECT_EQ(position.unitY, LengthUnit::Points);
    const auto& selected = std::get<LayoutSpriteFrame>(doc.findProperty(2, "selectedFrame")->value);
    EXPECT_EQ(doc.text(selected.sheet), "home/buttons.plist");
    EXPECT_EQ(doc.text(selected.frame), "play_on.png");
    // A frame can come from a sheet or stand alone. The selected frame above names its sheet,
    // while this one has none and must say so with kNoString.
    EXPECT_EQ(std::get<LayoutSpriteFrame>(doc.findProperty(2, "normalFrame")->value).sheet,
              kNoString);
    EXPECT_EQ(doc.text(std::get<LayoutSelector>(doc.findProperty(2, "selector")->value).name),
              "onClickPlay");
    EXPECT_TRUE(std::get<Color3B>(doc.findProperty(2, "color")->value) == (Color3B{255, 128, 0}));
    // The source names the blend function in text, and the compiler must turn that into the same
    // pair of factors as the engine's own constant.
    EXPECT_TRUE(std::get<BlendFunc>(doc.findProperty(4, "blendFunc")->value) ==
                BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(doc.text(std::get<LayoutFileRef>(doc.findProperty(3, "file")->value).path),
              "effect/star.ccbi");
    EXPECT_EQ(std::get<float>(doc.findProperty(3, "stretchFactor")->value), 2.0f);
    const auto& clipSize = std::get<LayoutSize>(doc.findProperty(4, "contentSize")->value);
    EXPECT_EQ(clipSize.unitWidth, LengthUnit::Percent);
    EXPECT_EQ(clipSize.height, 50);
    EXPECT_EQ(std::get<LayoutOpacity>(doc.findProperty(4, "opacity")->value).value, 200);

    // Timelines: intro chains to loop, loop to itself; intro plays on load.
    ASSERT_EQ(doc.timelines.size(), 2u);
    EXPECT_EQ(doc.autoPlayTimeline, 0);
    // Chaining is stored as an index, not as a name. Timeline 0 points forward to one that comes
    // later in the source, so names can be resolved only after all timelines are known.
    EXPECT_EQ(doc.timelines[0].chainedTimeline, 1);
    EXPECT_EQ(doc.timelines[1].chainedTimeline, 1);
    EXPECT_EQ(doc.timelines[0].length, 2.0f);
    ASSERT_EQ(doc.tracksOf(0).size(), 2u);
    const LayoutTrack& scale = doc.tracksOf(0)[0];
    EXPECT_EQ(scale.node, 2u);
    EXPECT_EQ(scale.type, PropertyType::Scale);
    const auto frames = doc.keyframesOf(scale);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(std::get<LayoutScale>(frames[0].value) == (LayoutScale{0.5f, 0.5f}));
    // The first keyframe has the default easing while the second has its own, so an easing belongs
    // to one keyframe and does not spread over the track.
    EXPECT_EQ(frames[0].easing, Easing::Linear);
    EXPECT_EQ(frames[1].easing, Easing::BackOut);
    EXPECT_TRUE(std::get<LayoutScale>(frames[1].value) == (LayoutScale{1, 1.25f}));
    EXPECT_EQ(doc.tracksOf(0)[1].node, 4u); // the unnamed clip layer, by its class and index
    // Callback keyframes come out in time order.
    ASSERT_EQ(doc.callbacksOf(0).size(), 2u);
    EXPECT_EQ(doc.text(doc.callbacksOf(0)[0].text), "@tag(started)");
    // Time 2.0 equals the length of the timeline, so a callback exactly at the end is allowed.
    EXPECT_EQ(doc.callbacksOf(0)[1].time, 2.0f);

    // The embedded source is a dependency of the screen.
    EXPECT_NE(std::find_if(result.dependencies.begin(), result.dependencies.end(),
                           [](const std::string& d) {
                               // The dependency is the JSON source and not the compiled name used
                               // in the reference. Only part of the path is searched for, since
                               // the folder in front of it varies.
                               return d.find("effect/star.layout.json") != std::string::npos;
                           }),
              result.dependencies.end());
    EXPECT_EQ(sharedLayoutSchema().checkDocument(doc), "");
}

// Four keyframes on one track cover a default rate, a given rate, a default for another kind of
// easing, and an easing for which only the kind is checked.
TEST(LayoutCompiler, EasingRatesDefaultByKindAndCanBeGiven) {
    SourceTree tree;
    const std::string path =
        tree.write("a.layout.json", R"({ "root": { "class": "Node" }, "timelines": [ { "name": "t",
        "length": 1, "tracks": [ { "node": "root", "property": "rotation", "keyframes": [
          { "time": 0, "value": 0, "easing": "easeIn" },
          { "time": 0.2, "value": 1, "easing": "easeInOut", "rate": 3.5 },
          { "time": 0.4, "value": 2, "easing": "elasticOut" },
          { "time": 0.6, "value": 3, "easing": "instant" } ] } ] } ] })");
    // Default options are enough, because this source embeds no other file that would have to be
    // looked up.
    const layoutc::CompileResult result = layoutc::compileLayoutFile(path, {});
    ASSERT_TRUE(result.ok) << joined(result.errors);
    // The source has a single track, so the document's first track is the right one.
    const auto frames = result.document.keyframesOf(result.document.tracks[0]);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].easingRate, 2.0f);
    EXPECT_EQ(frames[1].easingRate, 3.5f);
    // The elastic default differs from the 2.0 of easeIn, so the compiler has to choose the
    // default by kind. Comparing with the literal 0.3f works because both sides hold the same
    // rounded float.
    EXPECT_EQ(frames[2].easingRate, 0.3f);
    EXPECT_EQ(frames[3].easing, Easing::Instant);
}

struct CompileErrorCase {
    const char* name;
    // An owned string, since many cases put their source together with screen() and timeline()
    // when the table is built.
    std::string source;
    const char* expected; // a fragment of one error line, node path included
};

// Each case holds one mistake in an otherwise valid source and checks that the message leads a
// person to the place: file, timeline where there is one, node path and the offending name.
TEST(LayoutCompiler, RejectsBadSourcesNamingTheFileAndTheNode) {
    // Neighbouring raw strings join into one literal, so an expected text split over two lines is
    // still one unbroken fragment. The paths are made of ids from the root down, and the root is
    // always called root. A new case built with screen() should leave the parts it does not test
    // at their defaults or empty, so that the intended mistake is the only one.
    const CompileErrorCase cases[] = {
        {"unknown class",
         R"({ "root": { "class": "Layer", "children": [ { "id": "menu", "class": "Menu",
            "children": [ { "id": "btn_play", "class": "MenuItemImag" } ] } ] } })",
         R"(root/menu/btn_play: unknown class "MenuItemImag")"},
        {"unknown property", screen(R"("colour": [1, 2, 3])"),
         R"(root/menu/btn_play: unknown property "colour" for class MenuItemImage)"},
        {"mistyped bool", screen(R"("visible": "yes")"),
         R"(root/menu/btn_play: property "visible" of MenuItemImage must be true or false, not )"
         R"(the text "yes")"},
        {"opacity out of range", screen(R"("opacity": 300)"),
         R"(root/menu/btn_play: property "opacity" of MenuItemImage must be an opacity)"},
        {"position without a unit sign", screen(R"("position": ["50", 10])"),
         R"(root/menu/btn_play: property "position" of MenuItemImage must be a position)"},
        {"fractional int", screen(R"("tag": 1.5)"),
         R"(property "tag" of MenuItemImage must be a )"
         R"(whole number, not the number 1.5)"},
        {"bad colour text", screen(R"("color": "#ff80")"),
         R"(property "color" of MenuItemImage must be a colour)"},
        {"unknown blend factor",
         R"({ "root": { "class": "Sprite", "properties": { "blendFunc": ["one", "half"] } } })",
         R"(root: property "blendFunc" of Sprite must be a blend function)"},
        {"dangling embedded file", screen("", "[]", R"("file": "effect/none.ccbi")"),
         R"(root/stars: dangling reference: the embedded file "effect/none.ccbi" does not exist)"},
        {"embedded file named by its source",
         screen("", "[]", R"("file": "effect/star.layout.json")"),
         R"(root/stars: the embedded file "effect/star.layout.json" must be named by its )"
         R"(compiled path)"},
        {"embedded file outside the tree", screen("", "[]", R"("file": "../star.ccbi")"),
         R"(root/stars: the embedded file "../star.ccbi" must be a path inside the resource tree)"},
        {"dangling embedded timeline name",
         screen("", "[]", R"("file": "effect/star.ccbi", "timelineName": "sparkle")"),
         R"(root/stars: dangling reference: "timelineName" names the timeline 'sparkle', which )"
         R"("effect/star.ccbi" does not have (it has 'twinkle'))"},
        {"missing required property", screen("", "[]", R"("startFromVisible": true)"),
         R"(root/stars: LayoutFileNode needs the property "file")"},
        {"dangling chained timeline",
         screen("", timeline(R"("name": "intro", "length": 1, "next": "outro")")),
         R"(timeline 'intro': "next" names the timeline 'outro', which this file does not have)"},
        {"track on a node that does not exist",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node":
            "root/menu/btn_pla", "property": "scale", "keyframes": [ { "time": 0, "value": 1 }
            ] } ])")),
         R"(timeline 'intro': the track animates "root/menu/btn_pla", but no node has that path)"},
        {"duplicate timeline name",
         screen("", R"([ { "name": "intro", "length": 1 }, { "name": "intro", "length": 2 } ])"),
         "timeline 'intro': duplicate timeline name"},
        {"two auto-play timelines", screen("", R"([ { "name": "a", "length": 1, "autoPlay": true },
                         { "name": "b", "length": 1, "autoPlay": true } ])"),
         "timeline 'b': a second auto-play timeline"},
        {"track on a property that cannot be animated",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node":
            "root/menu/btn_play", "property": "selector", "keyframes": [ { "time": 0, "value":
            "x" } ] } ])")),
         R"(timeline 'intro', root/menu/btn_play: property "selector" of MenuItemImage cannot )"
         R"(be animated)"},
        {"keyframe value of the wrong type",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node":
            "root/menu/btn_play", "property": "visible", "keyframes": [ { "time": 0, "value":
            1 } ] } ])")),
         R"(timeline 'intro', root/menu/btn_play: a "visible" keyframe value must be true or )"
         R"(false, not the number 1)"},
        {"keyframes out of order",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node": "root",
            "property": "rotation", "keyframes": [ { "time": 0.5, "value": 1 }, { "time": 0.25,
            "value": 2 } ] } ])")),
         "timeline 'intro', root: keyframes must be in time order"},
        {"keyframe after the end",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node": "root",
            "property": "rotation", "keyframes": [ { "time": 1.5, "value": 1 } ] } ])")),
         "a keyframe needs a \"time\" from 0 to the timeline's length"},
        {"unknown easing",
         screen("", timeline(R"("name": "intro", "length": 1, "tracks": [ { "node": "root",
            "property": "rotation", "keyframes": [ { "time": 0, "value": 1, "easing": "wobble" }
            ] } ])")),
         R"(timeline 'intro', root: unknown easing "wobble")"},
        {"callback without text",
         screen("", timeline(R"("name": "intro", "length": 1, "callbacks": [ { "time": 0 } ])")),
         "timeline 'intro': a callback keyframe needs a \"text\""},
        {"node without class", R"({ "root": { "class": "Node", "children": [ { "id": "x" } ] } })",
         "root/x: the node needs a \"class\""},
        {"two children with one id",
         R"({ "root": { "class": "Node", "children": [ { "id": "x", "class": "Node" },
            { "id": "x", "class": "Sprite" } ] } })",
         "root/x: two children of root share the id \"x\""},
        {"misspelt node key", R"({ "root": { "clas": "Node" } })",
         R"(root: unknown key "clas" in a node)"},
        {"not JSON", R"({ "root": { "class": "Node", } )", "not valid JSON"},
        {"repeated JSON key", R"({ "root": { "class": "Node", "class": "Sprite" } })",
         "not valid JSON"},
        {"no root", R"({ "timelines": [] })", "a layout source needs \"root\""},
        {"embeds itself",
         R"({ "root": { "class": "Node", "children": [ { "class": "LayoutFileNode",
            "properties": { "file": "screen.ccbi" } } ] } })",
         "embedding cycle: screen.ccbi -> screen.ccbi"},
    };
    for (const CompileErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so a file left by an earlier case cannot satisfy a reference
        // that is meant to dangle.
        SourceTree tree;
        // Written for all cases, though only some embed it. Without it each default screen() would
        // also report a dangling reference.
        tree.write("effect/star.layout.json", kStar);
        const std::string path = tree.write("screen.layout.json", c.source);
        layoutc::CompileOptions options;
        // The source is compiled as screen.layout.json directly under this root, which is why the
        // case that embeds itself names screen.ccbi.
        options.sourceRoot = tree.root();
        const layoutc::CompileResult result = layoutc::compileLayoutFile(path, options);
        EXPECT_FALSE(result.ok);
        const bool found =
            std::any_of(result.errors.begin(), result.errors.end(), [&](const std::string& e) {
                // The line must start with the path of the source and contain the fragment
                // somewhere after it. The fragment cannot be tied to the start, because a line
                // number stands between the path and the node. One matching line is enough;
                // further errors do not fail the case.
                return e.rfind(path + ":", 0) == 0 && e.find(c.expected) != std::string::npos;
            });
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in:\n" << joined(result.errors);
    }
}

// Covers two things: embedding is followed through more than one file, and compiling goes on after
// the first problem.
TEST(LayoutCompiler, ReportsEveryProblemAndFollowsEmbeddingChains) {
    SourceTree tree;
    tree.write("a.layout.json", R"({ "root": { "class": "LayoutFileNode",
        "properties": { "file": "b.ccbi" } } })");
    // The way back to a runs through the container property of another class, not through file, so
    // the search for cycles has to know both kinds of reference.
    tree.write("b.layout.json", R"({ "root": { "class": "Node", "children": [
        { "class": "LumoScrollView", "properties": { "container": "a.ccbi" } } ] } })");
    layoutc::CompileOptions options;
    options.sourceRoot = tree.root();
    // The chain in the message starts at the file being compiled and ends when a name comes up
    // again: a, then b, then a.
    const auto cycle = layoutc::compileLayoutFile(tree.root() + "/a.layout.json", options);
    EXPECT_FALSE(cycle.ok);
    EXPECT_NE(joined(cycle.errors).find("embedding cycle: a.ccbi -> b.ccbi -> a.ccbi"),
              std::string::npos)
        << joined(cycle.errors);

    // Two independent mistakes in one node: a property the class does not have, and a number where
    // a bool belongs.
    const std::string path = tree.write("two.layout.json", R"({ "root": { "class": "Node",
        "properties": { "colour": 1, "visible": 2 } } })");
    const auto two = layoutc::compileLayoutFile(path, options);
    EXPECT_EQ(two.errors.size(), 2u) << joined(two.errors);
    // Each message carries the source line of the offending value.
    EXPECT_EQ(two.errors[0].rfind(path + ":2: root: ", 0), 0u) << two.errors[0];
}

TEST(LayoutCompiler, FindsEmbeddedFilesAmongBuiltResources) {
    SourceTree tree;
    // A built file in a resource folder, with a timeline the screen names.
    LayoutDocumentBuilder builder;
    // The embedded file exists only in compiled form here, so its timeline names have to be read
    // out of the binary.
    builder.addNode("Node");
    builder.addTimeline("glow", 1);
    ASSERT_TRUE(writeLayoutFile(tree.path("built/fx/glow.ccbi"), builder.finish()));

    const std::string path =
        tree.write("src/screen.layout.json",
                   R"({ "root": { "class": "LayoutFileNode", "properties": { "file": "fx/glow.ccbi",
           "timelineName": "glow" } } })");
    layoutc::CompileOptions options;
    // The source root is the src folder alone, which holds no source for fx/glow. The reference
    // can be met only through the resource folder added next.
    options.sourceRoot = tree.root() + "/src";
    options.resourceDirs.push_back(tree.root() + "/built");
    const auto found = layoutc::compileLayoutFile(path, options);
    EXPECT_TRUE(found.ok) << joined(found.errors);

    // The same embedded file with a timeline it does not have. It shows that the built file is
    // really opened and searched, not merely found.
    tree.write("src/other.layout.json",
               R"({ "root": { "class": "LayoutFileNode", "properties": { "file": "fx/glow.ccbi",
                  "timelineName": "shine" } } })");
    const auto missing =
        layoutc::compileLayoutFile(tree.root() + "/src/other.layout.json", options);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(joined(missing.errors).find("names the timeline 'shine'"), std::string::npos);
}

TEST(LayoutCompiler, BinaryPathOfASource) {
    // The root is taken off the front and the ending .layout.json becomes .ccbi, while the folders
    // in between are kept.
    EXPECT_EQ(layoutc::binaryPathForSource("/r/home/menu.layout.json", "/r"), "home/menu.ccbi");
    // A slash at the end of the root makes no difference; the result still has none in front.
    EXPECT_EQ(layoutc::binaryPathForSource("/r/a.layout.json", "/r/"), "a.ccbi");
    // A source outside the root has no place in the resource tree and so gets no compiled path.
    EXPECT_EQ(layoutc::binaryPathForSource("/elsewhere/a.layout.json", "/r"), "");
    // A plain .json ending does not mark a layout source, even for a file inside the root.
    EXPECT_EQ(layoutc::binaryPathForSource("/r/a.json", "/r"), "");
}
