/*
 * Exercises the binary layout format from both ends: documents are encoded, decoded and compared,
 * and damaged bytes are decoded to see which LayoutError comes back. Healthy input comes mostly
 * from everyPropertyDocument(), and its encoding is also the raw material for many of the damaged
 * files. The kCorruptions table pairs a way to make bad bytes with the error they must give, and
 * one test runs the whole table. A brute-force test then cuts the good file at each length and
 * overwrites each byte. The remaining tests cover error names and reading from disk.
 */
#include "engine/layout/LayoutBinary.h"

#include "tests/engine/layout/LayoutFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

using namespace engine;
using layout_test::everyPropertyDocument;
using layout_test::readU32;
using layout_test::writeU32;
namespace header = layout_test::header;

namespace {

// Documents compared through their texts, so that two string tables with other ids compare
// equal when they say the same.
void expectSameDocument(const LayoutDocument& a, const LayoutDocument& b) {
    // Sizes are asserted, not just expected, because the loops index both documents with the
    // counts of the first. A failed assert returns from this helper only; the calling test carries
    // on.
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (uint32_t n = 0; n < a.nodes.size(); ++n) {
        SCOPED_TRACE("node " + std::to_string(n));
        EXPECT_EQ(a.text(a.nodes[n].className), b.text(b.nodes[n].className));
        // Whether a name is present is compared apart from its text, so a missing name on one side
        // fails even if both sides read as the same text.
        EXPECT_EQ(a.nodes[n].memberName == kNoString, b.nodes[n].memberName == kNoString);
        EXPECT_EQ(a.text(a.nodes[n].memberName), b.text(b.nodes[n].memberName));
        ASSERT_EQ(a.propertiesOf(n).size(), b.propertiesOf(n).size());
        for (size_t p = 0; p < a.propertiesOf(n).size(); ++p) {
            const LayoutProperty& pa = a.propertiesOf(n)[p];
            const LayoutProperty& pb = b.propertiesOf(n)[p];
            EXPECT_EQ(a.text(pa.name), b.text(pb.name));
            // The comparison of the two variants needs the same alternative first and equal
            // contents second, so a value that came back as another type fails here.
            EXPECT_TRUE(pa.value == pb.value) << a.text(pa.name);
        }
        ASSERT_EQ(a.childrenOf(n).size(), b.childrenOf(n).size());
        // Children are node indices, so this also pins the order of the nodes and the order of
        // siblings.
        for (size_t c = 0; c < a.childrenOf(n).size(); ++c)
            EXPECT_EQ(a.childrenOf(n)[c], b.childrenOf(n)[c]);
    }
    ASSERT_EQ(a.timelines.size(), b.timelines.size());
    EXPECT_EQ(a.autoPlayTimeline, b.autoPlayTimeline);
    for (uint32_t t = 0; t < a.timelines.size(); ++t) {
        SCOPED_TRACE("timeline " + std::to_string(t));
        EXPECT_EQ(a.text(a.timelines[t].name), b.text(b.timelines[t].name));
        EXPECT_EQ(a.timelines[t].length, b.timelines[t].length);
        EXPECT_EQ(a.timelines[t].chainedTimeline, b.timelines[t].chainedTimeline);
        ASSERT_EQ(a.tracksOf(t).size(), b.tracksOf(t).size());
        for (size_t k = 0; k < a.tracksOf(t).size(); ++k) {
            const LayoutTrack& ta = a.tracksOf(t)[k];
            const LayoutTrack& tb = b.tracksOf(t)[k];
            // Tracks refer to their node by index, which is comparable here because the node lists
            // were matched position by position above.
            EXPECT_EQ(ta.node, tb.node);
            EXPECT_EQ(a.text(ta.property), b.text(tb.property));
            EXPECT_EQ(ta.type, tb.type);
            ASSERT_EQ(a.keyframesOf(ta).size(), b.keyframesOf(tb).size());
            for (size_t f = 0; f < a.keyframesOf(ta).size(); ++f) {
                const LayoutKeyframe& fa = a.keyframesOf(ta)[f];
                const LayoutKeyframe& fb = b.keyframesOf(tb)[f];
                EXPECT_EQ(fa.time, fb.time);
                EXPECT_EQ(fa.easing, fb.easing);
                EXPECT_EQ(fa.easingRate, fb.easingRate);
                EXPECT_TRUE(fa.value == fb.value);
            }
        }
        ASSERT_EQ(a.callbacksOf(t).size(), b.callbacksOf(t).size());
        for (size_t c = 0; c < a.callbacksOf(t).size(); ++c) {
            EXPECT_EQ(a.callbacksOf(t)[c].time, b.callbacksOf(t)[c].time);
            EXPECT_EQ(a.text(a.callbacksOf(t)[c].text), b.text(b.callbacksOf(t)[c].text));
        }
    }
}

// Decodes with the log kept off stderr, for loops over thousands of expected failures.
LayoutError decodeQuietly(const std::vector<uint8_t>& bytes, LayoutDocument& out) {
    // The stderr switch is shared by the whole process. It is off only for the one decode and is
    // then set to true, whatever it was before the call.
    setLogToStderr(false);
    const LayoutError error = decodeLayout(bytes, out, "test.ccbi");
    setLogToStderr(true);
    return error;
}

} // namespace

// One fixture goes through encode, decode, compare and encode again. The comparison shows that
// nothing is lost, and the second encoding shows that the bytes depend only on the document's
// contents.
TEST(LayoutBinary, RoundTripKeepsEveryPropertyTypeAndTimeline) {
    const LayoutDocument original = everyPropertyDocument();
    // The set keeps one entry for each distinct type, so its size equals kPropertyTypeCount only
    // if the fixture uses them all. Adding a property type without extending the fixture stops the
    // test here.
    std::set<PropertyType> types;
    for (const LayoutProperty& property : original.properties)
        types.insert(propertyType(property.value));
    ASSERT_EQ(types.size(), kPropertyTypeCount) << "the fixture must hold every property type";

    const std::vector<uint8_t> bytes = encodeLayout(original);
    // An empty vector is how the encoder reports failure. The check must come before the memcmp,
    // which reads four bytes.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "PRLY", 4));
    // The header repeats the length of the whole file, which lets the decoder tell a cut file from
    // one with extra bytes.
    EXPECT_EQ(readU32(bytes, header::kFileSize), bytes.size());

    LayoutDocument decoded;
    ASSERT_EQ(decodeLayout(bytes, decoded), LayoutError::Ok);
    expectSameDocument(original, decoded);

    // Spot checks through the accessors the reader will use.
    const LayoutProperty* position = decoded.findProperty(1, "position");
    // Asserted because the next line dereferences the pointer; findProperty gives null for a
    // property the node does not have.
    ASSERT_NE(position, nullptr);
    const auto& p = std::get<LayoutPosition>(position->value);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.unitX, LengthUnit::Percent);
    // 12.5 has an exact binary form, so comparing the floats with plain equality is sound.
    EXPECT_EQ(p.y, 12.5f);
    EXPECT_EQ(p.unitY, LengthUnit::Points);
    const auto& frame = std::get<LayoutSpriteFrame>(decoded.findProperty(1, "displayFrame")->value);
    EXPECT_EQ(decoded.text(frame.sheet), "sheets/hero.plist");
    // Read through c_str to check that a decoded string also ends in a terminating zero, which the
    // length-based text() would not show.
    EXPECT_STREQ(decoded.strings.c_str(frame.frame), "hero_01.png");
    EXPECT_EQ(decoded.text(decoded.nodes[1].memberName), "@tag(hero)");
    // A node without a member name must come back with the kNoString marker, not with the id of
    // some stored text.
    EXPECT_EQ(decoded.nodes[2].memberName, kNoString);
    EXPECT_EQ(decoded.findTimeline("loop"), 1);
    // A name that is not found gives -1, which cannot be mistaken for a timeline because indices
    // start at 0.
    EXPECT_EQ(decoded.findTimeline("missing"), -1);
    EXPECT_EQ(decoded.autoPlayTimeline, 0);

    // Encoding the decoded document gives the same bytes.
    EXPECT_EQ(encodeLayout(decoded), bytes);

    // A decoded table interns like a built one: known texts keep their ids.
    const uint32_t count = decoded.strings.size();
    EXPECT_EQ(decoded.strings.intern("hero_01.png"), frame.frame);
    // Ids are handed out in sequence from 0, so the first new text takes the old size as its id.
    // Asking again must return that id, not add a second entry.
    EXPECT_EQ(decoded.strings.intern("a new text"), count);
    EXPECT_EQ(decoded.strings.intern("a new text"), count);
    EXPECT_EQ(decoded.text(count), "a new text");
}

// The smallest useful document: one node, one property and no timeline at all, so the timeline
// section has nothing in it.
TEST(LayoutBinary, EmptyStringsAndNoTimelinesRoundTrip) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Label");
    b.addProperty(root, "text", b.text(""));
    const LayoutDocument original = b.finish();
    LayoutDocument decoded;
    ASSERT_EQ(decodeLayout(encodeLayout(original), decoded), LayoutError::Ok);
    expectSameDocument(original, decoded);
    // Without timelines there is nothing to play on load, and -1 stands for that, in contrast to
    // the index 0 of the full fixture.
    EXPECT_EQ(decoded.autoPlayTimeline, -1);
}

TEST(LayoutBinary, EncoderRefusesRangesOutsideTheDocument) {
    // Created before the first encode so that the refusal's log line is caught and can be searched
    // below.
    testing_support::LogCapture capture;
    LayoutDocument document = everyPropertyDocument();
    // The node now claims 1000 properties from its start position, far more than the document
    // holds. The encoder has to notice this before it walks the range.
    document.nodes[1].propertyCount = 1000;
    EXPECT_TRUE(encodeLayout(document).empty());
    EXPECT_TRUE(capture.containsFragment("node 1"));

    // A fresh fixture replaces the damaged one; otherwise the bad property range would be refused
    // again and the keyframe check would never be reached.
    document = everyPropertyDocument();
    document.keyframes[0].value = 1.0f; // a float in a position track
    EXPECT_TRUE(encodeLayout(document).empty());
}

// ---- corrupt files ----

struct Corruption {
    const char* name;
    // The exact error, not just any failure: a file turned away by an earlier check than the
    // intended one fails the test.
    LayoutError expected;
    // A function and not a ready vector, so the bytes are built when the test runs and not while
    // static objects are being initialised.
    std::function<std::vector<uint8_t>()> make;
};

// Returns a newly encoded file on each call, so an entry can change its copy without affecting the
// others.
std::vector<uint8_t> goodBytes() {
    return encodeLayout(everyPropertyDocument());
}

// Overwrites one 32-bit field and keeps the length, so the size check still passes and decoding
// gets as far as the field in question. Some entries use values near the 32-bit limit: a section
// at offset 100 with size 0xFFFFFFF0 would end at 84 if the sum were taken in 32 bits, which looks
// like a valid end.
std::vector<uint8_t> patched(size_t offset, uint32_t value) {
    std::vector<uint8_t> bytes = goodBytes();
    writeU32(bytes, offset, value);
    return bytes;
}

// The first property record of the root starts after the root's 16-byte node record; its
// type byte follows the 4-byte name.
size_t firstPropertyTypeOffset(const std::vector<uint8_t>& bytes) {
    // If the node section started at byte 100, for example, the root's record would fill bytes 100
    // to 115, the property's name 116 to 119, and the type would be byte 120.
    return readU32(bytes, header::kNodesOffset) + 16 + 4;
}

// Builds a document with a mistake in it and encodes it. This works only for mistakes the encoder
// lets through: if it refused, the result would be empty and the decoder would report Truncated
// instead of the expected error.
std::vector<uint8_t> encodeBuilt(const std::function<void(LayoutDocumentBuilder&)>& build) {
    LayoutDocumentBuilder b;
    build(b);
    return encodeLayout(b.finish());
}

// Simple damage to length and header comes first, followed by bad indices, tree shape, values and
// timelines. Entries that patch bytes rely on the record layout, while entries that use
// encodeBuilt rely only on the builder.
const Corruption kCorruptions[] = {
    {"empty file", LayoutError::Truncated, [] { return std::vector<uint8_t>(); }},
    {"three bytes", LayoutError::Truncated,
     [] {
         // A correct beginning that is shorter than the four-byte magic counts as cut off, not as
         // a wrong magic.
         return std::vector<uint8_t>{'P', 'R', 'L'};
     }},
    {"cut inside the header", LayoutError::Truncated,
     [] {
         auto b = goodBytes();
         // The cut lands inside the header only while 40 is below kLayoutHeaderSize.
         b.resize(40);
         return b;
     }},
    {"cut after the header", LayoutError::Truncated,
     [] {
         auto b = goodBytes();
         // The header is complete and readable here, but the file size it records is larger than
         // what is left.
         b.resize(kLayoutHeaderSize);
         return b;
     }},
    {"cut in the middle", LayoutError::Truncated,
     [] {
         auto b = goodBytes();
         b.resize(b.size() / 2);
         return b;
     }},
    {"last byte missing", LayoutError::Truncated,
     [] {
         auto b = goodBytes();
         b.pop_back();
         return b;
     }},
    {"a byte too many", LayoutError::SizeMismatch,
     [] {
         auto b = goodBytes();
         // One byte too few is Truncated, one byte too many is SizeMismatch: the two directions
         // have separate errors.
         b.push_back(0);
         return b;
     }},
    {"wrong magic", LayoutError::BadMagic,
     [] {
         auto b = goodBytes();
         b[0] = 'X';
         return b;
     }},
    {"a JSON source instead", LayoutError::BadMagic,
     [] {
         const char text[] = "{\"root\": {\"class\": \"Node\"}}";
         // The minus 1 drops the literal's terminating zero. The 27 characters left are fewer than
         // a header needs, so getting BadMagic and not Truncated shows that the magic is judged
         // before the header's length.
         return std::vector<uint8_t>(text, text + sizeof text - 1);
     }},
    {"wrong version", LayoutError::BadVersion, [] { return patched(header::kVersion, 2); }},
    {"node section past the end", LayoutError::OffsetOutOfRange,
     [] {
         auto b = goodBytes();
         // The offset is worked out from the real length, so it stays outside the file however the
         // fixture grows.
         writeU32(b, header::kNodesOffset, static_cast<uint32_t>(b.size()) + 100);
         return b;
     }},
    {"node section longer than the file", LayoutError::OffsetOutOfRange,
     [] { return patched(header::kNodesSize, 0xFFFFFFF0u); }},
    {"string section inside the header", LayoutError::OffsetOutOfRange,
     [] { return patched(header::kStringsOffset, 8); }},
    {"timeline section past the end", LayoutError::OffsetOutOfRange,
     [] { return patched(header::kTimelinesOffset, 0xFFFFFFFFu); }},
    {"absurd node count", LayoutError::NodeCountAbsurd,
     [] { return patched(header::kNodeCount, 0x7FFFFFFFu); }},
    {"absurd property count", LayoutError::CountAbsurd,
     [] { return patched(header::kPropertyCount, 0x40000000u); }},
    {"absurd string count", LayoutError::CountAbsurd,
     [] { return patched(header::kStringCount, 0xFFFFFFFFu); }},
    {"property count one too many", LayoutError::CountMismatch,
     [] {
         auto b = goodBytes();
         // A single extra property is still a believable number, so it passes the check for absurd
         // counts and fails only when the count is held against the properties the nodes own.
         writeU32(b, header::kPropertyCount, readU32(b, header::kPropertyCount) + 1);
         return b;
     }},
    {"no nodes", LayoutError::NoRoot, [] { return patched(header::kNodeCount, 0); }},
    {"string index out of range", LayoutError::StringIndexOutOfRange,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Label");
             // LayoutText carries a bare string id. Nothing close to 999 strings is interned in
             // this document, so the id points past the table.
             b.addProperty(root, "text", LayoutText{999});
         });
     }},
    {"class name index out of range", LayoutError::StringIndexOutOfRange,
     [] {
         auto b = goodBytes();
         // The section's offset is also the start of the root's record, and that record begins
         // with the class name's string index.
         writeU32(b, readU32(b, header::kNodesOffset), 0xFFFFFFFEu);
         return b;
     }},
    {"string table offsets out of order", LayoutError::StringTableCorrupt,
     [] {
         auto b = goodBytes();
         const size_t table = readU32(b, header::kStringsOffset);
         // The table begins with a 4-byte start for each string, so the second one sits at table +
         // 4. The value 0xFFFF works as long as the fixture's text is shorter than that.
         writeU32(b, table + 4, 0xFFFF); // the second string starts past the text
         return b;
     }},
    {"unknown property type", LayoutError::UnknownPropertyType,
     [] {
         auto b = goodBytes();
         b[firstPropertyTypeOffset(b)] = 200;
         return b;
     }},
    {"child index past the last node", LayoutError::NodeIndexOutOfRange,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             // The root is the only node, so 0 is the only valid index. The builder stores the 5
             // unchecked.
             b.addChildIndex(root, 5);
         });
     }},
    {"cycle back to the root", LayoutError::Cycle,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             const uint32_t child = b.addNode("Node", "", static_cast<int32_t>(root));
             // The child already hangs under the root through its parent argument; this extra link
             // closes the loop root, child, root.
             b.addChildIndex(child, root);
         });
     }},
    {"node that is its own child", LayoutError::Cycle,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             const uint32_t child = b.addNode("Node", "", static_cast<int32_t>(root));
             // The child must also be attached to the root. If it were not, it would never be
             // visited and the error would be UnreachableNode.
             b.addChildIndex(child, child);
         });
     }},
    {"node with two parents", LayoutError::Cycle,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             const uint32_t a = b.addNode("Node", "", static_cast<int32_t>(root));
             const uint32_t c = b.addNode("Node", "", static_cast<int32_t>(a));
             const uint32_t d = b.addNode("Node", "", static_cast<int32_t>(root));
             // There is no loop here: c is simply reached twice, through a and through d. The
             // decoder reports a second visit to a node as Cycle in either case.
             b.addChildIndex(d, c);
         });
     }},
    {"a cycle cut off from the root", LayoutError::UnreachableNode,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             b.addNode("Node");
             const uint32_t a = b.addNode("Node");
             const uint32_t c = b.addNode("Node", "", static_cast<int32_t>(a));
             // a has no parent and c points back to it, so the pair forms a loop that a walk from
             // the root never enters. Only a check for unvisited nodes can find it.
             b.addChildIndex(c, a);
         });
     }},
    {"tree deeper than the limit", LayoutError::TooDeep,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             int32_t parent = -1;
             // Creates kLayoutMaxDepth + 2 nodes, each inside the one before. With a limit of 3, i
             // would run from 0 to 4 and the last node would lie four levels below the root.
             for (uint32_t i = 0; i <= kLayoutMaxDepth + 1; ++i)
                 parent = static_cast<int32_t>(b.addNode("Node", "", parent));
         });
     }},
    {"bool stored as 2", LayoutError::BadValue,
     [] {
         // The file is built with a valid true and patched afterwards, because a C++ bool cannot
         // hold 2.
         auto bytes = encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             b.addProperty(root, "visible", true);
         });
         // The root's only property ends the node section; its last byte is the bool.
         bytes[readU32(bytes, header::kNodesOffset) + readU32(bytes, header::kNodesSize) - 1] = 2;
         return bytes;
     }},
    {"rotation not a number", LayoutError::BadValue,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             b.addProperty(root, "rotation", std::nanf(""));
         });
     }},
    {"unknown blend factor", LayoutError::BadValue,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Sprite");
             // Only the first factor is unknown; the second is valid, so the error must come from
             // checking each factor.
             b.addProperty(root, "blendFunc", BlendFunc{0x1234, blend::One});
         });
     }},
    {"unknown unit", LayoutError::UnknownUnit,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             // The horizontal unit is forced to 7 by a cast while the vertical one stays valid.
             b.addProperty(root, "position",
                           LayoutPosition{0, 0, static_cast<LengthUnit>(7), LengthUnit::Points});
         });
     }},
    {"unknown easing", LayoutError::UnknownEasing,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             const uint32_t t = b.addTimeline("t", 1);
             const uint32_t k = b.addTrack(t, root, "rotation", PropertyType::Float);
             // The braces give time, easing, easing rate and value, in that order; only the easing
             // is wrong.
             b.addKeyframe(t, k, {0, static_cast<Easing>(99), 0, 1.0f});
         });
     }},
    {"keyframes out of order", LayoutError::KeyframeOrder,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             const uint32_t root = b.addNode("Node");
             const uint32_t t = b.addTimeline("t", 1);
             const uint32_t k = b.addTrack(t, root, "rotation", PropertyType::Float);
             b.addKeyframe(t, k, {0.5f, Easing::Linear, 0, 1.0f});
             // Both times lie within the timeline's length of 1, so the step back from 0.5 to 0.25
             // is the only mistake.
             b.addKeyframe(t, k, {0.25f, Easing::Linear, 0, 2.0f});
         });
     }},
    {"callback after the timeline's end", LayoutError::KeyframeOrder,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             b.addNode("Node");
             const uint32_t t = b.addTimeline("t", 1);
             // Time 1.5 on a timeline of length 1. Being past the end shares the error used for
             // keys out of order.
             b.addCallback(t, 1.5f, "@play(x)");
         });
     }},
    {"track on a node that does not exist", LayoutError::NodeIndexOutOfRange,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             b.addNode("Node");
             const uint32_t t = b.addTimeline("t", 1);
             b.addTrack(t, 3, "rotation", PropertyType::Float);
         });
     }},
    {"chained timeline that does not exist", LayoutError::TimelineIndexOutOfRange,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             b.addNode("Node");
             const uint32_t t = b.addTimeline("t", 1);
             // The file has one timeline, with index 0, so chaining to 4 leads nowhere.
             b.setChainedTimeline(t, 4);
         });
     }},
    {"auto-play timeline that does not exist", LayoutError::TimelineIndexOutOfRange,
     [] { return patched(header::kAutoPlay, 2); }},
    {"duplicate timeline names", LayoutError::DuplicateTimelineName,
     [] {
         return encodeBuilt([](LayoutDocumentBuilder& b) {
             b.addNode("Node");
             b.addTimeline("intro", 1);
             // The lengths differ, which shows that the name alone decides. Lookup by name could
             // not tell the two apart.
             b.addTimeline("intro", 2);
         });
     }},
    {"absurd timeline count", LayoutError::CountAbsurd,
     [] {
         auto b = goodBytes();
         // The section itself is unchanged and far too small for 1000 timelines, so the count must
         // be turned down before it is used.
         writeU32(b, header::kTimelineCount, 1000);
         return b;
     }},
};

TEST(LayoutBinary, CorruptFilesFailWithTheirNamedError) {
    for (const Corruption& corruption : kCorruptions) {
        SCOPED_TRACE(corruption.name);
        // The bytes are made before the capture begins, so anything logged while building them
        // does not count towards the single expected line.
        const std::vector<uint8_t> bytes = corruption.make();
        testing_support::LogCapture capture;
        LayoutDocument out = everyPropertyDocument(); // must come back empty
        std::string message;
        const LayoutError error = decodeLayout(bytes, out, "screens/broken.ccbi", &message);
        EXPECT_EQ(error, corruption.expected)
            << "got " << layoutErrorName(error) << ": " << message;
        EXPECT_TRUE(out.nodes.empty());
        EXPECT_TRUE(out.properties.empty());
        EXPECT_EQ(out.strings.size(), 0u);
        // One logged line naming the file and the reason.
        const std::vector<std::string> lines = capture.texts("layout");
        // Asserted because lines[0] is read next. A failure here leaves the whole test, so later
        // entries of the table are not run.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], message);
        // Calling rfind with position 0 can match only at the very start, so this tests for a
        // prefix.
        EXPECT_EQ(lines[0].rfind("screens/broken.ccbi: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(layoutErrorName(corruption.expected)), std::string::npos)
            << lines[0];
    }
}

TEST(LayoutBinary, EveryTruncationFailsAndEveryByteChangeIsSafe) {
    const std::vector<uint8_t> good = goodBytes();
    LayoutDocument out;
    for (size_t size = 0; size < good.size(); ++size) {
        // The cut keeps the first size bytes, from none at all up to all but one. The full file is
        // left out because it decodes.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
        ASSERT_EQ(decodeQuietly(cut, out), LayoutError::Truncated) << "cut to " << size;
    }
    // Any single byte set to 0x00, 0x80 or 0xFF decodes to some result without touching
    // memory outside the input (the sanitizer build checks that); when it still decodes, the
    // document survives another encode and decode unchanged.
    for (size_t at = 0; at < good.size(); ++at) {
        // Where the byte already has the chosen value the file stays good and must decode. Other
        // results are accepted as they come, since many changes are harmless and many are errors.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> changed = good;
            changed[at] = value;
            if (decodeQuietly(changed, out) == LayoutError::Ok) {
                // The new encoding is not compared with the changed input, which may differ from
                // it. It is compared with a second encoding instead, so the document has to be
                // stable after one round.
                const std::vector<uint8_t> again = encodeLayout(out);
                LayoutDocument twice;
                ASSERT_EQ(decodeQuietly(again, twice), LayoutError::Ok) << "byte " << at;
                ASSERT_EQ(encodeLayout(twice), again) << "byte " << at;
            }
        }
    }
}

TEST(LayoutBinary, ErrorNamesAreDistinct) {
    std::set<std::string> names;
    // Walks the values from 0 to SchemaMismatch; an error placed after it in the enum is not
    // covered by this loop. The insert reports false for a name already seen.
    for (unsigned i = 0; i <= static_cast<unsigned>(LayoutError::SchemaMismatch); ++i)
        EXPECT_TRUE(names.insert(layoutErrorName(static_cast<LayoutError>(i))).second);
    EXPECT_STREQ(layoutErrorName(LayoutError::Cycle), "Cycle");
    // A value outside the enum still gets a printable name, so a message can be built from it.
    EXPECT_STREQ(layoutErrorName(static_cast<LayoutError>(250)), "Unknown");
}

TEST(LayoutBinary, ReadLayoutFileReportsMissingFiles) {
    testing_support::LogCapture capture;
    LayoutDocument out;
    std::string message;
    EXPECT_EQ(readLayoutFile("/nonexistent/x.ccbi", out, &message), LayoutError::FileUnreadable);
    EXPECT_NE(message.find("/nonexistent/x.ccbi"), std::string::npos);
    // A directory exists but has no contents to read, and it gives the same error as a missing
    // file. This call also leaves out the optional message.
    EXPECT_EQ(readLayoutFile("/", out), LayoutError::FileUnreadable);

    const std::string path = testing::TempDir() + "layout_binary_test.ccbi";
    ASSERT_TRUE(writeLayoutFile(path, everyPropertyDocument()));
    EXPECT_EQ(readLayoutFile(path, out), LayoutError::Ok);
    // The same out object was used for the failed reads above, so the count also shows that
    // nothing from them is left in it.
    EXPECT_EQ(out.nodes.size(), everyPropertyDocument().nodes.size());
}
