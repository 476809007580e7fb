// The clip classes read from a layout file: each loader makes its own class, reads its own
// property and leaves every other one to the engine loader of its base; a clip layer from a
// file clips and shows its colour when the file asks for it.
#include "widgets/LumoClipLayoutLoaders.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoClipNode.h"
#include "widgets/LumoMaskSprite.h"

#include "WidgetTestSupport.h"
#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace widget_test;

namespace {

// Both axes are in points, so the values do not depend on the size of the parent.
LayoutPosition points(float x, float y) {
    return LayoutPosition{x, y, LengthUnit::Points, LengthUnit::Points};
}
LayoutSize pointSize(float w, float h) {
    return LayoutSize{w, h, LengthUnit::Points, LengthUnit::Points};
}

class LumoClipLayoutLoadersTest : public WidgetTest {
protected:
    // The engine loaders go in first: registerClipLayoutLoaders() returns false on a registry
    // without them, as the last test shows.
    void SetUp() override {
        WidgetTest::SetUp();
        registerEngineLoaders(m_registry);
        ASSERT_TRUE(registerClipLayoutLoaders(m_registry));
        m_mask = makeTexture(2, 1, {kWhite, kClear});
        ASSERT_TRUE(m_mask);
        // The layouts name this frame as mask.png, so it has to be in the shared cache before
        // read() is called.
        SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(m_mask),
                                                       "mask.png");
    }
    // The cached frame and m_mask both hold the texture, so both are let go before the base
    // fixture is taken down.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        m_mask.reset();
        WidgetTest::TearDown();
    }
    // Encodes the built document and reads the bytes back, so a test goes through the binary
    // format as a real layout does. The file name is only a label for the bytes. On failure the
    // reader's message is reported and null is returned, so callers check the result.
    Node* read(LayoutDocumentBuilder& builder) {
        const std::vector<uint8_t> bytes = encodeLayout(builder.finish());
        LayoutReader reader(m_registry);
        Node* root =
            reader.readBytes(bytes.data(), bytes.size(), "clips.ccbi", nullptr, Size(128, 128));
        EXPECT_NE(root, nullptr) << reader.getLastError();
        return root;
    }

    LayoutLoaderRegistry m_registry;
    RefPtr<Texture2D> m_mask;
};

TEST_F(LumoClipLayoutLoadersTest, EachClassReadsItsOwnPropertyAndLeavesTheRestToItsBase) {
    // Set before the file is read. The file below turns on only useMask, so the stencil method
    // seen later can come from this default alone.
    LumoMaskSprite::g_UseStencilByDefault = true;
    LayoutDocumentBuilder b;
    // The nodes added under the root keep their order, and the checks below fetch them by index:
    // clip layer, mask sprite, clip node.
    const uint32_t root = b.addNode("Node");
    const uint32_t layer = b.addNode("LumoClipLayer", {}, static_cast<int32_t>(root));
    b.addProperty(layer, "contentSize", pointSize(40, 30));
    b.addProperty(layer, "position", points(20, 20));
    b.addProperty(layer, "color", Color3B{0, 255, 0});
    b.addProperty(layer, "opacity", LayoutOpacity{255});
    b.addProperty(layer, "useBackgroundColor", true);
    const uint32_t child = b.addNode("LayerColor", {}, static_cast<int32_t>(layer));
    // The child is half as wide as the layer and much taller, so the layer's colour shows beside
    // it and its upper part has to be cut off.
    b.addProperty(child, "contentSize", pointSize(20, 100));
    b.addProperty(child, "color", Color3B{255, 0, 0});
    b.addProperty(child, "opacity", LayoutOpacity{255});
    const uint32_t sprite = b.addNode("LumoMaskSprite", {}, static_cast<int32_t>(root));
    b.addProperty(sprite, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("mask.png")});
    b.addProperty(sprite, "useMask", true);
    b.addProperty(sprite, "flipX", true);
    const uint32_t clipNode = b.addNode("LumoClipNode", {}, static_cast<int32_t>(root));
    b.addProperty(clipNode, "opacity", LayoutOpacity{100});

    Node* loaded = read(b);
    ASSERT_NE(loaded, nullptr);
    // Three and not four, because the colour child belongs to the clip layer.
    ASSERT_EQ(loaded->getChildrenCount(), 3u);
    auto* clipLayer = dynamic_cast<LumoClipLayer*>(loaded->getChildren().at(0));
    auto* maskSprite = dynamic_cast<LumoMaskSprite*>(loaded->getChildren().at(1));
    auto* node = dynamic_cast<LumoClipNode*>(loaded->getChildren().at(2));
    ASSERT_TRUE(clipLayer && maskSprite && node);
    EXPECT_TRUE(clipLayer->getUseBackgroundColor());
    EXPECT_EQ(clipLayer->getContentSize(), Size(40, 30));
    EXPECT_TRUE(maskSprite->isUseMask());
    EXPECT_TRUE(maskSprite->isUseStencilMask()); // a file does not choose the method
    EXPECT_TRUE(maskSprite->isFlipX());
    EXPECT_TRUE(
        maskSprite->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame("mask.png")));
    EXPECT_EQ(node->getOpacity(), 100);

    // The loaded clip layer draws its colour behind its child, both cut to 20..60 × 20..50.
    Scene* scene = startScene();
    scene->addChild(loaded);
    drawFrame();
    EXPECT_PIXEL_NEAR(30, 40, kRed, 2);
    EXPECT_PIXEL_NEAR(50, 40, kGreen, 2);
    // The uncut child would reach up to y = 120 and be red here; the layer ends at 50, so the
    // scene's blue shows.
    EXPECT_PIXEL_NEAR(30, 55, kBlue, 2);
}

TEST_F(LumoClipLayoutLoadersTest, AValueOfTheWrongTypeIsLoggedAndSkipped) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("LumoClipLayer");
    // The integer 1 is not taken as true: the property keeps its default, and the layer itself is
    // still loaded.
    b.addProperty(root, "useBackgroundColor", int32_t{1});
    // The capture starts before read(), since the message is written while the file is being read.
    testing_support::LogCapture log;
    auto* layer = dynamic_cast<LumoClipLayer*>(read(b));
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getUseBackgroundColor());
    EXPECT_TRUE(log.containsFragment("useBackgroundColor"));
}

TEST_F(LumoClipLayoutLoadersTest, RegistrationNeedsTheEngineLoaders) {
    // A registry of its own, because the one in the fixture already has the engine loaders.
    LayoutLoaderRegistry empty;
    testing_support::LogCapture log;
    EXPECT_FALSE(registerClipLayoutLoaders(empty));
    // The refused call has not left the clip layer's loader behind.
    EXPECT_FALSE(empty.contains("LumoClipLayer"));
    EXPECT_TRUE(log.containsFragment("registerEngineLoaders"));
}

} // namespace
