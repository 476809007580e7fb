/*
 * Converts a layout document to and from its little-endian binary form, in memory and on disk.
 * Reading goes through one decoder that checks the header, then fills the document from the
 * string, node and timeline sections in that order, stopping at the first failure with an error
 * code and one line of detail. Writing checks the ranges it will index, lays the sections after a
 * blank header and then patches the header with the sizes and counts it measured. The encoder
 * tests far less than the decoder, so a document that encodes can still be refused when read back.
 * A failed decode leaves the output document empty.
 */
#include "engine/layout/LayoutBinary.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace engine {

namespace {

// Pairs the identifier of a LayoutError with its human-readable text; both point to string
// literals, so callers may keep the pointers.
struct ErrorInfo {
    const char* name;
    const char* description;
};

// Built from the PLAYROOM_LAYOUT_ERRORS list and indexed by the numeric value of a LayoutError, so
// the entries must stay in the order of that enum's values, counted from 0.
const ErrorInfo kErrorInfo[] = {
#define PLAYROOM_LAYOUT_ERROR_INFO(name, text) {#name, text},
    PLAYROOM_LAYOUT_ERRORS(PLAYROOM_LAYOUT_ERROR_INFO)
#undef PLAYROOM_LAYOUT_ERROR_INFO
};
constexpr size_t kErrorCount = sizeof(kErrorInfo) / sizeof(kErrorInfo[0]);

// Header field offsets (FORMAT.md, "Header").
constexpr size_t kOffVersion = 4;
// Each header field from here on is a four-byte little-endian word read by header() and filled in
// by patchU32(). The last one starts at 68, so kLayoutHeaderSize must be at least 72 for the final
// patch to stay inside the header.
constexpr size_t kOffFileSize = 8;
constexpr size_t kOffStringCount = 12;
constexpr size_t kOffStringsOffset = 16;
constexpr size_t kOffStringsSize = 20;
constexpr size_t kOffNodesOffset = 24;
constexpr size_t kOffNodesSize = 28;
constexpr size_t kOffTimelinesOffset = 32;
constexpr size_t kOffTimelinesSize = 36;
constexpr size_t kOffNodeCount = 40;
constexpr size_t kOffPropertyCount = 44;
constexpr size_t kOffChildCount = 48;
constexpr size_t kOffTimelineCount = 52;
constexpr size_t kOffTrackCount = 56;
constexpr size_t kOffKeyframeCount = 60;
constexpr size_t kOffCallbackCount = 64;
constexpr size_t kOffAutoPlay = 68;

// Smallest possible record of each kind, used to bound counts by the bytes present.
constexpr uint64_t kMinString = 5;    // offset + NUL
// Also the exact size of a node's fixed part, by which readNodes advances its cursor, so it must
// change together with the fields read there. The 64-bit type matters too: it makes products with
// the 32-bit header counts 64-bit, so they cannot wrap.
constexpr uint64_t kMinNode = 16;     // class, member, property count, child count
// Five fixed bytes plus the smallest payload in kPayloadSize, which is 1 byte (Bool or Opacity). A
// payload type of zero bytes would make this bound too strict.
constexpr uint64_t kMinProperty = 6;  // name, type, one payload byte
constexpr uint64_t kMinChild = 4;     // node index
constexpr uint64_t kMinTimeline = 20; // name, length, chained, track count, callback count
constexpr uint64_t kMinTrack = 13;    // node, property, type, keyframe count
constexpr uint64_t kMinKeyframe = 10; // time, easing, rate, one payload byte
constexpr uint64_t kMinCallback = 8;  // time, text

// Indexed by PropertyType, so the order must follow that enum. Each entry must equal the bytes
// writeValue emits and readValue uses for the type. An omitted trailing entry would become 0, and
// the bounds check in readValue would then pass with no payload left.
constexpr uint8_t kPayloadSize[kPropertyTypeCount] = {
    10, // Position: f32 x, f32 y, u8 unit x, u8 unit y
    10, // Size: f32 width, f32 height, u8 unit width, u8 unit height
    8,  // Point: f32 x, f32 y
    8,  // Scale: f32 x, f32 y
    4,  // Float
    4,  // Int: i32
    1,  // Bool: u8 0/1
    4,  // Text: string
    3,  // Color: u8 r, g, b
    1,  // Opacity: u8
    8,  // BlendFunc: u32 src, u32 dst
    8,  // SpriteFrame: string sheet (or none), string frame
    4,  // LayoutFile: string
    4,  // TimelineName: string
    4,  // Selector: string
    16, // Insets: f32 left, top, right, bottom
};

// Accepts the two named constants and the nine consecutive values 0x0300 to 0x0308, both ends
// included. The decoder applies it to source and destination alike.
bool isBlendFactor(uint32_t factor) {
    return factor == blend::Zero || factor == blend::One || (factor >= 0x0300 && factor <= 0x0308);
}

// Assembles the value byte by byte, which gives the same result on any host byte order and needs
// no alignment. Alignment cannot be assumed, because one-byte types and payloads shift whatever
// follows them. The bytes 2C 01 00 00 give 0x012C, that is 300.
inline uint32_t loadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// Copies the bit pattern, so NaN and infinities come through unchanged; callers have to test the
// result before they store it.
inline float loadF32(const uint8_t* p) {
    const uint32_t bits = loadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- encoding ----

class ByteWriter {
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    // Writes the low byte first, the mirror of loadU32. The other multi-byte writers go through
    // here, so the byte order is decided in this method and in patchU32.
    void u32(uint32_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
        m_bytes.push_back(static_cast<uint8_t>(v >> 16));
        m_bytes.push_back(static_cast<uint8_t>(v >> 24));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Stores the exact bits without rounding or formatting, so a float reads back bit for bit.
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    // Pads with zero bytes to the next multiple of four, counted from the start of the file: at
    // size 73 it adds three bytes, at 76 none.
    void align4() {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }
    // Overwrites four bytes that were written earlier and does not grow the buffer, so at + 3 must
    // already lie inside it. encodeLayout meets this by zero-filling the header first.
    void patchU32(size_t at, uint32_t v) {
        m_bytes[at] = static_cast<uint8_t>(v);
        m_bytes[at + 1] = static_cast<uint8_t>(v >> 8);
        m_bytes[at + 2] = static_cast<uint8_t>(v >> 16);
        m_bytes[at + 3] = static_cast<uint8_t>(v >> 24);
    }
    size_t size() const { return m_bytes.size(); }
    // Moves the buffer out, so it has to be the last call on the writer.
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Writes the payload alone. The type byte comes from the caller: once per property, but once per
// track for all of its keyframes. String ids go out unchanged, which is right because encodeLayout
// writes the string table in its existing order.
void writeValue(ByteWriter& w, const PropertyValue& value) {
    switch (propertyType(value)) {
    case PropertyType::Position: {
        const auto& v = std::get<LayoutPosition>(value);
        w.f32(v.x);
        w.f32(v.y);
        w.u8(static_cast<uint8_t>(v.unitX));
        w.u8(static_cast<uint8_t>(v.unitY));
        break;
    }
    case PropertyType::Size: {
        const auto& v = std::get<LayoutSize>(value);
        w.f32(v.width);
        w.f32(v.height);
        w.u8(static_cast<uint8_t>(v.unitWidth));
        w.u8(static_cast<uint8_t>(v.unitHeight));
        break;
    }
    case PropertyType::Point: {
        const auto& v = std::get<LayoutPoint>(value);
        w.f32(v.x);
        w.f32(v.y);
        break;
    }
    case PropertyType::Scale: {
        const auto& v = std::get<LayoutScale>(value);
        w.f32(v.x);
        w.f32(v.y);
        break;
    }
    case PropertyType::Float:
        w.f32(std::get<float>(value));
        break;
    case PropertyType::Int:
        w.i32(std::get<int32_t>(value));
        break;
    case PropertyType::Bool:
        w.u8(std::get<bool>(value) ? 1 : 0);
        break;
    case PropertyType::Text:
        w.u32(std::get<LayoutText>(value).id);
        break;
    case PropertyType::Color: {
        const auto& v = std::get<Color3B>(value);
        w.u8(v.r);
        w.u8(v.g);
        w.u8(v.b);
        break;
    }
    case PropertyType::Opacity:
        w.u8(std::get<LayoutOpacity>(value).value);
        break;
    case PropertyType::BlendFunc: {
        const auto& v = std::get<BlendFunc>(value);
        w.u32(v.src);
        w.u32(v.dst);
        break;
    }
    case PropertyType::SpriteFrame: {
        const auto& v = std::get<LayoutSpriteFrame>(value);
        w.u32(v.sheet);
        w.u32(v.frame);
        break;
    }
    case PropertyType::LayoutFile:
        w.u32(std::get<LayoutFileRef>(value).path);
        break;
    case PropertyType::TimelineName:
        w.u32(std::get<LayoutTimelineRef>(value).name);
        break;
    case PropertyType::Selector:
        w.u32(std::get<LayoutSelector>(value).name);
        break;
    case PropertyType::Insets: {
        const auto& v = std::get<LayoutInsets>(value);
        w.f32(v.left);
        w.f32(v.top);
        w.f32(v.right);
        w.f32(v.bottom);
        break;
    }
    }
}

// Adds in 64 bits, since a 32-bit sum could wrap: first 4294967295 with count 1 would become 0 and
// appear to fit. An empty range that starts exactly at the end of the array is accepted.
bool rangeFits(uint32_t first, uint32_t count, size_t size) {
    return static_cast<uint64_t>(first) + count <= size;
}

// Only what the encoder itself dereferences is checked; see encodeLayout in the header.
bool encodableRanges(const LayoutDocument& doc) {
    // The offsets hold one entry more than there are strings, the last being the end of the text.
    // That is the shape readStrings builds, and encodeLayout relies on it when it derives the
    // string section.
    const LayoutStringTable& strings = doc.strings;
    ENGINE_FAIL_IF(strings.offsets().empty() || strings.offsets().back() != strings.data().size(),
                   false, "encodeLayout: the string table's offsets do not match its data");
    for (size_t i = 0; i < doc.nodes.size(); ++i) {
        const LayoutNode& node = doc.nodes[i];
        ENGINE_FAIL_IF(!rangeFits(node.firstProperty, node.propertyCount, doc.properties.size()) ||
                           !rangeFits(node.firstChild, node.childCount, doc.childIndices.size()),
                       false,
                       "encodeLayout: node %zu has a property or child range outside the "
                       "document's arrays: was the document built with LayoutDocumentBuilder?",
                       i);
    }
    for (size_t i = 0; i < doc.timelines.size(); ++i) {
        const LayoutTimeline& timeline = doc.timelines[i];
        ENGINE_FAIL_IF(
            !rangeFits(timeline.firstTrack, timeline.trackCount, doc.tracks.size()) ||
                !rangeFits(timeline.firstCallback, timeline.callbackCount, doc.callbacks.size()),
            false,
            "encodeLayout: timeline %zu has a track or callback range outside "
            "the document's arrays",
            i);
        // The track range was checked just above, so indexing doc.tracks is valid here; likewise
        // the keyframe range has to be checked before keyframesOf builds a view of it.
        for (uint32_t t = 0; t < timeline.trackCount; ++t) {
            const LayoutTrack& track = doc.tracks[timeline.firstTrack + t];
            ENGINE_FAIL_IF(
                !rangeFits(track.firstKeyframe, track.keyframeCount, doc.keyframes.size()), false,
                "encodeLayout: a track of timeline %zu has a keyframe range "
                "outside the document",
                i);
            // The file stores one type per track and none per keyframe. A value of another type
            // would be written with a payload the reader does not expect, for example 4 bytes
            // where 10 are due, and every later record in the section would be misread.
            for (const LayoutKeyframe& keyframe : doc.keyframesOf(track))
                ENGINE_FAIL_IF(propertyType(keyframe.value) != track.type, false,
                               "encodeLayout: a keyframe of a %s track of timeline %zu holds a "
                               "%s value",
                               propertyTypeName(track.type), i,
                               propertyTypeName(propertyType(keyframe.value)));
        }
    }
    return true;
}

// ---- decoding ----

// Names the record being read, formatted only when a failure is reported.
struct Where {
    // Must outlive the object, which holds for the literals passed in. It may use at most three %u
    // conversions, filled from a, b and c in that order; unused arguments are ignored by snprintf.
    const char* format;
    uint32_t a = 0, b = 0, c = 0;
    // Cuts the text at 95 characters. Building a Where costs no allocation, so one can be made for
    // each record read, and the string is formatted on the failure path alone.
    std::string text() const {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, format, a, b, c);
        return buffer;
    }
};

// Runs once over one file. It borrows both the input bytes and the output document, so they must
// outlive it. Every reading or checking method returns true to go on, or false after fail() has
// stored the reason, which lets run() chain them with &&.
class Decoder {
public:
    // The document has to be empty on entry: the readers append to its arrays and compare the
    // array sizes with the header's counts. decodeLayout clears it first.
    Decoder(const uint8_t* data, size_t size, LayoutDocument& out)
        : m_data(data), m_size(size), m_doc(out) {}

    LayoutError run();
    const std::string& detail() const { return m_detail; }

private:
    // A read cursor and the end of its section. The section readers take it by value and advance
    // their own copy, while readValue takes it by reference so that its caller continues after the
    // payload.
    struct Section {
        const uint8_t* p;
        const uint8_t* end;
        // Compares with the bytes that remain instead of computing p + n, so a huge n cannot
        // produce a pointer beyond the buffer.
        bool has(uint64_t n) const { return static_cast<uint64_t>(end - p) >= n; }
    };

    // The format attribute counts the implicit object as argument 1, so the format string is 3 and
    // its values begin at 4.
    bool fail(LayoutError error, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Does no bounds check; run() must have made sure that the file reaches past the field being
    // read.
    uint32_t header(size_t offset) const { return loadU32(m_data + offset); }
    bool section(const char* what, size_t offsetField, size_t sizeField, Section& out);
    bool checkString(StringId id, const Where& where);
    bool checkFinite(float value, const Where& where);
    bool readValue(Section& s, PropertyType type, PropertyValue& out, const Where& where);
    bool readStrings(Section s);
    bool readNodes(Section s);
    bool checkTree();
    bool readTimelines(Section s);
    bool checkTimelineNames();

    const uint8_t* m_data;
    size_t m_size;
    LayoutDocument& m_doc;
    LayoutError m_error = LayoutError::Ok;
    std::string m_detail;

    // These totals are claims taken from the header. They first bound the reservations against the
    // section size, then cap each record's own count, and are finally compared with what was
    // really read.
    uint32_t m_stringCount = 0;
    uint32_t m_nodeCount = 0;
    uint32_t m_propertyCount = 0;
    uint32_t m_childCount = 0;
    uint32_t m_timelineCount = 0;
    uint32_t m_trackCount = 0;
    uint32_t m_keyframeCount = 0;
    uint32_t m_callbackCount = 0;
};

// Records the error and returns false, so a caller can write "return fail(...)". A second call
// would overwrite the first reason, hence callers return at once. Detail beyond 255 characters is
// cut off.
bool Decoder::fail(LayoutError error, const char* format, ...) {
    m_error = error;
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_detail = buffer;
    return false;
}

// Both numbers are below 2^32, so their 64-bit sum cannot wrap. A section may not start inside the
// header, but an empty one may start exactly at the end of the file. out is set only on success.
bool Decoder::section(const char* what, size_t offsetField, size_t sizeField, Section& out) {
    const uint64_t offset = header(offsetField);
    const uint64_t size = header(sizeField);
    if (offset < kLayoutHeaderSize || offset + size > m_size)
        return fail(LayoutError::OffsetOutOfRange,
                    "the %s section [%llu, +%llu) lies outside the %zu-byte file (after its "
                    "%zu-byte header)",
                    what, static_cast<unsigned long long>(offset),
                    static_cast<unsigned long long>(size), m_size, kLayoutHeaderSize);
    out.p = m_data + offset;
    out.end = out.p + size;
    return true;
}

// Valid ids run from 0 to m_stringCount - 1. Where kNoString is allowed, the caller tests for it
// before coming here.
bool Decoder::checkString(StringId id, const Where& where) {
    if (id < m_stringCount)
        return true;
    return fail(LayoutError::StringIndexOutOfRange,
                "%s names string %u but the table holds %u strings", where.text().c_str(), id,
                m_stringCount);
}

bool Decoder::checkFinite(float value, const Where& where) {
    if (std::isfinite(value))
        return true;
    return fail(LayoutError::BadValue, "%s is not a finite number", where.text().c_str());
}

// The type must already be known to be below kPropertyTypeCount, because it indexes kPayloadSize
// before the switch sees it. One check covers the whole payload, after which the cases read at
// fixed offsets from p without testing again.
bool Decoder::readValue(Section& s, PropertyType type, PropertyValue& out, const Where& where) {
    if (!s.has(kPayloadSize[static_cast<unsigned>(type)]))
        return fail(LayoutError::SectionOverrun, "the %s value of %s runs past its section",
                    propertyTypeName(type), where.text().c_str());
    const uint8_t* p = s.p;
    // The cursor moves past the payload before the contents are judged. This does no harm on
    // failure, since a false result ends the whole decode.
    s.p += kPayloadSize[static_cast<unsigned>(type)];
    switch (type) {
    case PropertyType::Position:
    case PropertyType::Size: {
        const float x = loadF32(p), y = loadF32(p + 4);
        if (!checkFinite(x, where) || !checkFinite(y, where))
            return false;
        // Position and Size share one layout: two floats, then a unit byte for each axis. The unit
        // bytes are tested before the cast so that no LengthUnit outside 0 and 1 reaches the
        // document.
        if (p[8] > 1 || p[9] > 1)
            return fail(LayoutError::UnknownUnit,
                        "%s has unit bytes %u and %u (0 points, "
                        "1 percent)",
                        where.text().c_str(), p[8], p[9]);
        const auto ux = static_cast<LengthUnit>(p[8]), uy = static_cast<LengthUnit>(p[9]);
        if (type == PropertyType::Position)
            out = LayoutPosition{x, y, ux, uy};
        else
            out = LayoutSize{x, y, ux, uy};
        return true;
    }
    case PropertyType::Point:
    case PropertyType::Scale: {
        const float x = loadF32(p), y = loadF32(p + 4);
        if (!checkFinite(x, where) || !checkFinite(y, where))
            return false;
        if (type == PropertyType::Point)
            out = LayoutPoint{x, y};
        else
            out = LayoutScale{x, y};
        return true;
    }
    case PropertyType::Float: {
        const float v = loadF32(p);
        if (!checkFinite(v, where))
            return false;
        out = v;
        return true;
    }
    case PropertyType::Int:
        // Any bit pattern is a valid integer; FF FF FF FF becomes -1.
        out = static_cast<int32_t>(loadU32(p));
        return true;
    case PropertyType::Bool:
        // Only 0 and 1 are accepted, so a shifted or damaged record is more likely to be noticed
        // than if any nonzero byte counted as true.
        if (p[0] > 1)
            return fail(LayoutError::BadValue, "%s is a bool stored as %u", where.text().c_str(),
                        p[0]);
        out = p[0] != 0;
        return true;
    case PropertyType::Color:
        out = Color3B{p[0], p[1], p[2]};
        return true;
    case PropertyType::Opacity:
        out = LayoutOpacity{p[0]};
        return true;
    case PropertyType::BlendFunc: {
        const uint32_t src = loadU32(p), dst = loadU32(p + 4);
        if (!isBlendFactor(src) || !isBlendFactor(dst))
            return fail(LayoutError::BadValue, "%s has blend factors 0x%x, 0x%x",
                        where.text().c_str(), src, dst);
        out = BlendFunc{src, dst};
        return true;
    }
    case PropertyType::SpriteFrame: {
        const StringId sheet = loadU32(p), frame = loadU32(p + 4);
        // The sheet may be absent, the frame may not. kNoString is therefore let through for the
        // first id alone.
        if ((sheet != kNoString && !checkString(sheet, where)) || !checkString(frame, where))
            return false;
        out = LayoutSpriteFrame{sheet, frame};
        return true;
    }
    case PropertyType::Text:
    case PropertyType::LayoutFile:
    case PropertyType::TimelineName:
    case PropertyType::Selector: {
        // The four types have the same four-byte payload and the same check. What tells them apart
        // afterwards is the variant alternative stored, so each id is wrapped in its own struct.
        const StringId id = loadU32(p);
        if (!checkString(id, where))
            return false;
        if (type == PropertyType::Text)
            out = LayoutText{id};
        else if (type == PropertyType::LayoutFile)
            out = LayoutFileRef{id};
        else if (type == PropertyType::TimelineName)
            out = LayoutTimelineRef{id};
        else
            out = LayoutSelector{id};
        return true;
    }
    case PropertyType::Insets: {
        const LayoutInsets v{loadF32(p), loadF32(p + 4), loadF32(p + 8), loadF32(p + 12)};
        if (!checkFinite(v.left, where) || !checkFinite(v.top, where) ||
            !checkFinite(v.right, where) || !checkFinite(v.bottom, where))
            return false;
        out = v;
        return true;
    }
    }
    // Reached only if a type has no case above, for instance after an enumerator is added without
    // its reader.
    return fail(LayoutError::UnknownPropertyType, "%s has type %u", where.text().c_str(),
                static_cast<unsigned>(type));
}

// The section is a table of four-byte start offsets, one per string, followed directly by the text
// they point into. Offsets count from the start of the text, not of the section.
bool Decoder::readStrings(Section s) {
    const uint64_t tableBytes = static_cast<uint64_t>(m_stringCount) * 4;
    const uint64_t sectionBytes = static_cast<uint64_t>(s.end - s.p);
    // Besides refusing absurd counts before memory is reserved, this keeps the subtraction for
    // dataSize from going below zero. Three strings need at least 15 bytes: 12 of offsets and a
    // NUL for each.
    if (static_cast<uint64_t>(m_stringCount) * kMinString > sectionBytes)
        return fail(LayoutError::CountAbsurd,
                    "%u strings cannot fit in a %llu-byte string "
                    "section",
                    m_stringCount, static_cast<unsigned long long>(sectionBytes));
    const uint8_t* offsets = s.p;
    const char* text = reinterpret_cast<const char*>(s.p + tableBytes);
    const auto dataSize = static_cast<uint32_t>(sectionBytes - tableBytes);
    std::vector<uint32_t> starts;
    starts.reserve(static_cast<size_t>(m_stringCount) + 1);
    for (uint32_t i = 0; i < m_stringCount; ++i)
        starts.push_back(loadU32(offsets + 4 * static_cast<size_t>(i)));
    // The end of the text acts as the start of one string more, so the last string needs no
    // special case. For the text "ab", NUL, "c", NUL the starts are 0, 3 and the added 5.
    starts.push_back(dataSize);
    // With no strings the added end is the first entry, so this also refuses an empty table that
    // is followed by text bytes.
    if (starts[0] != 0)
        return fail(LayoutError::StringTableCorrupt, "the first string starts at %u, not 0",
                    starts[0]);
    for (uint32_t i = 0; i < m_stringCount; ++i) {
        const uint32_t start = starts[i], next = starts[i + 1];
        // Starts must rise strictly, because even an empty string occupies its NUL. The bound on
        // next has to come before the text is read below, and next > start keeps the length from
        // wrapping.
        if (next <= start || next > dataSize)
            return fail(LayoutError::StringTableCorrupt,
                        "string %u spans [%u, %u) of %u bytes of text", i, start, next, dataSize);
        const size_t length = next - start - 1;
        // The last byte must be a NUL and none may come earlier, so a C string and a view of the
        // same id have the same length. In the example above string 0 spans 0 to 3, has length 2
        // and ends with the NUL at index 2.
        if (text[next - 1] != '\0' || std::memchr(text + start, 0, length) != nullptr)
            return fail(LayoutError::StringTableCorrupt,
                        "string %u is not one text followed by a NUL", i);
    }
    m_doc.strings.assign(std::string(text, dataSize), std::move(starts));
    return true;
}

// Reads each node as a fixed part, then its properties, then its child indices, and appends these
// to the document's shared arrays. A node keeps just the first index and the count of its share.
// Strings must have been read before, and checkTree must follow, because here a child index is
// only checked for range.
bool Decoder::readNodes(Section s) {
    const uint64_t sectionBytes = static_cast<uint64_t>(s.end - s.p);
    // Node 0 is the root, so at least one node must exist; checkTree marks it without a further
    // test.
    if (m_nodeCount == 0)
        return fail(LayoutError::NoRoot, "the node count is 0");
    if (static_cast<uint64_t>(m_nodeCount) * kMinNode > sectionBytes)
        return fail(LayoutError::NodeCountAbsurd, "%u nodes cannot fit in a %llu-byte node section",
                    m_nodeCount, static_cast<unsigned long long>(sectionBytes));
    // Bounds the three reservations below by the bytes really present, so a small file with huge
    // counts cannot cause a huge allocation.
    if (m_nodeCount * kMinNode + m_propertyCount * kMinProperty + m_childCount * kMinChild >
        sectionBytes)
        return fail(LayoutError::CountAbsurd,
                    "%u nodes with %u properties and %u children cannot fit in %llu bytes",
                    m_nodeCount, m_propertyCount, m_childCount,
                    static_cast<unsigned long long>(sectionBytes));

    m_doc.nodes.reserve(m_nodeCount);
    m_doc.properties.reserve(m_propertyCount);
    m_doc.childIndices.reserve(m_childCount);
    for (uint32_t n = 0; n < m_nodeCount; ++n) {
        if (!s.has(kMinNode))
            return fail(LayoutError::SectionOverrun, "node %u runs past the node section", n);
        LayoutNode node;
        node.className = loadU32(s.p);
        node.memberName = loadU32(s.p + 4);
        node.propertyCount = loadU32(s.p + 8);
        node.childCount = loadU32(s.p + 12);
        s.p += kMinNode;
        const Where where{"node %u", n};
        if (!checkString(node.className, where) ||
            (node.memberName != kNoString && !checkString(node.memberName, where)))
            return false;
        // Subtracting cannot wrap, because this test ran for each earlier node and kept both
        // arrays within their totals. It also means the push_backs stay inside the reserved
        // capacity.
        if (node.propertyCount > m_propertyCount - m_doc.properties.size() ||
            node.childCount > m_childCount - m_doc.childIndices.size())
            return fail(LayoutError::CountMismatch,
                        "node %u has more properties or children than the header counts", n);
        node.firstProperty = static_cast<uint32_t>(m_doc.properties.size());
        node.firstChild = static_cast<uint32_t>(m_doc.childIndices.size());
        for (uint32_t i = 0; i < node.propertyCount; ++i) {
            // Name and type take five bytes. The payload is checked separately in readValue, once
            // the type and so its size is known.
            if (!s.has(5))
                return fail(LayoutError::SectionOverrun,
                            "property %u of node %u runs past the node section", i, n);
            LayoutProperty property;
            property.name = loadU32(s.p);
            const uint8_t type = s.p[4];
            s.p += 5;
            const Where where{"property %u of node %u", i, n};
            if (!checkString(property.name, where))
                return false;
            // Must come before the cast and the call to readValue, which uses the type as an array
            // index.
            if (type >= kPropertyTypeCount)
                return fail(LayoutError::UnknownPropertyType, "%s has type %u",
                            where.text().c_str(), type);
            if (!readValue(s, static_cast<PropertyType>(type), property.value, where))
                return false;
            m_doc.properties.push_back(property);
        }
        if (!s.has(static_cast<uint64_t>(node.childCount) * 4))
            return fail(LayoutError::SectionOverrun,
                        "the children of node %u run past the node section", n);
        for (uint32_t i = 0; i < node.childCount; ++i, s.p += 4) {
            const uint32_t child = loadU32(s.p);
            // Compared with the header's count and not with the nodes read so far, so a child may
            // be stored after its parent. Links back to an ancestor pass here and are caught by
            // checkTree.
            if (child >= m_nodeCount)
                return fail(LayoutError::NodeIndexOutOfRange,
                            "node %u has child %u but the file holds %u nodes", n, child,
                            m_nodeCount);
            m_doc.childIndices.push_back(child);
        }
        m_doc.nodes.push_back(node);
    }
    // The loop already refuses too many, so this catches totals that fall short of the header.
    if (m_doc.properties.size() != m_propertyCount || m_doc.childIndices.size() != m_childCount)
        return fail(LayoutError::CountMismatch,
                    "the nodes hold %zu properties and %zu children, the header says %u and %u",
                    m_doc.properties.size(), m_doc.childIndices.size(), m_propertyCount,
                    m_childCount);
    // The section must be used up exactly. Alignment padding therefore has to stay outside the
    // recorded section size, as encodeLayout arranges.
    if (s.p != s.end)
        return fail(LayoutError::CountMismatch, "%zu bytes are left over in the node section",
                    static_cast<size_t>(s.end - s.p));
    return true;
}

// Walks the tree from the root: every node must be reached exactly once, none deeper than
// kLayoutMaxDepth. A node reached a second time closes a cycle (or is shared by two parents).
bool Decoder::checkTree() {
    std::vector<uint8_t> seen(m_nodeCount, 0);
    std::vector<std::pair<uint32_t, uint32_t>> stack; // node, depth
    stack.reserve(64);
    stack.emplace_back(0, 0);
    // Nodes are marked when pushed, not when popped, so the same child listed twice by one parent
    // is found at once. Marking the root here makes any link back to it a cycle.
    seen[0] = 1;
    uint32_t reached = 1;
    while (!stack.empty()) {
        // Copied by value on purpose: a reference into the stack would dangle after pop_back, and
        // the pushes below may reallocate it.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        for (uint32_t child : m_doc.childrenOf(node)) {
            if (seen[child])
                return fail(LayoutError::Cycle,
                            "node %u lists node %u, which is already in "
                            "the tree",
                            node, child);
            // The root has depth 0, so a node at depth kLayoutMaxDepth is accepted and a child of
            // it is refused.
            if (depth + 1 > kLayoutMaxDepth)
                return fail(LayoutError::TooDeep, "node %u lies deeper than %u levels", child,
                            kLayoutMaxDepth);
            seen[child] = 1;
            ++reached;
            stack.emplace_back(child, depth + 1);
        }
    }
    // No node is counted twice, so a smaller number means some were not reached. A ring of nodes
    // cut off from the root ends up here, not in the cycle check. The lowest lost index is
    // reported.
    if (reached != m_nodeCount) {
        const auto lost =
            static_cast<uint32_t>(std::find(seen.begin(), seen.end(), 0) - seen.begin());
        return fail(LayoutError::UnreachableNode, "node %u is not reachable from the root", lost);
    }
    return true;
}

// Works like readNodes, with one level more: a timeline owns a run of tracks and a run of
// callbacks, and each track a run of keyframes, all in flat arrays. A file without timelines
// passes if the section is empty and the three other counts are 0.
bool Decoder::readTimelines(Section s) {
    const uint64_t sectionBytes = static_cast<uint64_t>(s.end - s.p);
    if (m_timelineCount * kMinTimeline + m_trackCount * kMinTrack + m_keyframeCount * kMinKeyframe +
            m_callbackCount * kMinCallback >
        sectionBytes)
        return fail(LayoutError::CountAbsurd,
                    "%u timelines with %u tracks, %u keyframes and %u callbacks cannot fit in "
                    "%llu bytes",
                    m_timelineCount, m_trackCount, m_keyframeCount, m_callbackCount,
                    static_cast<unsigned long long>(sectionBytes));
    m_doc.timelines.reserve(m_timelineCount);
    m_doc.tracks.reserve(m_trackCount);
    m_doc.keyframes.reserve(m_keyframeCount);
    m_doc.callbacks.reserve(m_callbackCount);
    for (uint32_t t = 0; t < m_timelineCount; ++t) {
        if (!s.has(kMinTimeline))
            return fail(LayoutError::SectionOverrun, "timeline %u runs past its section", t);
        LayoutTimeline timeline;
        timeline.name = loadU32(s.p);
        timeline.length = loadF32(s.p + 4);
        timeline.chainedTimeline = static_cast<int32_t>(loadU32(s.p + 8));
        timeline.trackCount = loadU32(s.p + 12);
        timeline.callbackCount = loadU32(s.p + 16);
        s.p += kMinTimeline;
        const Where where{"timeline %u", t};
        if (!checkString(timeline.name, where))
            return false;
        // A length of 0 is allowed, in which case every keyframe and callback must be at time 0.
        // NaN needs the isfinite test, since it would pass the comparison with 0.
        if (!std::isfinite(timeline.length) || timeline.length < 0)
            return fail(LayoutError::BadValue, "timeline %u has the length %g", t,
                        static_cast<double>(timeline.length));
        // -1 stands for no chain. The index may name a later timeline or this one, as the header's
        // count is the limit. Comparing in 64 bits keeps a count above 2147483647 from turning
        // negative.
        if (timeline.chainedTimeline < -1 ||
            timeline.chainedTimeline >= static_cast<int64_t>(m_timelineCount))
            return fail(LayoutError::TimelineIndexOutOfRange,
                        "timeline %u chains to timeline %d of %u", t, timeline.chainedTimeline,
                        m_timelineCount);
        if (timeline.trackCount > m_trackCount - m_doc.tracks.size() ||
            timeline.callbackCount > m_callbackCount - m_doc.callbacks.size())
            return fail(LayoutError::CountMismatch,
                        "timeline %u has more tracks or callbacks than the header counts", t);
        timeline.firstTrack = static_cast<uint32_t>(m_doc.tracks.size());
        timeline.firstCallback = static_cast<uint32_t>(m_doc.callbacks.size());

        for (uint32_t k = 0; k < timeline.trackCount; ++k) {
            if (!s.has(kMinTrack))
                return fail(LayoutError::SectionOverrun,
                            "track %u of timeline %u runs past its section", k, t);
            LayoutTrack track;
            track.node = loadU32(s.p);
            track.property = loadU32(s.p + 4);
            const uint8_t type = s.p[8];
            // The type is a single byte, so the count begins at the odd offset 9, one of the
            // places where loadU32 must cope with unaligned data.
            track.keyframeCount = loadU32(s.p + 9);
            s.p += kMinTrack;
            const Where where{"track %u of timeline %u", k, t};
            if (track.node >= m_nodeCount)
                return fail(LayoutError::NodeIndexOutOfRange,
                            "%s animates node %u but the file holds %u nodes", where.text().c_str(),
                            track.node, m_nodeCount);
            if (!checkString(track.property, where))
                return false;
            if (type >= kPropertyTypeCount)
                return fail(LayoutError::UnknownPropertyType, "%s has type %u",
                            where.text().c_str(), type);
            track.type = static_cast<PropertyType>(type);
            if (track.keyframeCount > m_keyframeCount - m_doc.keyframes.size())
                return fail(LayoutError::CountMismatch,
                            "%s has more keyframes than the header counts", where.text().c_str());
            track.firstKeyframe = static_cast<uint32_t>(m_doc.keyframes.size());
            // Starting from 0 makes the order test refuse a negative first time as well.
            float previous = 0;
            for (uint32_t f = 0; f < track.keyframeCount; ++f) {
                // Time, easing and rate take nine bytes; the tenth in kMinKeyframe is the shortest
                // payload, which readValue checks itself.
                if (!s.has(9))
                    return fail(LayoutError::SectionOverrun,
                                "keyframe %u of %s runs past its section", f, where.text().c_str());
                LayoutKeyframe keyframe;
                keyframe.time = loadF32(s.p);
                const uint8_t easing = s.p[4];
                keyframe.easingRate = loadF32(s.p + 5);
                s.p += 9;
                // Times may repeat but not fall, and must not exceed the timeline's length. With
                // length 2, the times 0, 0.5, 0.5, 2 pass, while 0.5 followed by 0.4 fails.
                if (!std::isfinite(keyframe.time) || keyframe.time < previous ||
                    keyframe.time > timeline.length)
                    return fail(LayoutError::KeyframeOrder,
                                "keyframe %u of %s is at %g s (after %g s, timeline length %g s)",
                                f, where.text().c_str(), static_cast<double>(keyframe.time),
                                static_cast<double>(previous),
                                static_cast<double>(timeline.length));
                previous = keyframe.time;
                if (easing >= kEasingCount)
                    return fail(LayoutError::UnknownEasing, "keyframe %u of %s has easing %u", f,
                                where.text().c_str(), easing);
                keyframe.easing = static_cast<Easing>(easing);
                if (!checkFinite(keyframe.easingRate, where))
                    return false;
                // Every keyframe is read with its track's type, so the values of one track cannot
                // differ in type.
                if (!readValue(s, track.type, keyframe.value, where))
                    return false;
                m_doc.keyframes.push_back(keyframe);
            }
            m_doc.tracks.push_back(track);
        }

        // Callback records have a fixed size, so a single check covers the whole list and the loop
        // needs none of its own.
        if (!s.has(static_cast<uint64_t>(timeline.callbackCount) * kMinCallback))
            return fail(LayoutError::SectionOverrun,
                        "the callbacks of timeline %u run past its section", t);
        float previous = 0;
        for (uint32_t c = 0; c < timeline.callbackCount; ++c, s.p += kMinCallback) {
            LayoutCallbackKeyframe callback;
            callback.time = loadF32(s.p);
            callback.text = loadU32(s.p + 4);
            const Where where{"callback %u of timeline %u", c, t};
            if (!std::isfinite(callback.time) || callback.time < previous ||
                callback.time > timeline.length)
                return fail(LayoutError::KeyframeOrder,
                            "%s is at %g s (after %g s, timeline length %g s)",
                            where.text().c_str(), static_cast<double>(callback.time),
                            static_cast<double>(previous), static_cast<double>(timeline.length));
            previous = callback.time;
            if (!checkString(callback.text, where))
                return false;
            m_doc.callbacks.push_back(callback);
        }
        m_doc.timelines.push_back(timeline);
    }
    // Each of these arrays was capped during the loop, so a difference here means that the header
    // promised more than the timelines contain.
    if (m_doc.tracks.size() != m_trackCount || m_doc.keyframes.size() != m_keyframeCount ||
        m_doc.callbacks.size() != m_callbackCount)
        return fail(LayoutError::CountMismatch,
                    "the timelines hold %zu tracks, %zu keyframes and %zu callbacks, the header "
                    "says %u, %u and %u",
                    m_doc.tracks.size(), m_doc.keyframes.size(), m_doc.callbacks.size(),
                    m_trackCount, m_keyframeCount, m_callbackCount);
    if (s.p != s.end)
        return fail(LayoutError::CountMismatch, "%zu bytes are left over in the timeline section",
                    static_cast<size_t>(s.end - s.p));
    return true;
}

// Compares the texts and not the ids, because two different ids can hold the same text. Sorting
// the views brings equal names next to each other. The views point into the document's string
// table, which must not change while they are in use.
bool Decoder::checkTimelineNames() {
    if (m_doc.timelines.size() < 2)
        return true;
    std::vector<std::string_view> names;
    names.reserve(m_doc.timelines.size());
    for (const LayoutTimeline& timeline : m_doc.timelines)
        names.push_back(m_doc.strings.view(timeline.name));
    std::sort(names.begin(), names.end());
    const auto duplicate = std::adjacent_find(names.begin(), names.end());
    // The precision caps the printed name at 64 bytes, so a long name cannot fill the detail
    // buffer.
    if (duplicate != names.end())
        return fail(LayoutError::DuplicateTimelineName, "two timelines are named '%.*s'",
                    static_cast<int>(std::min<size_t>(duplicate->size(), 64)), duplicate->data());
    return true;
}

// Tests the header in widening steps, so that each field is read only once the file is known to
// contain it. Reading past the checks would need the same order in any new step.
LayoutError Decoder::run() {
    if (m_size > kLayoutMaxFileSize) {
        fail(LayoutError::FileTooLarge, "%zu bytes, more than the %zu a layout file may have",
             m_size, kLayoutMaxFileSize);
        return m_error;
    }
    // A null pointer is reported as Truncated whatever size came with it, and the four-byte
    // minimum covers the comparison with the magic that follows.
    if (m_size < 4 || !m_data) {
        fail(LayoutError::Truncated, "%zu bytes, too short for a header", m_size);
        return m_error;
    }
    if (std::memcmp(m_data, kLayoutMagic, 4) != 0) {
        fail(LayoutError::BadMagic, "the file starts with %02x %02x %02x %02x, not 'PRLY'",
             m_data[0], m_data[1], m_data[2], m_data[3]);
        return m_error;
    }
    // The version is judged before the full header length, so a file of another version with a
    // shorter header is reported as BadVersion and not as Truncated.
    if (m_size < kOffVersion + 4) {
        fail(LayoutError::Truncated, "%zu bytes, too short for a header", m_size);
        return m_error;
    }
    if (header(kOffVersion) != kLayoutVersion) {
        fail(LayoutError::BadVersion, "version %u, this reader reads version %u",
             header(kOffVersion), kLayoutVersion);
        return m_error;
    }
    if (m_size < kLayoutHeaderSize) {
        fail(LayoutError::Truncated, "%zu bytes, shorter than the %zu-byte header", m_size,
             kLayoutHeaderSize);
        return m_error;
    }
    // The two directions get different errors: a header that claims more than is there means the
    // file was cut off, one that claims less means bytes were added.
    const uint32_t fileSize = header(kOffFileSize);
    if (fileSize > m_size) {
        fail(LayoutError::Truncated, "%zu bytes, the header says %u", m_size, fileSize);
        return m_error;
    }
    if (fileSize < m_size) {
        fail(LayoutError::SizeMismatch, "%zu bytes, the header says %u", m_size, fileSize);
        return m_error;
    }
    m_stringCount = header(kOffStringCount);
    m_nodeCount = header(kOffNodeCount);
    m_propertyCount = header(kOffPropertyCount);
    m_childCount = header(kOffChildCount);
    m_timelineCount = header(kOffTimelineCount);
    m_trackCount = header(kOffTrackCount);
    m_keyframeCount = header(kOffKeyframeCount);
    m_callbackCount = header(kOffCallbackCount);
    const auto autoPlay = static_cast<int32_t>(header(kOffAutoPlay));

    Section strings{}, nodes{}, timelines{};
    // The && chain stops at the first failure, and its order matters. All three sections are
    // located before any is read, strings come first because later steps look up ids, the tree
    // needs the nodes, and the name check needs both the strings and the timelines.
    const bool ok = section("string", kOffStringsOffset, kOffStringsSize, strings) &&
                    section("node", kOffNodesOffset, kOffNodesSize, nodes) &&
                    section("timeline", kOffTimelinesOffset, kOffTimelinesSize, timelines) &&
                    readStrings(strings) && readNodes(nodes) && checkTree() &&
                    readTimelines(timelines) && checkTimelineNames();
    if (!ok)
        return m_error;
    // -1 means that no timeline starts by itself; otherwise the index must exist. The value is put
    // into the document only after this test.
    if (autoPlay < -1 || autoPlay >= static_cast<int64_t>(m_timelineCount)) {
        fail(LayoutError::TimelineIndexOutOfRange,
             "the auto-play timeline is %d, the file holds %u timelines", autoPlay,
             m_timelineCount);
        return m_error;
    }
    m_doc.autoPlayTimeline = autoPlay;
    return LayoutError::Ok;
}

} // namespace

// A value outside the table, such as a number cast to LayoutError, gives "Unknown" instead of
// reading past the array.
const char* layoutErrorName(LayoutError error) {
    const auto index = static_cast<size_t>(error);
    return index < kErrorCount ? kErrorInfo[index].name : "Unknown";
}

const char* layoutErrorDescription(LayoutError error) {
    const auto index = static_cast<size_t>(error);
    return index < kErrorCount ? kErrorInfo[index].description : "unknown error";
}

// Returns an empty vector on failure. Success is never empty, because the header is always
// written, so callers can test the result with empty().
std::vector<uint8_t> encodeLayout(const LayoutDocument& doc) {
    if (!encodableRanges(doc))
        return {};
    ByteWriter w;
    w.bytes(kLayoutMagic, 4);
    w.u32(kLayoutVersion);
    // Reserves the header with zeros, because its offsets, sizes and counts are known only after
    // the sections are written. Any header bytes without a field stay 0.
    while (w.size() < kLayoutHeaderSize)
        w.u8(0);

    // Strings.
    const LayoutStringTable& strings = doc.strings;
    const size_t stringsOffset = w.size();
    // Writes one offset per string and leaves out the closing one, which readStrings derives again
    // from the section size.
    for (uint32_t i = 0; i < strings.size(); ++i)
        w.u32(strings.offsets()[i]);
    w.bytes(strings.data().data(), strings.data().size());
    // Measured before the padding. Up to three padding bytes counted here would look like text
    // after the last NUL, and the reader would refuse the table.
    const size_t stringsSize = w.size() - stringsOffset;
    w.align4();

    // Nodes.
    const size_t nodesOffset = w.size();
    // Totals are summed from the nodes and not taken from the array sizes, so the header matches
    // what was written even if the arrays hold elements that no node refers to.
    uint32_t propertyCount = 0, childCount = 0;
    for (const LayoutNode& node : doc.nodes) {
        w.u32(node.className);
        w.u32(node.memberName);
        w.u32(node.propertyCount);
        w.u32(node.childCount);
        for (uint32_t i = 0; i < node.propertyCount; ++i) {
            const LayoutProperty& property = doc.properties[node.firstProperty + i];
            w.u32(property.name);
            w.u8(static_cast<uint8_t>(propertyType(property.value)));
            writeValue(w, property.value);
        }
        for (uint32_t i = 0; i < node.childCount; ++i)
            w.u32(doc.childIndices[node.firstChild + i]);
        propertyCount += node.propertyCount;
        childCount += node.childCount;
    }
    const size_t nodesSize = w.size() - nodesOffset;
    w.align4();

    // Timelines.
    const size_t timelinesOffset = w.size();
    uint32_t trackCount = 0, keyframeCount = 0, callbackCount = 0;
    for (size_t t = 0; t < doc.timelines.size(); ++t) {
        const LayoutTimeline& timeline = doc.timelines[t];
        w.u32(timeline.name);
        w.f32(timeline.length);
        w.i32(timeline.chainedTimeline);
        w.u32(timeline.trackCount);
        w.u32(timeline.callbackCount);
        for (const LayoutTrack& track : doc.tracksOf(static_cast<uint32_t>(t))) {
            w.u32(track.node);
            w.u32(track.property);
            w.u8(static_cast<uint8_t>(track.type));
            w.u32(track.keyframeCount);
            for (const LayoutKeyframe& keyframe : doc.keyframesOf(track)) {
                w.f32(keyframe.time);
                w.u8(static_cast<uint8_t>(keyframe.easing));
                w.f32(keyframe.easingRate);
                writeValue(w, keyframe.value);
            }
            keyframeCount += track.keyframeCount;
        }
        for (const LayoutCallbackKeyframe& callback : doc.callbacksOf(static_cast<uint32_t>(t))) {
            w.f32(callback.time);
            w.u32(callback.text);
        }
        trackCount += timeline.trackCount;
        callbackCount += timeline.callbackCount;
    }
    // The last section gets no padding, so it ends where the file ends.
    const size_t timelinesSize = w.size() - timelinesOffset;

    // Includes the padding between sections, because the reader requires this field to equal the
    // file's real size.
    w.patchU32(kOffFileSize, static_cast<uint32_t>(w.size()));
    w.patchU32(kOffStringCount, strings.size());
    w.patchU32(kOffStringsOffset, static_cast<uint32_t>(stringsOffset));
    w.patchU32(kOffStringsSize, static_cast<uint32_t>(stringsSize));
    w.patchU32(kOffNodesOffset, static_cast<uint32_t>(nodesOffset));
    w.patchU32(kOffNodesSize, static_cast<uint32_t>(nodesSize));
    w.patchU32(kOffTimelinesOffset, static_cast<uint32_t>(timelinesOffset));
    w.patchU32(kOffTimelinesSize, static_cast<uint32_t>(timelinesSize));
    w.patchU32(kOffNodeCount, static_cast<uint32_t>(doc.nodes.size()));
    w.patchU32(kOffPropertyCount, propertyCount);
    w.patchU32(kOffChildCount, childCount);
    w.patchU32(kOffTimelineCount, static_cast<uint32_t>(doc.timelines.size()));
    w.patchU32(kOffTrackCount, trackCount);
    w.patchU32(kOffKeyframeCount, keyframeCount);
    w.patchU32(kOffCallbackCount, callbackCount);
    // An index of -1 is stored as FF FF FF FF, which run() casts back to a signed value.
    w.patchU32(kOffAutoPlay, static_cast<uint32_t>(doc.autoPlayTimeline));
    return w.take();
}

// Clears the document both before and after a failed run, so a caller gets a complete document or
// an empty one. The message is assigned on failure alone and left as it was on success. A
// three-byte file named a.bin gives "a.bin: Truncated: 3 bytes, too short for a header".
LayoutError decodeLayout(const uint8_t* data, size_t size, LayoutDocument& out,
                         std::string_view fileName, std::string* message) {
    out.clear();
    Decoder decoder(data, size, out);
    const LayoutError error = decoder.run();
    if (error == LayoutError::Ok)
        return error;
    out.clear();
    std::string line(fileName);
    line += ": ";
    line += layoutErrorName(error);
    line += ": ";
    line += decoder.detail();
    logWrite(LogPriority::Error, "layout", line);
    if (message)
        *message = std::move(line);
    return error;
}

// Handles the failures of getting at the bytes itself and leaves the rest to decodeLayout, which
// does its own logging; its result is returned directly so that one failure is not logged twice.
LayoutError readLayoutFile(const std::string& path, LayoutDocument& out, std::string* message) {
    out.clear();
    auto report = [&](LayoutError error, const std::string& detail) {
        std::string line = path + ": " + layoutErrorName(error) + ": " + detail;
        logWrite(LogPriority::Error, "layout", line);
        if (message)
            *message = std::move(line);
        return error;
    };
    // Passing an error code selects the overload that does not throw for file system errors. Such
    // an error makes the test false, so it is reported like a missing file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return report(LayoutError::FileUnreadable, "no such file, or not a plain file");
    // Opened at the end, so that tellg gives the length; the seekg below must go back to the start
    // before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return report(LayoutError::FileUnreadable, "cannot open the file");
    const std::streamoff length = file.tellg();
    if (length < 0)
        return report(LayoutError::FileUnreadable, "cannot tell the file's size");
    // Checked before the vector is sized, so an oversized file costs no memory.
    if (static_cast<uint64_t>(length) > kLayoutMaxFileSize)
        return report(LayoutError::FileTooLarge,
                      std::to_string(length) + " bytes, more than a layout file may have");
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.seekg(0);
    // An empty file skips the read and reaches the decoder with size 0, which reports it as
    // Truncated. A read that delivers fewer bytes than asked sets the stream's fail state and is
    // caught here.
    if (length > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), length))
        return report(LayoutError::FileUnreadable, "cannot read the file");
    return decodeLayout(bytes, out, path, message);
}

// Writes to a neighbouring temporary file and renames it at the end, so an existing layout stays
// untouched until the new bytes have been written. Encoding comes first, so a document that cannot
// be encoded creates no file.
bool writeLayoutFile(const std::string& path, const LayoutDocument& document) {
    const std::vector<uint8_t> bytes = encodeLayout(document);
    ENGINE_FAIL_IF(bytes.empty(), false, "writeLayoutFile(%s): the document cannot be encoded",
                   path.c_str());
    // Placed beside the target so that the rename stays within one folder. The name is fixed, so
    // two writers must not save to the same path at once.
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename, and trunc discards whatever an
        // earlier temporary file contained.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        ENGINE_FAIL_IF(!file, false, "writeLayoutFile: cannot create %s: does its folder exist?",
                       temporary.c_str());
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a failed write shows in the stream's state while
        // it can still stop the rename.
        file.flush();
        ENGINE_FAIL_IF(!file, false, "writeLayoutFile: cannot write %s", temporary.c_str());
    }
    ENGINE_FAIL_IF(std::rename(temporary.c_str(), path.c_str()) != 0, false,
                   "writeLayoutFile: cannot rename %s to %s", temporary.c_str(), path.c_str());
    return true;
}

} // namespace engine
