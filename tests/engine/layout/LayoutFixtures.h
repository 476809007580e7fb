// Hand-made layout documents shared by the layout tests.
#pragma once

#include "engine/layout/LayoutDocument.h"

#include <cstdint>
#include <vector>

namespace layout_test {

// A document holding one property of every property type (spread over a small tree), two
// chained timelines (one auto-play) with tracks of several types, every easing, and callback
// keyframes.
engine::LayoutDocument everyPropertyDocument();

// Reads and writes the little-endian u32 at `offset` of an encoded file.
uint32_t readU32(const std::vector<uint8_t>& bytes, size_t offset);
void writeU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// Header field offsets of the binary form (FORMAT.md, "Header").
namespace header {
constexpr size_t kVersion = 4;
constexpr size_t kFileSize = 8;
constexpr size_t kStringCount = 12;
constexpr size_t kStringsOffset = 16;
constexpr size_t kNodesOffset = 24;
constexpr size_t kNodesSize = 28;
constexpr size_t kTimelinesOffset = 32;
constexpr size_t kNodeCount = 40;
constexpr size_t kPropertyCount = 44;
constexpr size_t kTimelineCount = 52;
constexpr size_t kAutoPlay = 68;
} // namespace header

} // namespace layout_test
