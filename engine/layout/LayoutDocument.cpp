/*
 * Turns layout data into flat arrays joined by index and reads it back. LayoutDocumentBuilder
 * collects nodes, timelines, tracks and keyframes in nested pending lists, interning texts
 * straight into the document's string table; finish() then copies the lists out so that each
 * owner's items lie side by side under a first index and a count. The range accessors turn that
 * pair back into pointers, and the name lookups compare texts through the string table. A parent
 * or timeline has to be added before what is attached to it.
 */
#include "engine/layout/LayoutDocument.h"

#include <cstring>
#include <utility>

namespace engine {

// Units count as well as numbers: 50 points and 50 percent differ even where they resolve to the
// same length. std::variant's == on PropertyValue relies on these operators.
bool operator==(const LayoutPosition& a, const LayoutPosition& b) {
    return a.x == b.x && a.y == b.y && a.unitX == b.unitX && a.unitY == b.unitY;
}
bool operator==(const LayoutSize& a, const LayoutSize& b) {
    return a.width == b.width && a.height == b.height && a.unitWidth == b.unitWidth &&
           a.unitHeight == b.unitHeight;
}
bool operator==(const LayoutPoint& a, const LayoutPoint& b) {
    return a.x == b.x && a.y == b.y;
}
bool operator==(const LayoutScale& a, const LayoutScale& b) {
    return a.x == b.x && a.y == b.y;
}
// Compares ids, not characters, so the result has meaning only within one string table: the same
// text may be id 3 in one document and id 7 in another. The other types that hold a StringId
// compare the same way.
bool operator==(const LayoutText& a, const LayoutText& b) {
    return a.id == b.id;
}
bool operator==(const LayoutSpriteFrame& a, const LayoutSpriteFrame& b) {
    return a.sheet == b.sheet && a.frame == b.frame;
}
bool operator==(const LayoutFileRef& a, const LayoutFileRef& b) {
    return a.path == b.path;
}
bool operator==(const LayoutTimelineRef& a, const LayoutTimelineRef& b) {
    return a.name == b.name;
}
bool operator==(const LayoutSelector& a, const LayoutSelector& b) {
    return a.name == b.name;
}
bool operator==(const LayoutOpacity& a, const LayoutOpacity& b) {
    return a.value == b.value;
}
bool operator==(const LayoutInsets& a, const LayoutInsets& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

// Indexed by the PropertyType number, so the order has to follow the enum. A type counted there
// but not named here would leave a null pointer at the end.
const char* const kPropertyTypeNames[kPropertyTypeCount] = {
    "position",   "size",         "point",    "scale",   "float",     "int",
    "bool",       "text",         "color",    "opacity", "blendFunc", "spriteFrame",
    "layoutFile", "timelineName", "selector", "insets",
};

const char* const kEasingNames[kEasingCount] = {
    "instant",   "linear", "easeIn",  "easeOut",   "easeInOut", "backIn",     "backOut",
    "backInOut", "sineIn", "sineOut", "sineInOut", "bounceOut", "elasticOut",
};

// Turns a run-time index into a compile-time one. The fold tests I = 0, 1, 2 and so on; for index
// 4 the fifth test matches, emplace<4>() makes a float of 0, and the true result skips the rest.
// An index past the last alternative leaves the variant's initial LayoutPosition.
template <size_t... I>
PropertyValue defaultValueAt(size_t index, std::index_sequence<I...>) {
    PropertyValue value;
    static_cast<void>(((index == I ? (value.emplace<I>(), true) : false) || ...));
    return value;
}

} // namespace

const char* propertyTypeName(PropertyType type) {
    const auto index = static_cast<unsigned>(type);
    return index < kPropertyTypeCount ? kPropertyTypeNames[index] : "unknown";
}

PropertyValue defaultPropertyValue(PropertyType type) {
    return defaultValueAt(static_cast<size_t>(type),
                          std::make_index_sequence<std::variant_size_v<PropertyValue>>());
}

const char* easingName(Easing easing) {
    const auto index = static_cast<unsigned>(easing);
    return index < kEasingCount ? kEasingNames[index] : "unknown";
}

bool easingFromName(std::string_view name, Easing& easing) {
    // Exact, case-sensitive match; on failure `easing` keeps the value the caller put in.
    for (unsigned i = 0; i < kEasingCount; ++i) {
        if (name == kEasingNames[i]) {
            easing = static_cast<Easing>(i);
            return true;
        }
    }
    return false;
}

// ---- LayoutStringTable ----

StringId LayoutStringTable::intern(std::string_view text) {
    // Strings that came in through assign() are indexed on first use (a decoded table may hold
    // one text twice; the first id wins).
    for (; m_indexed < size(); ++m_indexed)
        m_index.emplace(std::string(view(m_indexed)), m_indexed);
    const auto found = m_index.find(std::string(text));
    if (found != m_index.end())
        return found->second;
    // The id is the count before the append. With offsets {0, 3} for "ab", adding "c" gets id 1,
    // starts at 3 and pushes the new end, 5. The append may move the buffer, so earlier views and
    // c_str() pointers must not be kept across it.
    const StringId id = size();
    m_data.append(text.data(), text.size());
    m_data.push_back('\0');
    m_offsets.push_back(static_cast<uint32_t>(m_data.size()));
    m_index.emplace(std::string(text), id);
    m_indexed = size();
    return id;
}

std::string_view LayoutStringTable::view(StringId id) const {
    if (id >= size())
        return {};
    // The span up to the next offset includes the NUL, hence the -1: offsets {0, 3, 5} give id 1
    // the start 3 and the length 5 - 3 - 1 = 1.
    return std::string_view(m_data.data() + m_offsets[id], m_offsets[id + 1] - m_offsets[id] - 1);
}

const char* LayoutStringTable::c_str(StringId id) const {
    if (id >= size())
        return "";
    return m_data.c_str() + m_offsets[id];
}

void LayoutStringTable::clear() {
    m_data.clear();
    // size() is the offset count minus one, so an empty table still needs the leading 0; without
    // it the subtraction would wrap to a huge count.
    m_offsets.assign(1, 0);
    m_index.clear();
    m_indexed = 0;
}

void LayoutStringTable::assign(std::string data, std::vector<uint32_t> offsets) {
    m_data = std::move(data);
    m_offsets = std::move(offsets);
    if (m_offsets.empty())
        m_offsets.push_back(0);
    // The map still describes the old buffer. Resetting m_indexed makes the next intern() rebuild
    // it, so a table that is only read never pays for the map.
    m_index.clear();
    m_indexed = 0;
}

// ---- LayoutDocument ----

void LayoutDocument::clear() {
    strings.clear();
    nodes.clear();
    childIndices.clear();
    properties.clear();
    timelines.clear();
    tracks.clear();
    keyframes.clear();
    callbacks.clear();
    autoPlayTimeline = -1;
}

namespace {
// Does no bounds check. The pointers go into the vector's storage, so a range is good only until
// that vector reallocates.
template <typename T>
LayoutRange<T> rangeOf(const std::vector<T>& items, uint32_t first, uint32_t count) {
    return {items.data() + first, items.data() + first + count};
}
} // namespace

LayoutRange<LayoutProperty> LayoutDocument::propertiesOf(uint32_t node) const {
    return rangeOf(properties, nodes[node].firstProperty, nodes[node].propertyCount);
}

LayoutRange<uint32_t> LayoutDocument::childrenOf(uint32_t node) const {
    return rangeOf(childIndices, nodes[node].firstChild, nodes[node].childCount);
}

LayoutRange<LayoutTrack> LayoutDocument::tracksOf(uint32_t timeline) const {
    return rangeOf(tracks, timelines[timeline].firstTrack, timelines[timeline].trackCount);
}

LayoutRange<LayoutKeyframe> LayoutDocument::keyframesOf(const LayoutTrack& track) const {
    return rangeOf(keyframes, track.firstKeyframe, track.keyframeCount);
}

LayoutRange<LayoutCallbackKeyframe> LayoutDocument::callbacksOf(uint32_t timeline) const {
    return rangeOf(callbacks, timelines[timeline].firstCallback, timelines[timeline].callbackCount);
}

const LayoutProperty* LayoutDocument::findProperty(uint32_t node, std::string_view name) const {
    for (const LayoutProperty& property : propertiesOf(node))
        if (strings.view(property.name) == name)
            return &property;
    return nullptr;
}

int32_t LayoutDocument::findTimeline(std::string_view name) const {
    for (size_t i = 0; i < timelines.size(); ++i)
        if (strings.view(timelines[i].name) == name)
            return static_cast<int32_t>(i);
    return -1;
}

// ---- LayoutDocumentBuilder ----

uint32_t LayoutDocumentBuilder::addNode(std::string_view className, std::string_view memberName,
                                        int32_t parent) {
    // Taken before the push, so the parent test below refuses the node itself and nodes not yet
    // added. A node refused that way is still stored, but in no child list.
    const auto index = static_cast<uint32_t>(m_nodes.size());
    PendingNode node;
    node.className = intern(className);
    // An empty name is not interned, so the id alone tells that there is no member name.
    node.memberName = memberName.empty() ? kNoString : intern(memberName);
    m_nodes.push_back(std::move(node));
    if (parent >= 0 && static_cast<size_t>(parent) < index)
        m_nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

void LayoutDocumentBuilder::addProperty(uint32_t node, std::string_view name,
                                        const PropertyValue& value) {
    if (node < m_nodes.size())
        m_nodes[node].properties.push_back({intern(name), value});
}

void LayoutDocumentBuilder::addChildIndex(uint32_t node, uint32_t child) {
    if (node < m_nodes.size())
        m_nodes[node].children.push_back(child);
}

uint32_t LayoutDocumentBuilder::addTimeline(std::string_view name, float length) {
    PendingTimeline timeline;
    timeline.timeline.name = intern(name);
    timeline.timeline.length = length;
    m_timelines.push_back(std::move(timeline));
    return static_cast<uint32_t>(m_timelines.size() - 1);
}

void LayoutDocumentBuilder::setChainedTimeline(uint32_t timeline, int32_t chained) {
    if (timeline < m_timelines.size())
        m_timelines[timeline].timeline.chainedTimeline = chained;
}

void LayoutDocumentBuilder::setAutoPlayTimeline(int32_t timeline) {
    m_document.autoPlayTimeline = timeline;
}

uint32_t LayoutDocumentBuilder::addTrack(uint32_t timeline, uint32_t node,
                                         std::string_view property, PropertyType type) {
    if (timeline >= m_timelines.size())
        return 0;
    PendingTrack track;
    track.track.node = node;
    track.track.property = intern(property);
    track.track.type = type;
    m_timelines[timeline].tracks.push_back(std::move(track));
    return static_cast<uint32_t>(m_timelines[timeline].tracks.size() - 1);
}

void LayoutDocumentBuilder::addKeyframe(uint32_t timeline, uint32_t track,
                                        const LayoutKeyframe& keyframe) {
    if (timeline < m_timelines.size() && track < m_timelines[timeline].tracks.size())
        m_timelines[timeline].tracks[track].keyframes.push_back(keyframe);
}

void LayoutDocumentBuilder::addCallback(uint32_t timeline, float time, std::string_view text) {
    if (timeline < m_timelines.size())
        m_timelines[timeline].callbacks.push_back({time, intern(text)});
}

LayoutDocument LayoutDocumentBuilder::finish() {
    LayoutDocument& doc = m_document;
    doc.nodes.reserve(m_nodes.size());
    for (PendingNode& pending : m_nodes) {
        LayoutNode node;
        node.className = pending.className;
        node.memberName = pending.memberName;
        // Each first index is the array's length before this node's items go in: with two
        // properties on node 0 and three on node 1, node 1 gets first 2 and count 3. Nodes are
        // copied in order, so addNode()'s indices stay valid.
        node.firstProperty = static_cast<uint32_t>(doc.properties.size());
        node.propertyCount = static_cast<uint32_t>(pending.properties.size());
        node.firstChild = static_cast<uint32_t>(doc.childIndices.size());
        node.childCount = static_cast<uint32_t>(pending.children.size());
        doc.properties.insert(doc.properties.end(), pending.properties.begin(),
                              pending.properties.end());
        doc.childIndices.insert(doc.childIndices.end(), pending.children.begin(),
                                pending.children.end());
        doc.nodes.push_back(node);
    }
    for (PendingTimeline& pending : m_timelines) {
        LayoutTimeline timeline = pending.timeline;
        timeline.firstTrack = static_cast<uint32_t>(doc.tracks.size());
        timeline.trackCount = static_cast<uint32_t>(pending.tracks.size());
        timeline.firstCallback = static_cast<uint32_t>(doc.callbacks.size());
        timeline.callbackCount = static_cast<uint32_t>(pending.callbacks.size());
        // Tracks and keyframes keep the order they were added in; nothing here sorts by time, so
        // callers add keyframes and callbacks in time order.
        for (PendingTrack& pendingTrack : pending.tracks) {
            LayoutTrack track = pendingTrack.track;
            track.firstKeyframe = static_cast<uint32_t>(doc.keyframes.size());
            track.keyframeCount = static_cast<uint32_t>(pendingTrack.keyframes.size());
            doc.keyframes.insert(doc.keyframes.end(), pendingTrack.keyframes.begin(),
                                 pendingTrack.keyframes.end());
            doc.tracks.push_back(track);
        }
        doc.callbacks.insert(doc.callbacks.end(), pending.callbacks.begin(),
                             pending.callbacks.end());
        doc.timelines.push_back(timeline);
    }
    LayoutDocument result = std::move(doc);
    // A moved-from document is not an empty one: its string table may lack the leading 0 offset,
    // and autoPlayTimeline keeps its old number. The fresh document restores both for the next
    // build.
    m_document = LayoutDocument();
    m_nodes.clear();
    m_timelines.clear();
    return result;
}

} // namespace engine
