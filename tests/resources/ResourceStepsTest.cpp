// The build steps of the resource pipeline (cmake/resource-steps), run as the build runs them
// on recipes and pictures written here: the sound-recipe format (pieces in a row, "&" mixes,
// "@rate" and "@channels", WAV or Ogg by extension), video recipes whose filter graphs hold
// ";", pictures at a given size or scale, pictures composed from a template and shared parts,
// and a failed step that leaves no output behind.
#include "engine/image/Image.h"
#include "tests/engine/platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform_test::readWholeFile;
using platform_test::TempDirectory;

// Wraps the text in single quotes, inside which the shell leaves spaces, ";", "&", "#" and "$"
// alone. A quote within the text cannot stand there, so it closes the string, adds an escaped
// quote and opens the string again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs one step script with -D settings; true when it succeeded.
bool runStep(const std::string& script, const std::vector<std::string>& settings) {
    // CMake's script mode takes variables from -D settings placed before -P, so the settings go in
    // first and the script last.
    std::string command = quoted(CMAKE_COMMAND);
    for (const std::string& setting : settings)
        command += " " + quoted("-D" + setting);
    command += " -P " + quoted(std::string(PLAYROOM_RESOURCE_STEPS_DIR) + "/" + script);
    // The step's messages are thrown away, so a failed step shows here as an exit status without
    // its reason. The redirection and the quoting both need a POSIX shell.
    command += " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Zero stands for "not found yet": readWav refuses a file whose rate or channel count is still
// zero after the last chunk.
struct WavFacts {
    uint32_t rate = 0;
    uint16_t channels = 0;
    double seconds = 0;
};

// Joins four bytes, lowest first: 44 AC 00 00 gives 0xAC44, which is 44100. Each char passes
// through uint8_t because a signed char of 0x80 or more would spread ones over the higher bytes,
// and the last is widened before the shift so that it cannot run into an int's sign bit.
uint32_t le32(const std::string& b, size_t at) {
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8) | (uint8_t(b[at + 2]) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}

// The format and length of a 16-bit WAV file; false when it is none.
bool readWav(const std::string& bytes, WavFacts& facts) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    uint32_t dataSize = 0;
    // Walks the chunks after the 12-byte RIFF header, each a four-letter tag, a size and a body.
    // Chunks with other tags are stepped over, and the length is worked out after the loop, so the
    // order of "fmt " and "data" does not matter.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(bytes, at + 4);
        if (bytes.compare(at, 4, "fmt ") == 0) {
            // The body starts at at + 8 with a two-byte format code, so the channel count is at +
            // 10 and the rate at + 12. The mask drops the upper two bytes read here, which already
            // belong to the rate.
            facts.channels = uint16_t(le32(bytes, at + 10) & 0xFFFF);
            facts.rate = le32(bytes, at + 12);
        } else if (bytes.compare(at, 4, "data") == 0)
            dataSize = size;
        // A body of odd size is followed by a pad byte that its size leaves out: a size of 5 moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (facts.rate == 0 || facts.channels == 0)
        return false;
    // The 2 is the bytes in a 16-bit sample; the file's own sample width is not read. For mono at
    // 44100, 26460 bytes of data make 26460 / 88200 = 0.3 s.
    facts.seconds = double(dataSize) / (double(facts.rate) * facts.channels * 2);
    return true;
}

struct SoundCase {
    const char* label;
    const char* recipe;
    uint32_t rate;
    uint16_t channels;
    double seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in SoundCase's namespace.
void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.label;
}

class SoundRecipeTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundRecipeTest, MakesTheSoundTheRecipeDescribes) {
    const SoundCase& c = GetParam();
    TempDirectory dir;
    dir.write("r.sound", c.recipe);
    const std::string out = dir / "out/r.wav";
    ASSERT_TRUE(runStep("MakeSound.cmake",
                        {"SOX=" PLAYROOM_SOX, "RECIPE=" + (dir / "r.sound"), "OUT=" + out}));
    WavFacts facts;
    ASSERT_TRUE(readWav(readWholeFile(out), facts));
    EXPECT_EQ(facts.rate, c.rate);
    EXPECT_EQ(facts.channels, c.channels);
    EXPECT_NEAR(facts.seconds, c.seconds, 0.002);
    // The step's work files are gone.
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{"r.wav"});
}

// Pieces add up and mixes overlap. In the second case the noise outlasts the tone it is mixed
// with, so that pair lasts 0.25 s and the whole 0.25 + 0.05 = 0.3 s; played in a row the three
// would take 0.4 s.
INSTANTIATE_TEST_SUITE_P(
    Format, SoundRecipeTest,
    ::testing::Values(
        SoundCase{"piecesFollowEachOther",
                  "# two notes\nsynth 0.1 sine 440\n\nsynth 0.2 sine 660 vol 0.5\n", 44100, 1, 0.3},
        SoundCase{"ampersandMixesIntoThePieceBefore",
                  "synth 0.1 sine 440\n& synth 0.25 pinknoise vol 0.2\nsynth 0.05 sine 880\n",
                  44100, 1, 0.3},
        SoundCase{"rateAndChannels", "@rate 22050\n@channels 2\nsynth 0.5 sine 440\n", 22050, 2,
                  0.5}));

TEST(SoundRecipeFormatTest, OggOutputIsAnOggStream) {
    TempDirectory dir;
    dir.write("r.sound", "synth 0.2 sine 523.25 fade q 0.01 0.2 0.1\n");
    ASSERT_TRUE(runStep("MakeSound.cmake", {"SOX=" PLAYROOM_SOX, "RECIPE=" + (dir / "r.sound"),
                                            "OUT=" + (dir / "r.ogg")}));
    EXPECT_EQ(readWholeFile(dir / "r.ogg").substr(0, 4), "OggS");
}

TEST(SoundRecipeFormatTest, BadRecipesFailAndLeaveNothing) {
    for (const char* recipe : {
             "",                                        // no piece at all
             "# only a comment\n",                      // the same
             "& synth 0.1 sine 440\n",                  // nothing to mix into
             "@speed 2\nsynth 0.1 sine 440\n",          // unknown setting
             "synth 0.1 sine 440\n@rate 22050\n",       // a setting after a piece
             "synth 0.1 sine 440\nsynth 0.1 nonsense\n" // sox refuses the effect
         }) {
        SCOPED_TRACE(recipe);
        TempDirectory dir;
        dir.write("r.sound", recipe);
        // Made beforehand, so that the empty listing below does not depend on whether the failing
        // step got as far as creating the directory.
        fs::create_directories(dir / "out");
        EXPECT_FALSE(runStep("MakeSound.cmake", {"SOX=" PLAYROOM_SOX, "RECIPE=" + (dir / "r.sound"),
                                                 "OUT=" + (dir / "out/r.wav")}));
        EXPECT_TRUE(dir.list("out").empty());
    }
}

// CMake separates list items with ";", so a graph expanded as a plain list would fall apart into
// several arguments and ffmpeg would not get it whole.
TEST(VideoRecipeTest, FilterGraphsKeepTheirSemicolons) {
    TempDirectory dir;
    // Two tones joined by a filter graph: each ";" must stay inside its argument.
    dir.write("v.video", "# half a second\n"
                         "-f lavfi -i color=c=red:s=64x36:r=10:d=0.5\n"
                         "-f lavfi -i \"sine=frequency=440:duration=0.25[a];"
                         "sine=frequency=660:duration=0.25[b];[a][b]concat=n=2:v=0:a=1\"\n"
                         "-vf \"drawtext=fontfile=@FONT@:text='x':fontsize=12\"\n"
                         "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest\n");
    const std::string out = dir / "v.mp4";
    ASSERT_TRUE(runStep("MakeVideo.cmake", {"FFMPEG=" PLAYROOM_FFMPEG, "FONT=" PLAYROOM_FONT,
                                            "RECIPE=" + (dir / "v.video"), "OUT=" + out}));
    EXPECT_EQ(readWholeFile(out).substr(4, 4), "ftyp");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"v.mp4", "v.video"}));
}

TEST(VideoRecipeTest, AFailedRecipeLeavesNothing) {
    TempDirectory dir;
    dir.write("v.video", "-f lavfi -i nosuchsource=d=1\n");
    EXPECT_FALSE(
        runStep("MakeVideo.cmake", {"FFMPEG=" PLAYROOM_FFMPEG, "FONT=" PLAYROOM_FONT,
                                    "RECIPE=" + (dir / "v.video"), "OUT=" + (dir / "v.mp4")}));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"v.video"});
}

constexpr const char* kPicture =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
    "<rect width=\"30\" height=\"20\" fill=\"#ff0000\"/></svg>";

TEST(PictureStepTest, OwnSizeScaledOrGiven) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    // The picture is 30 by 20: no setting keeps that, SCALE multiplies both sides, and WIDTH with
    // HEIGHT is met exactly even though 90 by 50 has another aspect ratio.
    for (const Case& c :
         {Case{{}, 30, 20}, Case{{"SCALE=2"}, 60, 40}, Case{{"WIDTH=90", "HEIGHT=50"}, 90, 50}}) {
        TempDirectory dir;
        dir.write("p.svg", kPicture);
        std::vector<std::string> settings = {"RSVG=" PLAYROOM_RSVG, "SOURCE=" + (dir / "p.svg"),
                                             "OUT=" + (dir / "sub/p.png")};
        settings.insert(settings.end(), c.size.begin(), c.size.end());
        ASSERT_TRUE(runStep("RasterizeSvg.cmake", settings));
        engine::Image image;
        ASSERT_TRUE(image.initWithFile(dir / "sub/p.png"));
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST(PictureStepTest, ABrokenPictureLeavesNothing) {
    TempDirectory dir;
    dir.write("p.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\"");
    EXPECT_FALSE(runStep("RasterizeSvg.cmake", {"RSVG=" PLAYROOM_RSVG, "SOURCE=" + (dir / "p.svg"),
                                                "OUT=" + (dir / "p.png")}));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"p.svg"});
}

// A template filled with a shared part (an SVG file: what its root element holds) and a text.
constexpr const char* kTemplate =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
    "<rect width=\"30\" height=\"20\" fill=\"@GROUND@\"/><g>@PART@</g></svg>";
// An XML declaration is legal only at the very start of a document, so the step must take the
// root's content and not paste the file whole. The blue strip covers x from 20 to 30.
constexpr const char* kPart =
    "<?xml version=\"1.0\"?>\n<!-- a part -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
    "<rect x=\"20\" width=\"10\" height=\"20\" fill=\"#0000ff\"/></svg>";

TEST(ComposedPictureStepTest, FillsTheTemplateWithThePartAndTheTexts) {
    TempDirectory dir;
    dir.write("t.svg.in", kTemplate);
    dir.write("part.svg", kPart);
    ASSERT_TRUE(runStep("ComposeSvg.cmake",
                        {"RSVG=" PLAYROOM_RSVG, "TEMPLATE=" + (dir / "t.svg.in"),
                         "COMPOSED=" + (dir / "work/t.svg"), "OUT=" + (dir / "out/t.png"),
                         "SCALE=2", "INSERT_PART=" + (dir / "part.svg"), "SET_GROUND=#00ff00"}));
    engine::Image image;
    ASSERT_TRUE(image.initWithFile(dir / "out/t.png"));
    ASSERT_EQ(image.width(), 60);
    ASSERT_EQ(image.height(), 40);
    // Reads the first three bytes of a pixel; the offset uses bytesPerPixel, so an alpha byte may
    // follow them or not.
    const auto pixel = [&image](int x, int y) {
        const uint8_t* p = image.pixels().data() + (y * image.width() + x) * image.bytesPerPixel();
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // At scale 2 the strip covers x from 40 to 60, so x = 10 shows the ground and x = 50 the part.
    // Neither colour changes from top to bottom, so the row order of the pixels does not matter.
    EXPECT_EQ(pixel(10, 20), (std::vector<int>{0, 255, 0})); // the ground set as a text
    EXPECT_EQ(pixel(50, 20), (std::vector<int>{0, 0, 255})); // the part
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{"t.png"});
}

TEST(ComposedPictureStepTest, APlaceholderLeftOrMissingFailsAndLeavesNothing) {
    // The second set fills both placeholders the template has, so the unmatched SKY is the reason
    // left to fail.
    for (const std::vector<std::string>& fill :
         {std::vector<std::string>{"SET_GROUND=#00ff00"},            // @PART@ left unfilled
          std::vector<std::string>{"SET_GROUND=red", "SET_SKY=blue", // no @SKY@ to fill
                                   "SET_PART=x"}}) {
        TempDirectory dir;
        dir.write("t.svg.in", kTemplate);
        std::vector<std::string> settings = {
            "RSVG=" PLAYROOM_RSVG, "TEMPLATE=" + (dir / "t.svg.in"), "COMPOSED=" + (dir / "t.svg"),
            "OUT=" + (dir / "out/t.png")};
        settings.insert(settings.end(), fill.begin(), fill.end());
        EXPECT_FALSE(runStep("ComposeSvg.cmake", settings));
        EXPECT_FALSE(fs::exists(dir / "out/t.png"));
    }
}

} // namespace
