// libFuzzer target: the layout-file decoder (engine/layout/LayoutBinary.h).
//
// Every input either fails with a named error or decodes into a document whose every index the
// reader may follow (children, properties, tracks, keyframes, callbacks, strings) lies inside
// its arrays; the walk below touches them all, so the sanitizers catch an index the decoder let
// through. A decoded document must also survive encode -> decode -> encode unchanged.
#include "engine/base/Log.h"
#include "engine/layout/LayoutBinary.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

size_t g_sink = 0; // keeps the walk from being optimised away

void touch(const engine::LayoutDocument& doc, engine::StringId id) {
    const std::string_view text = doc.text(id);
    g_sink += text.size() + std::strlen(doc.strings.c_str(id));
}

void touchValue(const engine::LayoutDocument& doc, const engine::PropertyValue& value) {
    if (const auto* text = std::get_if<engine::LayoutText>(&value))
        touch(doc, text->id);
    else if (const auto* frame = std::get_if<engine::LayoutSpriteFrame>(&value))
        touch(doc, frame->sheet), touch(doc, frame->frame);
    else if (const auto* file = std::get_if<engine::LayoutFileRef>(&value))
        touch(doc, file->path);
    else if (const auto* timeline = std::get_if<engine::LayoutTimelineRef>(&value))
        touch(doc, timeline->name);
    else if (const auto* selector = std::get_if<engine::LayoutSelector>(&value))
        touch(doc, selector->name);
}

void walk(const engine::LayoutDocument& doc) {
    for (uint32_t n = 0; n < doc.nodes.size(); ++n) {
        touch(doc, doc.nodes[n].className);
        touch(doc, doc.nodes[n].memberName);
        for (const engine::LayoutProperty& property : doc.propertiesOf(n)) {
            touch(doc, property.name);
            touchValue(doc, property.value);
        }
        for (uint32_t child : doc.childrenOf(n))
            g_sink += doc.nodes[child].childCount;
    }
    for (uint32_t t = 0; t < doc.timelines.size(); ++t) {
        touch(doc, doc.timelines[t].name);
        if (doc.timelines[t].chainedTimeline >= 0)
            g_sink +=
                doc.timelines[static_cast<size_t>(doc.timelines[t].chainedTimeline)].trackCount;
        for (const engine::LayoutTrack& track : doc.tracksOf(t)) {
            g_sink += doc.nodes[track.node].propertyCount;
            touch(doc, track.property);
            for (const engine::LayoutKeyframe& keyframe : doc.keyframesOf(track)) {
                if (engine::propertyType(keyframe.value) != track.type)
                    std::abort();
                touchValue(doc, keyframe.value);
            }
        }
        for (const engine::LayoutCallbackKeyframe& callback : doc.callbacksOf(t))
            touch(doc, callback.text);
    }
    if (doc.autoPlayTimeline >= 0)
        g_sink += doc.timelines[static_cast<size_t>(doc.autoPlayTimeline)].trackCount;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // A mutation that changes the length almost always fails the file-size check first;
    // writing the real size into the header lets most mutations reach the sections. (Wrong
    // sizes themselves are covered by the unit tests.) Inputs whose ninth byte is odd keep
    // their size field, so the check itself is fuzzed too.
    if (size >= engine::kLayoutHeaderSize && std::memcmp(data, engine::kLayoutMagic, 4) == 0 &&
        (data[8] & 1) == 0) {
        for (int i = 0; i < 4; ++i)
            bytes[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    }
    engine::LayoutDocument document;
    if (engine::decodeLayout(bytes, document, "fuzz") != engine::LayoutError::Ok) {
        if (!document.nodes.empty() || document.strings.size() != 0)
            std::abort(); // a failed decode leaves the document empty
        return 0;
    }
    walk(document);
    const std::vector<uint8_t> encoded = engine::encodeLayout(document);
    engine::LayoutDocument again;
    if (encoded.empty() ||
        engine::decodeLayout(encoded, again, "fuzz-again") != engine::LayoutError::Ok)
        std::abort();
    if (engine::encodeLayout(again) != encoded)
        std::abort();
    return 0;
}
