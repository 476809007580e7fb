/*
 * Builds an in-memory layout document with LayoutDocumentBuilder and gives access to single 32-bit
 * fields of encoded files. The indices the builder returns tie the document together: nodes name
 * their parent by index, tracks name a timeline and a node, and keyframes name a timeline and a
 * track, so each item is added before those that refer to it. The byte helpers do not depend on
 * that document; a test can read an offset from a header and then overwrite the field it leads to.
 */
#include "tests/engine/layout/LayoutFixtures.h"

namespace layout_test {

using namespace engine;

LayoutDocument everyPropertyDocument() {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Layer");
    b.addProperty(root, "contentSize",
                  LayoutSize{100, 50, LengthUnit::Percent, LengthUnit::Points});
    // addProperty() takes no separate type argument, so values are written with their exact C++
    // type. The negative number also covers the sign.
    b.addProperty(root, "tag", int32_t{-7});
    b.addProperty(root, "touchEnabled", false);

    const uint32_t sprite = b.addNode("Sprite", "@tag(hero)", static_cast<int32_t>(root));
    b.addProperty(sprite, "position",
                  LayoutPosition{50, 12.5f, LengthUnit::Percent, LengthUnit::Points});
    b.addProperty(sprite, "anchorPoint", LayoutPoint{0.25f, 0.75f});
    b.addProperty(sprite, "scale", LayoutScale{1.5f, -2});
    b.addProperty(sprite, "rotation", 33.5f);
    b.addProperty(sprite, "visible", true);
    b.addProperty(sprite, "extTags", b.text("a, b ,c"));
    b.addProperty(sprite, "color", Color3B{10, 20, 30});
    b.addProperty(sprite, "opacity", LayoutOpacity{128});
    b.addProperty(sprite, "blendFunc", BlendFunc{blend::SrcAlpha, blend::OneMinusSrcAlpha});
    b.addProperty(sprite, "displayFrame",
                  LayoutSpriteFrame{b.intern("sheets/hero.plist"), b.intern("hero_01.png")});

    const uint32_t item = b.addNode("MenuItemImage", "", static_cast<int32_t>(root));
    b.addProperty(item, "selector", LayoutSelector{b.intern("onClickPlay")});
    b.addProperty(item, "normalFrame", LayoutSpriteFrame{kNoString, b.intern("btn.png")});

    const uint32_t embedded = b.addNode("LayoutFileNode", "", static_cast<int32_t>(sprite));
    b.addProperty(embedded, "file", LayoutFileRef{b.intern("effect/star.ccbi")});
    b.addProperty(embedded, "timelineName", LayoutTimelineRef{b.intern("twinkle")});
    b.addProperty(embedded, "stretchFactor", 2.0f);

    const uint32_t slice = b.addNode("NineSliceSprite", "", static_cast<int32_t>(root));
    b.addProperty(slice, "insets", LayoutInsets{1, 2, 3, 4});

    const uint32_t intro = b.addTimeline("intro", 2.0f);
    const uint32_t loop = b.addTimeline("loop", 1.0f);
    // "intro" leads to "loop", and "loop" names itself as its successor, so a chain may point back
    // at its own timeline.
    b.setChainedTimeline(intro, static_cast<int32_t>(loop));
    b.setChainedTimeline(loop, static_cast<int32_t>(loop));
    b.setAutoPlayTimeline(static_cast<int32_t>(intro));

    const uint32_t move = b.addTrack(intro, sprite, "position", PropertyType::Position);
    b.addKeyframe(intro, move, {0.0f, Easing::EaseInOut, 2.5f, LayoutPosition{0, 0}});
    b.addKeyframe(intro, move,
                  {1.0f, Easing::BackOut, 0, LayoutPosition{10, 20, LengthUnit::Percent}});
    const uint32_t fade = b.addTrack(intro, sprite, "opacity", PropertyType::Opacity);
    // One keyframe for each easing: i = 3 gives time 0.3, easing 3 and opacity 30. The opacity
    // fits its byte up to i = 25, and the times stay within the 2 seconds of "intro" up to i = 20.
    for (unsigned i = 0; i < kEasingCount; ++i)
        b.addKeyframe(intro, fade,
                      {0.1f * static_cast<float>(i), static_cast<Easing>(i), 0.5f,
                       LayoutOpacity{static_cast<uint8_t>(i * 10)}});
    const uint32_t show = b.addTrack(intro, embedded, "visible", PropertyType::Bool);
    // Two keyframes share time 0, so only their order says that the node is hidden first and then
    // shown.
    b.addKeyframe(intro, show, {0.0f, Easing::Instant, 0, false});
    b.addKeyframe(intro, show, {0.0f, Easing::Instant, 0, true});
    const uint32_t frames = b.addTrack(loop, sprite, "displayFrame", PropertyType::SpriteFrame);
    b.addKeyframe(
        loop, frames,
        {0.5f, Easing::Instant, 0, LayoutSpriteFrame{kNoString, b.intern("hero_02.png")}});
    b.addCallback(intro, 0.5f, "@play(hero, loop)");
    b.addCallback(intro, 2.0f, "@removeself()");
    return b.finish();
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. Bytes 03 00 00 01 give 0x01000003. at() throws if fewer than four bytes remain.
uint32_t readU32(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint32_t>(bytes.at(offset)) |
           static_cast<uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(offset + 2)) << 16 |
           static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

// Lowest byte first: 0x00FFFFFF is stored as FF FF FF 00. The vector does not grow; at() throws
// past its end.
void writeU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace layout_test
