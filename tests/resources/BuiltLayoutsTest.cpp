// The layout files of the build's resource folder: each loads with the runtime reader and the
// system's own classes (clip layer, mask sprite, clip node, scroll view; a file that needs a
// class only a scene registers is skipped, with a note), every picture and embedded file they
// name is in the folder, and the desktop app's test scene has the pieces its scene code and
// scripts use and looks as drawn: sky, buttons, and a transparent television screen that a
// video under the scene shows through.
#include "engine/image/Image.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutLoaderRegistry.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/scene/Scene.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoUtil.h"
#include "tests/resources/BuiltResources.h"
#include "widgets/LumoWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using resources_test::builtFiles;
using resources_test::fileExists;
using resources_test::resourceFolder;
using resources_test::UseBuiltResources;

constexpr const char* kTestScene = "testscene/test_scene.ccbi";

// What a layout file names outside itself.
struct NamedFiles {
    std::set<std::string> classes;
    std::set<std::string> pictures; // image paths and sprite sheets
    std::set<std::string> embedded; // layout files
};

void notePicture(const engine::LayoutDocument& document, const engine::LayoutSpriteFrame& frame,
                 NamedFiles& named) {
    // A frame of a sheet lives in the sheet; a frame without one is an image path.
    const engine::StringId file = frame.sheet != engine::kNoString ? frame.sheet : frame.frame;
    if (file != engine::kNoString)
        named.pictures.insert(std::string(document.text(file)));
}

void noteValue(const engine::LayoutDocument& document, const engine::PropertyValue& value,
               NamedFiles& named) {
    if (const auto* frame = std::get_if<engine::LayoutSpriteFrame>(&value))
        notePicture(document, *frame, named);
    else if (const auto* file = std::get_if<engine::LayoutFileRef>(&value))
        named.embedded.insert(std::string(document.text(file->path)));
}

NamedFiles namedFiles(const engine::LayoutDocument& document) {
    NamedFiles named;
    for (const engine::LayoutNode& node : document.nodes)
        named.classes.insert(std::string(document.text(node.className)));
    for (const engine::LayoutProperty& property : document.properties)
        noteValue(document, property.value, named);
    for (const engine::LayoutKeyframe& keyframe : document.keyframes)
        noteValue(document, keyframe.value, named);
    return named;
}

std::string join(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += (text.empty() ? "" : ", ") + piece;
    return text;
}

// The first node of the tree under `node` (itself included) carrying the string tag.
engine::Node* findTagged(engine::Node* node, const std::string& tag) {
    if (node->hasTagStr(tag))
        return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findTagged(child, tag))
            return found;
    return nullptr;
}

class RecordingOwner : public engine::LayoutOwner {
public:
    std::vector<std::string> selectors;
    std::vector<std::string> callbacks;

    engine::MenuHandler resolveMenuSelector(engine::Node*, engine::Node*,
                                            const std::string& name) override {
        selectors.push_back(name);
        return engine::MenuHandler();
    }
    engine::Action* resolveCallFuncSelector(engine::Node*, const std::string& text) override {
        callbacks.push_back(text);
        return nullptr;
    }
};

class BuiltLayoutsTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 1024; }
    int surfaceHeight() const override { return 768; }
};

TEST_F(BuiltLayoutsTest, EveryLayoutLoadsAndFindsTheFilesItNames) {
    const std::vector<std::string> layouts = builtFiles(".ccbi");
    ASSERT_NE(std::find(layouts.begin(), layouts.end(), kTestScene), layouts.end())
        << "no " << kTestScene << " under " << resourceFolder();
    UseBuiltResources resources;
    LumoWidgets::installSystemClasses();
    LumoUtil::registerSystemLayoutLoaders();
    const engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared();
    std::vector<std::string> skipped;
    for (const std::string& layout : layouts) {
        SCOPED_TRACE(layout);
        engine::LayoutDocument document;
        std::string message;
        ASSERT_EQ(engine::readLayoutFile(resourceFolder() + layout, document, &message),
                  engine::LayoutError::Ok)
            << message;
        const NamedFiles named = namedFiles(document);
        // Pictures are looked for at the root: the search order ends there, so a picture that
        // exists only for one language or resolution is missing for the others.
        for (const std::string& picture : named.pictures)
            EXPECT_TRUE(fileExists(picture)) << "names the missing picture " << picture;
        for (const std::string& file : named.embedded)
            EXPECT_TRUE(fileExists(file)) << "embeds the missing file " << file;

        std::vector<std::string> unregistered;
        for (const std::string& className : named.classes)
            if (!registry.contains(className))
                unregistered.push_back(className);
        if (!unregistered.empty()) {
            skipped.push_back(layout + " (" + join(unregistered) + ")");
            continue;
        }
        engine::LayoutReader reader;
        EXPECT_NE(reader.read(layout, nullptr, engine::Size(1024, 768)), nullptr)
            << reader.getLastError();
        runFrames(1); // lets the autoreleased tree go
    }
    if (!skipped.empty()) {
        std::printf("Not read here, their classes are registered by scenes: %s\n",
                    join(skipped).c_str());
        RecordProperty("skipped", join(skipped));
    }
}

// Every picture of a language or resolution folder stands in for one at the root, and a
// double-resolution picture has twice the size of its single-resolution twin.
TEST(BuiltPicturesTest, VariantsHaveTheirBaseAndTwiceItsSize) {
    const std::vector<std::string> pictures = builtFiles(".png");
    ASSERT_FALSE(pictures.empty()) << "no pictures under " << resourceFolder();
    for (const std::string& picture : pictures) {
        if (picture.rfind("res-", 0) != 0)
            continue;
        SCOPED_TRACE(picture);
        const size_t slash = picture.find('/');
        ASSERT_NE(slash, std::string::npos);
        const std::string folder = picture.substr(0, slash);
        const std::string base = picture.substr(slash + 1);
        EXPECT_TRUE(fileExists(base)) << "a variant of " << base << ", which the root lacks";
        const std::string hd = "-ipadhd";
        if (folder == "res-ipadhd" ||
            (folder.size() > hd.size() &&
             folder.compare(folder.size() - hd.size(), hd.size(), hd) == 0)) {
            // res-ko-ipadhd/x pairs with res-ko/x, res-ipadhd/x with x.
            const std::string single =
                folder == "res-ipadhd" ? base
                                       : folder.substr(0, folder.size() - hd.size()) + "/" + base;
            engine::Image large, small;
            ASSERT_TRUE(large.initWithFile(resourceFolder() + picture));
            ASSERT_TRUE(small.initWithFile(resourceFolder() + single)) << single;
            EXPECT_EQ(large.width(), 2 * small.width()) << "against " << single;
            EXPECT_EQ(large.height(), 2 * small.height()) << "against " << single;
        }
    }
}

TEST_F(BuiltLayoutsTest, TestSceneHasItsButtonsStarAndTransparentScreen) {
    UseBuiltResources resources;
    RecordingOwner owner;
    engine::LayoutReader reader;
    engine::Node* root = reader.read(kTestScene, &owner, engine::Size(1024, 768));
    ASSERT_NE(root, nullptr) << reader.getLastError();
    // The desktop scene answers these selectors; scripts tap the items by them.
    EXPECT_EQ(owner.selectors, (std::vector<std::string>{"onClickDialog", "onClickVideo"}));
    // The landing callback plays the star's own timeline, so the star must carry it.
    EXPECT_EQ(owner.callbacks, std::vector<std::string>{"@play(star, twinkle)"});
    engine::Node* star = findTagged(root, "star");
    ASSERT_NE(star, nullptr);
    engine::TimelineManager* starTimelines = engine::TimelineManager::of(star);
    ASSERT_NE(starTimelines, nullptr) << "the star is not the root of its embedded file";
    EXPECT_TRUE(starTimelines->hasTimeline("twinkle"));
    ASSERT_NE(findTagged(root, "video_screen"), nullptr);

    // Cleared to transparent, as under a playing video: the screen must stay so.
    director()->setClearColor(engine::Color4F{0, 0, 0, 0});
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    director()->runWithScene(scene);
    runFrames(3);
    // Design points are surface pixels here (1024 x 768, origin bottom-left).
    EXPECT_TRUE(pixelNear(20, 740, {0x6c, 0xc6, 0xff, 255}, 12)) << "sky at the top";
    EXPECT_TRUE(pixelNear(300, 398, {0, 0, 0, 0}, 0)) << "the television screen";
    EXPECT_TRUE(pixelNear(700, 470, {0xff, 0x9f, 0x1c, 255}, 6)) << "the dialog button";
    EXPECT_TRUE(pixelNear(700, 220, {0xff, 0x5d, 0x8f, 255}, 6)) << "the video button";
}

} // namespace
