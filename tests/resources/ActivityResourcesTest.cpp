// The built pictures and sounds of the colouring and camera activities against what their
// scenes rely on: every file at its size; each line art lying exactly on its colouring (every
// edge between two colours of the colouring is under a line), the line art transparent but
// for its ink, the colouring and the paper opaque; the stamp a white round with a soft,
// grainy edge; each tool in its palette colour; the ending border's window clear for the
// painting; the camera characters on a transparent ground; every sound the scenes play.
#include "engine/image/Image.h"
#include "tests/resources/BuiltResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using resources_test::fileExists;
using resources_test::resourceFolder;

struct Pixel {
    int r, g, b, a;
};

class Picture {
public:
    explicit Picture(const std::string& relative) : m_name(relative) {
        m_loaded = m_image.initWithFile(resourceFolder() + relative);
    }
    bool loaded() const { return m_loaded; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    Pixel at(int x, int y) const {
        const int bpp = m_image.bytesPerPixel();
        const uint8_t* p = m_image.pixels().data() + (static_cast<size_t>(y) * width() + x) * bpp;
        return {p[0], p[1], p[2], bpp == 4 ? p[3] : 255};
    }
    // The number of pixels for which `test` holds.
    template <typename Test>
    int count(Test test) const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    int pixelCount() const { return width() * height(); }

private:
    std::string m_name;
    engine::Image m_image;
    bool m_loaded = false;
};

std::string numbered(const char* pattern, int n) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

struct SizedFiles {
    const char* pattern; // with %d, or a plain name when first == last == 0
    int first, last;
    int width, height;
};

// The names and 1x sizes the scenes and layouts are built against.
const std::vector<SizedFiles> kActivityPictures = {
    {"game/img/sketch/%d.png", 1, 10, 860, 600},
    {"game/img/color/%d.png", 1, 10, 860, 600},
    {"game/img/menu_frame/frame_normal_%d.png", 1, 10, 300, 230},
    {"game/img/menu_frame/frame_selected_%d.png", 1, 10, 300, 230},
    {"game/img/canvas_draw.png", 0, 0, 860, 600},
    {"game/img/crayon.png", 0, 0, 32, 32},
    {"game/img/ending/ending_border.png", 0, 0, 700, 520},
    {"game/img/tool/crayon_%d.png", 1, 10, 180, 64},
    {"game/img/tool/brush_%d.png", 1, 10, 180, 64},
    {"game/img/tool/crayon_magic.png", 0, 0, 180, 64},
    {"game/img/tool/crayon_eraser.png", 0, 0, 180, 64},
    {"game/img/tool/brush_magic.png", 0, 0, 180, 64},
    {"game/img/tool/brush_eraser.png", 0, 0, 180, 64},
    {"game/img/tool/tab_crayon_normal.png", 0, 0, 120, 90},
    {"game/img/tool/tab_crayon_selected.png", 0, 0, 120, 90},
    {"game/img/tool/tab_brush_normal.png", 0, 0, 120, 90},
    {"game/img/tool/tab_brush_selected.png", 0, 0, 120, 90},
    {"camera/img_charactor/original/charactor_%d.png", 1, 24, 512, 512},
    {"camera/img_charactor/frame/frame_%d.png", 1, 24, 220, 220},
    {"camera/img/camera_guide.png", 0, 0, 512, 512},
};

TEST(ActivityPicturesTest, EveryPictureIsBuiltAtItsSizeWithItsDoubleResolutionCopy) {
    for (const SizedFiles& files : kActivityPictures) {
        for (int n = files.first; n <= files.last; ++n) {
            const std::string name = files.last ? numbered(files.pattern, n) : files.pattern;
            SCOPED_TRACE(name);
            const Picture picture(name);
            ASSERT_TRUE(picture.loaded());
            EXPECT_EQ(picture.width(), files.width);
            EXPECT_EQ(picture.height(), files.height);
            EXPECT_TRUE(fileExists("res-ipadhd/" + name));
        }
    }
}

bool isInk(const Pixel& p) {
    return p.r < 90 && p.g < 90 && p.b < 90;
}

// A colour edge: two neighbouring pixels that differ clearly.
bool differ(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
}

TEST(ActivityPicturesTest, EachLineArtLiesOnItsOpaqueColouring) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const Picture sketch(numbered("game/img/sketch/%d.png", n));
        const Picture colour(numbered("game/img/color/%d.png", n));
        ASSERT_TRUE(sketch.loaded() && colour.loaded());
        ASSERT_EQ(sketch.width(), colour.width());
        ASSERT_EQ(sketch.height(), colour.height());
        EXPECT_EQ(colour.count([](const Pixel& p) { return p.a < 255; }), 0) << "not opaque";

        // Line art: ink and nothing else, most of the picture left clear for painting.
        EXPECT_EQ(sketch.count([](const Pixel& p) { return p.a > 0 && !isInk(p); }), 0);
        const int clear = sketch.count([](const Pixel& p) { return p.a == 0; });
        const int lines = sketch.count([](const Pixel& p) { return p.a > 200; });
        EXPECT_GT(clear, sketch.pixelCount() * 6 / 10);
        EXPECT_GT(lines, sketch.pixelCount() * 3 / 100);

        // Where the colouring changes from one region to the next, a line covers the seam: a
        // picture edited in one and not the other, or shifted, leaves seams bare.
        int seams = 0, bare = 0;
        for (int y = 0; y + 1 < colour.height(); ++y)
            for (int x = 0; x + 1 < colour.width(); ++x) {
                const Pixel here = colour.at(x, y);
                if (!differ(here, colour.at(x + 1, y)) && !differ(here, colour.at(x, y + 1)))
                    continue;
                ++seams;
                bare += sketch.at(x, y).a < 128 ? 1 : 0;
            }
        EXPECT_GT(seams, 2000);
        EXPECT_LE(bare, seams / 500) << bare << " of " << seams << " seams without a line";
    }
}

TEST(ActivityPicturesTest, MenuFramesShowTheLineArtOnACard) {
    for (int n = 1; n <= 10; ++n) {
        for (const char* state : {"normal", "selected"}) {
            const std::string name = numbered(
                (std::string("game/img/menu_frame/frame_") + state + "_%d.png").c_str(), n);
            SCOPED_TRACE(name);
            const Picture frame(name);
            ASSERT_TRUE(frame.loaded());
            EXPECT_EQ(frame.at(150, 115).a, 255) << "the card is opaque";
            EXPECT_GT(frame.count(isInk), frame.pixelCount() / 50) << "no line art";
        }
    }
}

TEST(ActivityPicturesTest, TheStampIsAWhiteRoundWithASoftGrainyEdge) {
    const Picture stamp("game/img/crayon.png");
    ASSERT_TRUE(stamp.loaded());
    double sum[3] = {0, 0, 0};
    int samples[3] = {0, 0, 0}, partial = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Pixel p = stamp.at(x, y);
            if (p.a > 0) {
                EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << x << "," << y;
            }
            const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            const int band = r < 6 ? 0 : r < 12 ? 1 : r < 15.5 ? 2 : -1;
            if (band >= 0) {
                sum[band] += p.a;
                ++samples[band];
            }
            partial += (band == 2 && p.a > 10 && p.a < 200) ? 1 : 0;
        }
    const double middle = sum[0] / samples[0], ring = sum[1] / samples[1],
                 edge = sum[2] / samples[2];
    EXPECT_GT(middle, 200);
    EXPECT_GT(middle, ring);
    EXPECT_GT(ring, edge + 40) << "no soft edge";
    EXPECT_GT(partial, samples[2] / 3) << "the edge should be partly covered";
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
        EXPECT_EQ(stamp.at(x, y).a, 0) << "corner " << x << "," << y;
}

TEST(ActivityPicturesTest, ThePaperIsOpaqueAndLightEnoughToTint) {
    const Picture paper("game/img/canvas_draw.png");
    ASSERT_TRUE(paper.loaded());
    EXPECT_EQ(paper.count([](const Pixel& p) { return p.a < 255; }), 0);
    EXPECT_EQ(paper.count([](const Pixel& p) { return p.r < 225 || p.g < 225 || p.b < 215; }), 0);
}

TEST(ActivityPicturesTest, EachToolIsPaintedInItsPaletteColour) {
    // The palette of the tools, in order (the colours of config/menu_setting.txt).
    const int palette[10][3] = {{0xE5, 0x39, 0x35}, {0xFB, 0x8C, 0x00}, {0xFD, 0xD8, 0x35},
                                {0x43, 0xA0, 0x47}, {0x29, 0xB6, 0xF6}, {0x39, 0x49, 0xAB},
                                {0x8E, 0x24, 0xAA}, {0xEC, 0x40, 0x7A}, {0x8D, 0x6E, 0x63},
                                {0x21, 0x21, 0x21}};
    for (const char* tool : {"crayon", "brush"})
        for (int n = 1; n <= 10; ++n) {
            const std::string name =
                numbered((std::string("game/img/tool/") + tool + "_%d.png").c_str(), n);
            SCOPED_TRACE(name);
            const Picture picture(name);
            ASSERT_TRUE(picture.loaded());
            const int* c = palette[n - 1];
            const int painted = picture.count([c](const Pixel& p) {
                return p.a == 255 && std::abs(p.r - c[0]) <= 3 && std::abs(p.g - c[1]) <= 3 &&
                       std::abs(p.b - c[2]) <= 3;
            });
            EXPECT_GT(painted, 300);
            // Lying down, tip to the right: transparent at the top corners.
            EXPECT_EQ(picture.at(0, 0).a, 0);
            EXPECT_EQ(picture.at(179, 0).a, 0);
        }
}

TEST(ActivityPicturesTest, TheEndingBorderLeavesThePaintingsWindowClear) {
    const Picture border("game/img/ending/ending_border.png");
    ASSERT_TRUE(border.loaded());
    // The painting at 70 % (602 x 420), centred: the border leaves all of it clear but a rim
    // of 3 points, which it covers, so that no transparent ring is left between the two.
    int covered = 0, rimShowing = 0;
    for (int y = (520 - 420) / 2; y < (520 + 420) / 2; ++y)
        for (int x = (700 - 602) / 2; x < (700 + 602) / 2; ++x) {
            const bool inner = x >= 52 + 9 && x < 648 - 9 && y >= 53 + 9 && y < 467 - 9;
            covered += inner && border.at(x, y).a > 0 ? 1 : 0;
        }
    for (int x = (700 - 602) / 2; x < (700 + 602) / 2; ++x)
        rimShowing +=
            (border.at(x, (520 - 420) / 2).a < 255) + (border.at(x, (520 + 420) / 2 - 1).a < 255);
    for (int y = (520 - 420) / 2; y < (520 + 420) / 2; ++y)
        rimShowing +=
            (border.at((700 - 602) / 2, y).a < 255) + (border.at((700 + 602) / 2 - 1, y).a < 255);
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(rimShowing, 0);
    // The frame itself is solid on every side.
    for (const auto& [x, y] : {std::pair{350, 18}, {350, 502}, {18, 260}, {682, 260}})
        EXPECT_EQ(border.at(x, y).a, 255) << x << "," << y;
}

TEST(ActivityPicturesTest, CameraCharactersStandOnATransparentGround) {
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        const Picture character(numbered("camera/img_charactor/original/charactor_%d.png", n));
        const Picture panel(numbered("camera/img_charactor/frame/frame_%d.png", n));
        ASSERT_TRUE(character.loaded() && panel.loaded());
        const int clear = character.count([](const Pixel& p) { return p.a == 0; });
        const int solid = character.count([](const Pixel& p) { return p.a == 255; });
        EXPECT_GT(clear, character.pixelCount() / 4) << "the photo must show around it";
        EXPECT_GT(solid, character.pixelCount() / 10) << "hardly a character";
        EXPECT_EQ(character.at(0, 511).a, 0);
        EXPECT_EQ(character.at(511, 511).a, 0);
        // The panel is a card: opaque in the middle and along the middle of its sides.
        for (const auto& [x, y] : {std::pair{110, 110}, {12, 110}, {208, 110}, {110, 12}})
            EXPECT_EQ(panel.at(x, y).a, 255) << x << "," << y;
    }
}

// The sound manager plays "x.ogg" for "x.mp3" or "x.wav" when it exists.
bool soundExists(const std::string& path) {
    return fileExists(path.substr(0, path.size() - 4) + ".ogg") || fileExists(path);
}

TEST(ActivitySoundsTest, EverySoundTheActivitiesPlayIsBuilt) {
    for (const char* sound :
         {"sound/game/button.wav", "sound/game/scroll.mp3", "sound/game/drawing.mp3",
          "sound/game/painting2.mp3", "sound/game/eraser.mp3", "sound/game/balloon.mp3",
          "sound/game/select1.mp3", "sound/game/select2.wav", "sound/game/game_end_effect.mp3",
          "sound/game/game_end_effect_ko.mp3", "sound/main/main_sound_btn.wav",
          "sound/main/main_menu_button.wav"})
        EXPECT_TRUE(soundExists(sound)) << sound;
}

} // namespace
