// "LumoScrollView" read from a layout file: the view size from contentSize, the container from
// an embedded file, the file's children in the container, the three ignored settings.
#include "widgets/LumoScrollViewLoader.h"

#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutReader.h"
#include "tests/framework/TemporaryResources.h"
#include "tests/support/LogCapture.h"
#include "tests/widgets/ScrollTestSupport.h"
#include "widgets/LumoScrollView.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Writes small layout files with LayoutDocumentBuilder, reads them back through LayoutReader and
// checks the scroll view that comes out. The fixture fills the registry first, engine loaders
// before the scroll view's loader, because the latter refuses to register without them. Each test
// document is encoded to bytes and stored under a name, and that name is what the reader and the
// container reference use to find it. The second test leaves the fixture's registry aside and
// starts from an empty one to check the refusal.
LayoutSize pointSize(float w, float h) {
    return LayoutSize{w, h, LengthUnit::Points, LengthUnit::Points};
}

class LumoScrollViewLoaderTest : public scroll_test::ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        registerEngineLoaders(m_registry);
        // A fatal failure in SetUp keeps the test body from running, so no test reads a file with
        // a half-filled registry.
        ASSERT_TRUE(registerLumoScrollViewLoader(m_registry));
    }
    void writeFile(const std::string& name, LayoutDocumentBuilder& builder) {
        const std::vector<uint8_t> bytes = encodeLayout(builder.finish());
        m_resources.write(name, std::string(bytes.begin(), bytes.end()));
    }

    framework_test::TemporaryResources m_resources;
    LayoutLoaderRegistry m_registry;
};

TEST_F(LumoScrollViewLoaderTest, TheFileSetsTheViewSizeAndTheContainer) {
    LayoutDocumentBuilder row;
    const uint32_t rowRoot = row.addNode("Layer");
    row.addProperty(rowRoot, "contentSize", pointSize(200, 400));
    writeFile("row.ccbi", row);

    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("LumoScrollView");
    b.addProperty(root, "contentSize", pointSize(200, 100));
    // The reference holds the interned name, not the text, so the name must be interned in the
    // same builder that is encoded with it.
    b.addProperty(root, "container", LayoutFileRef{b.intern("row.ccbi")});
    b.addProperty(root, "direction", int32_t{0});
    b.addProperty(root, "clipsToBounds", false);
    b.addProperty(root, "bounces", false);
    b.addProperty(root, "scale", LayoutScale{2, 2});
    const uint32_t child = b.addNode("Node", {}, static_cast<int32_t>(root));
    b.addProperty(child, "contentSize", pointSize(10, 10));
    writeFile("list.ccbi", b);

    testing_support::LogCapture log;
    LayoutReader reader(m_registry);
    auto* view = dynamic_cast<LumoScrollView*>(reader.read("list.ccbi", nullptr, Size(600, 600)));
    ASSERT_NE(view, nullptr) << reader.getLastError();
    EXPECT_EQ(view->getViewSize(), Size(200, 100));
    // The qualified call gets past the view's own getContentSize, which answers with the
    // container's size: 200 × 100 here against 200 × 400 below.
    EXPECT_EQ(view->Node::getContentSize(), Size(200, 100));
    ASSERT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getContentSize(), Size(200, 400)); // the embedded file's root
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getDirection(), LumoScrollView::kVertical);
    EXPECT_TRUE(view->isClippingToBounds());
    // The child was written under the scroll view's node but ends up inside the embedded file's
    // root, which serves as the container.
    ASSERT_EQ(view->getContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(view->getContainer()->getChildren().at(0)->getContentSize(), Size(10, 10));
    EXPECT_FALSE(log.containsFragment("direction"));
}

TEST_F(LumoScrollViewLoaderTest, RegistrationNeedsTheLayerLoader) {
    LayoutLoaderRegistry empty;
    testing_support::LogCapture log;
    EXPECT_FALSE(registerLumoScrollViewLoader(empty));
    // A refused registration must also leave no entry behind, or a later lookup would find a
    // loader that was reported as failed.
    EXPECT_FALSE(empty.contains("LumoScrollView"));
    EXPECT_TRUE(log.containsFragment("registerEngineLoaders"));
}

} // namespace
