// The binary layout-file form (".ccbi", described in engine/layout/FORMAT.md): encoding a
// LayoutDocument into bytes and decoding bytes back into one.
//
// The decoder treats its input as hostile: every offset, length, count and index is checked
// against the bytes that are really there before it is used, every allocation is bounded by
// the size of the input, and a bad file ends in a named LayoutError plus one log line (tag
// "layout") naming the file and the reason - never a crash. On failure the output document
// is left empty.
//
// Pure functions on caller-owned data: any thread may call them.
#pragma once

#include "engine/layout/LayoutDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The binary form's constants.
constexpr uint8_t kLayoutMagic[4] = {'P', 'R', 'L', 'Y'};
constexpr uint32_t kLayoutVersion = 1;
constexpr size_t kLayoutHeaderSize = 80;
// Larger inputs are refused before anything is allocated.
constexpr size_t kLayoutMaxFileSize = 32u * 1024u * 1024u;
// Deepest node (the root is at depth 0) the reader accepts; keeps recursive node building safe.
constexpr uint32_t kLayoutMaxDepth = 256;

#define PLAYROOM_LAYOUT_ERRORS(X)                                                                  \
    X(Ok, "no error")                                                                              \
    X(FileUnreadable, "the file cannot be opened or read")                                         \
    X(FileTooLarge, "the file is larger than any layout file may be")                              \
    X(Truncated, "the file ends before the size its header gives")                                 \
    X(BadMagic, "not a layout file (wrong magic)")                                                 \
    X(BadVersion, "a layout-file version this reader does not know")                               \
    X(SizeMismatch, "the file is longer than the size its header gives")                           \
    X(OffsetOutOfRange, "a section lies outside the file")                                         \
    X(SectionOverrun, "a record runs past the end of its section")                                 \
    X(CountMismatch, "the records do not add up to the counts in the header")                      \
    X(NodeCountAbsurd, "the node count cannot fit in the node section")                            \
    X(CountAbsurd, "a count cannot fit in the bytes of its section")                               \
    X(NoRoot, "the file holds no node")                                                            \
    X(StringTableCorrupt, "the string table is malformed")                                         \
    X(StringIndexOutOfRange, "a string index is past the end of the string table")                 \
    X(NodeIndexOutOfRange, "a node index is past the last node")                                   \
    X(TimelineIndexOutOfRange, "a timeline index is past the last timeline")                       \
    X(Cycle, "the nodes do not form a tree (a node is reached twice)")                             \
    X(UnreachableNode, "a node is not reachable from the root")                                    \
    X(TooDeep, "the node tree is nested too deeply")                                               \
    X(UnknownPropertyType, "a property or track has an unknown type")                              \
    X(UnknownUnit, "a position or size has an unknown unit")                                       \
    X(UnknownEasing, "a keyframe has an unknown easing")                                           \
    X(BadValue, "a value is out of its range (not finite, not 0/1, unknown blend factor)")         \
    X(KeyframeOrder, "keyframe times are outside the timeline or not in time order")               \
    X(DuplicateTimelineName, "two timelines share a name")                                         \
    X(SchemaMismatch, "a class, property or value type the layout schema does not accept")         \
    X(NotLoadable, "the layout reader cannot build live nodes from the file")

enum class LayoutError : uint8_t {
#define PLAYROOM_LAYOUT_ERROR_ENUM(name, text) name,
    PLAYROOM_LAYOUT_ERRORS(PLAYROOM_LAYOUT_ERROR_ENUM)
#undef PLAYROOM_LAYOUT_ERROR_ENUM
};

// The code's name ("Cycle") and a sentence on what it means.
const char* layoutErrorName(LayoutError error);
const char* layoutErrorDescription(LayoutError error);

// The binary form of `document`. Ranges in the document (first/count fields) must lie inside
// its arrays, otherwise the result is empty and a line is logged; indices and string ids are
// written as they are, so that tests can make files the decoder must refuse.
std::vector<uint8_t> encodeLayout(const LayoutDocument& document);

// Decodes `size` bytes into `out`. `fileName` only names the input in the log line and in
// `message` (which, when given, receives "<file>: <ErrorName>: <detail>" on failure).
LayoutError decodeLayout(const uint8_t* data, size_t size, LayoutDocument& out,
                         std::string_view fileName = "<memory>", std::string* message = nullptr);
inline LayoutError decodeLayout(const std::vector<uint8_t>& bytes, LayoutDocument& out,
                                std::string_view fileName = "<memory>",
                                std::string* message = nullptr) {
    return decodeLayout(bytes.data(), bytes.size(), out, fileName, message);
}

// Reads the file at `path` (a plain file-system path) and decodes it. A file that cannot be
// read gives FileUnreadable, one larger than kLayoutMaxFileSize FileTooLarge.
LayoutError readLayoutFile(const std::string& path, LayoutDocument& out,
                           std::string* message = nullptr);

// Writes the binary form of `document` to `path`; false (and a log line) on failure.
bool writeLayoutFile(const std::string& path, const LayoutDocument& document);

} // namespace engine
