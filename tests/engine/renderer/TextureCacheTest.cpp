// The texture cache: keys, content scale from the search resolution, asynchronous loads,
// removal, reloading and bad files.
#include "tests/engine/renderer/RendererTestUtil.h"

#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

using namespace engine;
using namespace renderer_test;

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Channels go in as R, G, B and then A only when alpha is true, so an opaque picture has three
// bytes a pixel and color.a is dropped: 4 by 2 opaque gives 24 bytes, the same size with alpha 32.
Image solidImage(int width, int height, Color4B color, bool alpha) {
    Image image;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        pixels.push_back(color.r);
        pixels.push_back(color.g);
        pixels.push_back(color.b);
        if (alpha)
            pixels.push_back(color.a);
    }
    image.initWithPixels(width, height, alpha, std::move(pixels));
    return image;
}

// Writes a fresh set of good and broken pictures before each test and points FileUtils and
// TextureCache at them. Both are process-wide singletons, so TearDown has to undo what SetUp sets
// or the next test inherits it.
class TextureCacheTest : public testkit::GLTest {
protected:
    void SetUp() override {
        testkit::GLTest::SetUp();
        // One folder per process: ctest may run these cases in parallel.
        m_root = testkit::testOutputDirectory() + "texture-cache-" + std::to_string(getpid()) + "/";
        // A folder left by an earlier process with the same id would mix old files in; removing
        // one that does not exist is no error. Creating "hd" below also creates its parent, the
        // root.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root + "hd");
        ASSERT_TRUE(solidImage(4, 4, kRed, true).saveToFile(m_root + "red.png"));
        // Twice as wide as it is high, so mixed-up width and height show in the content size
        // check.
        ASSERT_TRUE(solidImage(4, 2, kGreen, false).saveToFile(m_root + "green.jpg"));
        ASSERT_TRUE(solidImage(8, 8, kBlue, true).saveToFile(m_root + "hd/blue.png"));
        // Half-transparent white, straight alpha in the file.
        ASSERT_TRUE(solidImage(2, 2, {255, 255, 255, 128}, true).saveToFile(m_root + "soft.png"));

        std::vector<uint8_t> png, jpeg;
        ASSERT_TRUE(solidImage(64, 64, kRed, true).encodePng(png));
        ASSERT_TRUE(solidImage(64, 64, kRed, false).encodeJpeg(jpeg));
        // The first half still starts with the format's signature. These files are recognised as
        // PNG and JPEG and fail while loading, unlike text.png, which matches no format.
        png.resize(png.size() / 2);
        jpeg.resize(jpeg.size() / 2);
        writeBytes(m_root + "truncated.png", png);
        writeBytes(m_root + "truncated.jpg", jpeg);
        const std::string text = "this is not a picture";
        writeBytes(m_root + "text.png", {text.begin(), text.end()});
        writeBytes(m_root + "empty.png", {});

        FileUtils& files = FileUtils::getInstance();
        files.setResourceRoot(m_root);
        files.setSearchPaths({});
        // A name found in hd/ gets scale 2 and one found in the root gets scale 1. blue.png exists
        // only in hd/, the other pictures only in the root.
        files.setSearchResolutions({{"hd", 2.0f}});
        // Tests compare textureCount() with exact numbers, so each has to start from an empty
        // cache.
        TextureCache::getInstance().removeAllTextures();
    }

    // The order matters: pending decodes finish first because they may still read from m_root,
    // their results are then delivered, and only then is the cache emptied. Emptying it earlier
    // would let a late result add a texture again. The folder goes once nothing reads from it.
    void TearDown() override {
        TextureCache& cache = TextureCache::getInstance();
        cache.waitForAsyncDecoding();
        cache.processAsyncResults();
        cache.removeAllTextures();
        FileUtils::getInstance().setSearchResolutions({});
        FileUtils::getInstance().setResourceRoot("");
        std::filesystem::remove_all(m_root);
        testkit::GLTest::TearDown();
    }

    // Draws the whole texture over rect with premultiplied blending. The flush comes before
    // returning, so no queued quad depends on the caller's raw texture pointer later, for example
    // after the cache has dropped the texture.
    void drawTexture(Texture2D* texture, const Rect& rect) {
        const Quad quad = makeQuad(rect);
        Renderer::getInstance().drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad,
                                          1);
        Renderer::getInstance().flush();
    }

    std::string m_root;
};

// Entries are keyed by the resolved full path, not by the name passed in, so the short, the
// roundabout and the absolute name all reach one entry and the count stays at 1.
TEST_F(TextureCacheTest, SameFileGivesTheSameTexture) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* red = cache.addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(cache.addImage("red.png"), red);
    EXPECT_EQ(cache.addImage("hd/../red.png"), red); // another name for the same file
    EXPECT_EQ(cache.addImage(m_root + "red.png"), red);
    EXPECT_EQ(cache.textureForKey("red.png"), red);
    EXPECT_EQ(cache.keyForTexture(red), m_root + "red.png");
    EXPECT_EQ(cache.textureCount(), 1u);

    drawTexture(red, {0, 0, 16, 16});
    EXPECT_PIXEL_NEAR(8, 8, kRed, 0);
}

TEST_F(TextureCacheTest, FormatsPremultiplicationAndContentScale) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* green = cache.addImage("green.jpg");
    Texture2D* blue = cache.addImage("blue.png"); // found in hd/ at scale 2
    Texture2D* soft = cache.addImage("soft.png");
    ASSERT_NE(green, nullptr);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(soft, nullptr);
    EXPECT_FALSE(green->hasAlpha());
    EXPECT_EQ(green->getContentSize(), Size(4, 2));
    EXPECT_EQ(blue->contentScale(), 2.0f);
    // 8 pixels divided by the content scale of 2 give 4 units each way.
    EXPECT_EQ(blue->getContentSize(), Size(4, 4));
    EXPECT_TRUE(soft->hasPremultipliedAlpha());

    drawTexture(green, {0, 0, 16, 16});
    drawTexture(blue, {16, 0, 16, 16});
    drawTexture(soft, {32, 0, 16, 16});
    EXPECT_PIXEL_NEAR(8, 8, kGreen, 3); // JPEG is lossy
    EXPECT_PIXEL_NEAR(24, 8, kBlue, 0);
    // White with alpha 128 premultiplies to 255 * 128 / 255 = 128 in each colour channel. Blended
    // over a clear background it stays (128, 128, 128, 128); without premultiplying, the colours
    // would read 255.
    EXPECT_PIXEL_NEAR(40, 8, Color4B({128, 128, 128, 128}), 1);
}

// Loading has two stages: waitForAsyncDecoding() only lets the decoding finish, and
// processAsyncResults() then runs the callbacks on the thread that calls it. Callbacks come in
// request order, and a failed load is reported too, with nullptr.
TEST_F(TextureCacheTest, AsyncCallbackArrivesInProcessAsyncResultsOnTheCallingThread) {
    TextureCache& cache = TextureCache::getInstance();
    std::vector<std::string> order;
    Texture2D* loaded = nullptr;
    std::thread::id callbackThread;
    cache.addImageAsync("red.png", [&](Texture2D* texture) {
        order.push_back("red");
        loaded = texture;
        callbackThread = std::this_thread::get_id();
    });
    cache.addImageAsync("text.png", [&](Texture2D* texture) {
        order.push_back(texture ? "text loaded" : "text failed");
    });
    EXPECT_TRUE(order.empty());
    cache.waitForAsyncDecoding();
    EXPECT_TRUE(order.empty()) << "callbacks must wait for processAsyncResults";
    // The count covers failed loads as well: one for red.png and one for text.png.
    EXPECT_EQ(cache.processAsyncResults(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"red", "text failed"}));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(cache.addImage("red.png"), loaded);
    drawTexture(loaded, {0, 0, 16, 16});
    EXPECT_PIXEL_NEAR(8, 8, kRed, 0);

    // Already cached: still answered from processAsyncResults, with the same texture.
    Texture2D* again = nullptr;
    cache.addImageAsync("red.png", [&](Texture2D* texture) { again = texture; });
    // Even a cache hit must not call back from inside addImageAsync(), so callers can rely on the
    // same order of events whether or not the picture was loaded before.
    EXPECT_EQ(again, nullptr);
    cache.waitForAsyncDecoding();
    EXPECT_EQ(cache.processAsyncResults(), 1u);
    EXPECT_EQ(again, loaded);
    EXPECT_EQ(cache.pendingAsyncCount(), 0u);
}

TEST_F(TextureCacheTest, RemovingTextures) {
    TextureCache& cache = TextureCache::getInstance();
    // The RefPtr adds a second reference beside the cache's own, and that is what makes
    // removeUnusedTextures() spare this texture. The green and soft ones are held by the cache
    // alone.
    RefPtr<Texture2D> kept = cache.addImage("red.png"); // somebody still uses it
    Texture2D* unused = cache.addImage("green.jpg");
    ASSERT_TRUE(kept);
    ASSERT_NE(unused, nullptr);
    ASSERT_NE(cache.addImage("soft.png"), nullptr);
    // The raw pointer in unused may dangle from here on, so the check below looks the texture up
    // by key instead of using it.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.textureForKey("red.png"), kept.get());
    EXPECT_EQ(cache.textureForKey("green.jpg"), nullptr);

    // Removing drops only the cache's reference, taking the count from 2 to 1; the texture lives
    // on through kept.
    cache.removeTexture(kept);
    EXPECT_EQ(cache.textureCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u); // ours only; still drawable
    drawTexture(kept, {0, 0, 16, 16});
    EXPECT_PIXEL_NEAR(8, 8, kRed, 0);

    ASSERT_NE(cache.addImage("red.png"), nullptr);
    ASSERT_NE(cache.addImage("blue.png"), nullptr);
    cache.removeTextureForKey("red.png");
    EXPECT_EQ(cache.textureForKey("red.png"), nullptr);
    EXPECT_EQ(cache.textureCount(), 1u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
}

// Reloading keeps the Texture2D objects, so raw pointers held elsewhere stay valid. The GL name
// only has to be nonzero; the test does not ask for the same one as before.
TEST_F(TextureCacheTest, ReloadUploadsTheSameTextureObjectsAgain) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* red = cache.addImage("red.png");
    ASSERT_NE(red, nullptr);
    cache.reloadAllTextures();
    EXPECT_EQ(cache.addImage("red.png"), red);
    EXPECT_NE(red->glName(), 0u);
    drawTexture(red, {0, 0, 16, 16});
    EXPECT_PIXEL_NEAR(8, 8, kRed, 0);
}

struct BadFile {
    const char* name;
    const char* reason; // expected in the log
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class TextureCacheBadFileTest : public TextureCacheTest,
                                public ::testing::WithParamInterface<BadFile> {};

// Runs each bad file through the synchronous and then the asynchronous path. Both must give
// nullptr and log the file name, and the failed synchronous load must leave no entry in the cache.
TEST_P(TextureCacheBadFileTest, GivesNullptrAndALogLine) {
    testing_support::LogCapture log;
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_EQ(cache.addImage(GetParam().name), nullptr);
    EXPECT_TRUE(log.containsFragment(GetParam().name));
    EXPECT_TRUE(log.containsFragment(GetParam().reason)) << "log lacks " << GetParam().reason;
    EXPECT_EQ(cache.textureCount(), 0u);

    // Without clearing, the lines logged by addImage() above would satisfy the last check even if
    // the asynchronous path logged nothing.
    log.clear();
    bool called = false;
    // A non-null marker that is never dereferenced: result can become nullptr only if the callback
    // really passed nullptr.
    Texture2D* result = reinterpret_cast<Texture2D*>(1);
    cache.addImageAsync(GetParam().name, [&](Texture2D* texture) {
        called = true;
        result = texture;
    });
    cache.waitForAsyncDecoding();
    cache.processAsyncResults();
    EXPECT_TRUE(called);
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(log.containsFragment(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Files, TextureCacheBadFileTest,
                         ::testing::Values(BadFile{"truncated.png", "cannot load"},
                                           BadFile{"truncated.jpg", "cannot load"},
                                           BadFile{"text.png", "UnknownFormat"},
                                           BadFile{"empty.png", "Empty"},
                                           BadFile{"missing.png", "not found"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "truncated.png" becomes "truncated_png". Keeping the
                             // extension also keeps it distinct from "truncated_jpg", as names
                             // must be unique.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '.')
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
