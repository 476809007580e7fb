// The in-memory form of a layout file: a node tree with typed properties, timelines with
// keyframe tracks and callback keyframes, and one interned string table.
//
// Everything is stored in flat arrays that refer to each other by index, exactly as the
// binary form (engine/layout/FORMAT.md) holds it, so that decoding a file costs a handful of
// allocations whatever its size:
//   - nodes[0] is the root; a node's properties are properties[firstProperty ...] and its
//     children are the node indices childIndices[firstChild ...];
//   - a timeline's tracks are tracks[firstTrack ...], its callback keyframes
//     callbacks[firstCallback ...]; a track's keyframes are keyframes[firstKeyframe ...];
//   - every text (class names, member names, property names, text values, paths, timeline
//     names, callback texts) is a StringId into `strings`.
// The compiler (tools/layoutc) builds documents with LayoutDocumentBuilder; the decoder
// (LayoutBinary.h) fills them from bytes after validating every index; the layout reader
// builds live nodes from them. A document is a plain value: no engine objects, no GL, any
// thread may use its own documents.
#pragma once

#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

using StringId = uint32_t;
constexpr StringId kNoString = 0xFFFFFFFFu;

// The unit of one coordinate of a position or size: design points, or percent of the parent
// size the reader is given (50 means half of the parent's width or height).
enum class LengthUnit : uint8_t { Points = 0, Percent = 1 };

// Position relative to the parent's bottom-left corner (y grows upward).
struct LayoutPosition {
    float x = 0, y = 0;
    LengthUnit unitX = LengthUnit::Points, unitY = LengthUnit::Points;
};
struct LayoutSize {
    float width = 0, height = 0;
    LengthUnit unitWidth = LengthUnit::Points, unitHeight = LengthUnit::Points;
};
// A pair of plain numbers: anchor points (0..1 of the content size), skew angles in degrees.
struct LayoutPoint {
    float x = 0, y = 0;
};
struct LayoutScale {
    float x = 1, y = 1;
};
struct LayoutText {
    StringId id = kNoString;
};
// A picture: `frame` is a sprite-frame name or an image path; `sheet` optionally names the
// sprite sheet that defines the frame (kNoString: the frame cache, then the file system).
struct LayoutSpriteFrame {
    StringId sheet = kNoString;
    StringId frame = kNoString;
};
// An embedded layout file, by its path in the resource tree ("effect/star.ccbi").
struct LayoutFileRef {
    StringId path = kNoString;
};
// A timeline name (of this file, or of an embedded file for "timelineName").
struct LayoutTimelineRef {
    StringId name = kNoString;
};
// A menu-item selector name, resolved by the reader's owner.
struct LayoutSelector {
    StringId name = kNoString;
};
struct LayoutOpacity {
    uint8_t value = 255;
};
// Nine-slice insets in points, measured inward from each edge of the picture.
struct LayoutInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

bool operator==(const LayoutPosition& a, const LayoutPosition& b);
bool operator==(const LayoutSize& a, const LayoutSize& b);
bool operator==(const LayoutPoint& a, const LayoutPoint& b);
bool operator==(const LayoutScale& a, const LayoutScale& b);
bool operator==(const LayoutText& a, const LayoutText& b);
bool operator==(const LayoutSpriteFrame& a, const LayoutSpriteFrame& b);
bool operator==(const LayoutFileRef& a, const LayoutFileRef& b);
bool operator==(const LayoutTimelineRef& a, const LayoutTimelineRef& b);
bool operator==(const LayoutSelector& a, const LayoutSelector& b);
bool operator==(const LayoutOpacity& a, const LayoutOpacity& b);
bool operator==(const LayoutInsets& a, const LayoutInsets& b);

// The property types. The numbers are the type bytes of the binary form and the indices of
// the PropertyValue alternatives (checked below); never renumber, only append.
enum class PropertyType : uint8_t {
    Position = 0,
    Size = 1,
    Point = 2,
    Scale = 3,
    Float = 4,
    Int = 5,
    Bool = 6,
    Text = 7,
    Color = 8,
    Opacity = 9,
    BlendFunc = 10,
    SpriteFrame = 11,
    LayoutFile = 12,
    TimelineName = 13,
    Selector = 14,
    Insets = 15,
};
constexpr unsigned kPropertyTypeCount = 16;

using PropertyValue =
    std::variant<LayoutPosition, LayoutSize, LayoutPoint, LayoutScale, float, int32_t, bool,
                 LayoutText, Color3B, LayoutOpacity, BlendFunc, LayoutSpriteFrame, LayoutFileRef,
                 LayoutTimelineRef, LayoutSelector, LayoutInsets>;
static_assert(std::variant_size_v<PropertyValue> == kPropertyTypeCount);
static_assert(std::is_same_v<
              std::variant_alternative_t<static_cast<size_t>(PropertyType::Insets), PropertyValue>,
              LayoutInsets>);
static_assert(std::is_trivially_copyable_v<PropertyValue>);

inline PropertyType propertyType(const PropertyValue& value) {
    return static_cast<PropertyType>(value.index());
}
// "position", "size", "point", "scale", "float", "int", "bool", "text", "color", "opacity",
// "blendFunc", "spriteFrame", "layoutFile", "timelineName", "selector", "insets".
const char* propertyTypeName(PropertyType type);
// A value of `type` with its default contents (strings kNoString).
PropertyValue defaultPropertyValue(PropertyType type);

// How a keyframe eases into the next keyframe of its track. The numbers are the easing bytes
// of the binary form. `rate` is used by EaseIn, EaseOut and EaseInOut (the power of the
// curve, 2 when unsure) and by ElasticOut (the period, 0.3 when unsure); others ignore it.
enum class Easing : uint8_t {
    Instant = 0, // holds this value until the next keyframe, then jumps
    Linear = 1,
    EaseIn = 2,
    EaseOut = 3,
    EaseInOut = 4,
    BackIn = 5,
    BackOut = 6,
    BackInOut = 7,
    SineIn = 8,
    SineOut = 9,
    SineInOut = 10,
    BounceOut = 11,
    ElasticOut = 12,
};
constexpr unsigned kEasingCount = 13;
// "instant", "linear", "easeIn", "easeOut", "easeInOut", "backIn", "backOut", "backInOut",
// "sineIn", "sineOut", "sineInOut", "bounceOut", "elasticOut".
const char* easingName(Easing easing);
// False when `name` is none of the names above.
bool easingFromName(std::string_view name, Easing& easing);

struct LayoutProperty {
    StringId name = kNoString;
    PropertyValue value;
};

struct LayoutNode {
    StringId className = kNoString;
    StringId memberName = kNoString; // kNoString: the node has no member name
    uint32_t firstProperty = 0;
    uint32_t propertyCount = 0;
    uint32_t firstChild = 0; // into LayoutDocument::childIndices
    uint32_t childCount = 0;
};

struct LayoutKeyframe {
    float time = 0; // seconds from the timeline's start
    Easing easing = Easing::Linear;
    float easingRate = 0;
    PropertyValue value;
};

// The keyframes of one property of one node in one timeline, in time order. Every keyframe
// value has the track's type.
struct LayoutTrack {
    uint32_t node = 0;
    StringId property = kNoString;
    PropertyType type = PropertyType::Float;
    uint32_t firstKeyframe = 0;
    uint32_t keyframeCount = 0;
};

// A callback keyframe: when the timeline reaches `time`, the owner's action for `text` runs.
struct LayoutCallbackKeyframe {
    float time = 0;
    StringId text = kNoString;
};

struct LayoutTimeline {
    StringId name = kNoString;
    float length = 0;             // seconds
    int32_t chainedTimeline = -1; // index of the timeline that runs after this one; -1: none
    uint32_t firstTrack = 0;
    uint32_t trackCount = 0;
    uint32_t firstCallback = 0; // callbacks in time order
    uint32_t callbackCount = 0;
};

// Interned texts. Each string is stored once, followed by a NUL, in one buffer.
class LayoutStringTable {
public:
    // The id of `text`, adding it when it is new.
    StringId intern(std::string_view text);
    // The text of `id`; empty for kNoString or an id out of range.
    std::string_view view(StringId id) const;
    // The same as a NUL-terminated text ("" for kNoString or an id out of range).
    const char* c_str(StringId id) const;
    bool contains(StringId id) const { return id < size(); }
    uint32_t size() const { return static_cast<uint32_t>(m_offsets.size() - 1); }
    void clear();

    // The raw form: `data` holds every string with its NUL; string i spans
    // [offsets[i], offsets[i + 1] - 1). The decoder hands over validated buffers.
    const std::string& data() const { return m_data; }
    const std::vector<uint32_t>& offsets() const { return m_offsets; }
    void assign(std::string data, std::vector<uint32_t> offsets);

private:
    std::string m_data;
    std::vector<uint32_t> m_offsets{0};
    std::unordered_map<std::string, StringId> m_index; // text -> id, for intern()
    StringId m_indexed = 0;                            // ids below this are in m_index
};

template <typename T>
struct LayoutRange {
    const T* first = nullptr;
    const T* last = nullptr;
    const T* begin() const { return first; }
    const T* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
    bool empty() const { return first == last; }
    const T& operator[](size_t i) const { return first[i]; }
};

struct LayoutDocument {
    LayoutStringTable strings;
    std::vector<LayoutNode> nodes; // nodes[0] is the root
    std::vector<uint32_t> childIndices;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutTimeline> timelines;
    std::vector<LayoutTrack> tracks;
    std::vector<LayoutKeyframe> keyframes;
    std::vector<LayoutCallbackKeyframe> callbacks;
    int32_t autoPlayTimeline = -1; // index into timelines; -1: nothing plays on load

    void clear();
    std::string_view text(StringId id) const { return strings.view(id); }

    // Accessors for a decoded (or finished) document; the indices must be valid.
    LayoutRange<LayoutProperty> propertiesOf(uint32_t node) const;
    LayoutRange<uint32_t> childrenOf(uint32_t node) const;
    LayoutRange<LayoutTrack> tracksOf(uint32_t timeline) const;
    LayoutRange<LayoutKeyframe> keyframesOf(const LayoutTrack& track) const;
    LayoutRange<LayoutCallbackKeyframe> callbacksOf(uint32_t timeline) const;

    // The property `name` of `node`, or null.
    const LayoutProperty* findProperty(uint32_t node, std::string_view name) const;
    // The index of the timeline `name`, or -1.
    int32_t findTimeline(std::string_view name) const;
};

// Builds a document node by node, in any order of calls; finish() lays the flat arrays out.
// Used by the compiler and by tests that need hand-made (also deliberately broken) files.
class LayoutDocumentBuilder {
public:
    StringId intern(std::string_view text) { return m_document.strings.intern(text); }
    PropertyValue text(std::string_view value) { return LayoutText{intern(value)}; }

    // Adds a node; `parent` -1 makes the root (the first node added must be the root).
    // Returns the node's index, which is its index in the finished document.
    uint32_t addNode(std::string_view className, std::string_view memberName = {},
                     int32_t parent = -1);
    void addProperty(uint32_t node, std::string_view name, const PropertyValue& value);
    // Appends a raw child index (for tests that build broken trees).
    void addChildIndex(uint32_t node, uint32_t child);

    // Returns the timeline's index.
    uint32_t addTimeline(std::string_view name, float length);
    void setChainedTimeline(uint32_t timeline, int32_t chained);
    void setAutoPlayTimeline(int32_t timeline);
    // Adds a track to `timeline`; returns its index within that timeline.
    uint32_t addTrack(uint32_t timeline, uint32_t node, std::string_view property,
                      PropertyType type);
    void addKeyframe(uint32_t timeline, uint32_t track, const LayoutKeyframe& keyframe);
    void addCallback(uint32_t timeline, float time, std::string_view text);

    size_t nodeCount() const { return m_nodes.size(); }
    size_t timelineCount() const { return m_timelines.size(); }

    // The finished document; the builder is empty afterwards.
    LayoutDocument finish();

private:
    struct PendingNode {
        StringId className = kNoString;
        StringId memberName = kNoString;
        std::vector<LayoutProperty> properties;
        std::vector<uint32_t> children;
    };
    struct PendingTrack {
        LayoutTrack track;
        std::vector<LayoutKeyframe> keyframes;
    };
    struct PendingTimeline {
        LayoutTimeline timeline;
        std::vector<PendingTrack> tracks;
        std::vector<LayoutCallbackKeyframe> callbacks;
    };
    LayoutDocument m_document;
    std::vector<PendingNode> m_nodes;
    std::vector<PendingTimeline> m_timelines;
};

} // namespace engine
