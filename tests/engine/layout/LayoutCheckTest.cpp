// `layoutc --check` at node level: the check runs the runtime reader, so it refuses files the
// schema accepts but the reader cannot build, and it loads the system's classes through the
// loaders of their bases.
#include "tools/layoutc/LayoutCheck.h"

#include "engine/layout/LayoutBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

// Gives each test a folder of its own to write compiled files into and deletes it afterwards.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name go into the folder name, so tests running at the same
        // time do not overwrite each other's files.
        m_dir = std::filesystem::temp_directory_path() /
                ("layout-check-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "effect");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Finishes the builder and returns the full path. The write is only expected to succeed
    // because a gtest assert cannot be used in a function that returns a value.
    std::string write(const std::string& name, LayoutDocumentBuilder& builder) {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(writeLayoutFile(path, builder.finish()));
        return path;
    }

    std::filesystem::path m_dir;
};

} // namespace

TEST_F(CheckTest, EmbeddingCycleIsRefusedWithTheFileNamed) {
    LayoutDocumentBuilder a;
    const uint32_t root = a.addNode("Node");
    const uint32_t file = a.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
    a.addProperty(file, "file", LayoutFileRef{a.intern("effect/b.ccbi")});
    const std::string top = write("a.ccbi", a);
    LayoutDocumentBuilder b;
    const uint32_t bRoot = b.addNode("LayoutFileNode");
    // The loop lies wholly inside b, which names itself; a only leads into it. The message must
    // still begin with the file that was checked, a.
    b.addProperty(bRoot, "file", LayoutFileRef{b.intern("effect/b.ccbi")});
    write("effect/b.ccbi", b);

    std::string message;
    EXPECT_EQ(layoutc::checkLayoutFile(top, message), LayoutError::NotLoadable);
    EXPECT_EQ(message.rfind(top + ": NotLoadable: ", 0), 0u) << message;
    EXPECT_NE(message.find("embeds itself"), std::string::npos) << message;
}

TEST_F(CheckTest, SystemClassesAndMissingPicturesPass) {
    LayoutDocumentBuilder doc;
    const uint32_t root = doc.addNode("LumoClipLayer");
    doc.addProperty(root, "useBackgroundColor", true);
    doc.addProperty(root, "color", Color3B{1, 2, 3});
    const uint32_t nine = doc.addNode("NineSliceSprite", {}, static_cast<int32_t>(root));
    doc.addProperty(nine, "displayFrame", LayoutSpriteFrame{kNoString, doc.intern("no/such.png")});
    const uint32_t label = doc.addNode("Label", {}, static_cast<int32_t>(root));
    doc.addProperty(label, "text", doc.text("Hi"));
    const uint32_t file = doc.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
    // This file is never written, and neither is the picture above. Both references are let
    // through, so Ok here does not mean that the resources exist.
    doc.addProperty(file, "file", LayoutFileRef{doc.intern("effect/elsewhere.ccbi")});
    const std::string path = write("clip.ccbi", doc);

    std::string message;
    EXPECT_EQ(layoutc::checkLayoutFile(path, message), LayoutError::Ok) << message;
    // The message is filled on success too. The four nodes are the root and its three children.
    EXPECT_EQ(message, path + ": ok (4 nodes, 0 timelines)");
}
