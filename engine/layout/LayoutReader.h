// LayoutReader: builds live nodes from a binary layout file (engine/layout/FORMAT.md).
//
//   LayoutReader reader;                        // uses LayoutLoaderRegistry::shared()
//   Node* root = reader.read("home/home.ccbi", scene, Size(1024, 768));
//
// read() decodes the file (the validating decoder of LayoutBinary.h), then builds its nodes in
// file order with the loaders of the registry, calling the owner's hooks in the order
// LayoutOwner.h gives, reads embedded files (LayoutFileNode.h) recursively, and stores a
// TimelineManager holding the file's timelines as the root's unnamed user object; the
// auto-play timeline starts before read() returns. It returns the root, autoreleased, or
// null after one logged line (tag "layout") naming the file and the reason: a file that
// cannot be read or decoded, an unknown class, a node its loader cannot make, an embedded
// file that fails, embeds itself (directly or through others) or nests deeper than
// kMaxEmbeddingDepth. Nothing is half-built on failure: the partial tree is dropped.
//
// Percent units: a position or size coordinate in percent is that share of the parent size's
// width (x, width) or height (y, height). The parent size of the root is the size given to
// read(); of every other node, its parent node's content size once all the parent's
// properties are applied; of an embedded file's root, the parent size of its placeholder.
// Keyframe positions resolve against the same size as their node's own position.
//
// File names are looked up through FileUtils (search paths), embedded ones too, unless a file
// source is set. A reader may be reused; it is not reentrant across threads. Render thread
// only.
#pragma once

#include "engine/base/Types.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutLoaderRegistry.h"
#include "engine/layout/LayoutOwner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class LayoutReader {
public:
    // Embedded files deeper than this (the top file being depth 0) are refused.
    static constexpr unsigned kMaxEmbeddingDepth = 16;

    explicit LayoutReader(const LayoutLoaderRegistry& registry = LayoutLoaderRegistry::shared());

    // Reads `file` for `owner` (may be null: no hooks), resolving percent values against
    // `parentSize`. The root (autoreleased) or null.
    Node* read(const std::string& file, LayoutOwner* owner, const Size& parentSize);
    // The same with the director's window size as parent size.
    Node* read(const std::string& file, LayoutOwner* owner);
    // The same from bytes in memory; `name` names them in log lines and for cycle checks.
    Node* readBytes(const uint8_t* data, size_t size, const std::string& name, LayoutOwner* owner,
                    const Size& parentSize);

    // The log line of the last failure; empty after a success.
    const std::string& getLastError() const { return m_lastError; }

    // Where files come from: (name, bytes out) -> found. The default reads through FileUtils.
    using FileSource = std::function<bool(const std::string& name, std::vector<uint8_t>& out)>;
    void setFileSource(FileSource source) { m_source = std::move(source); }

    // When true, pictures are not looked up and nodes that need one are made from a stand-in
    // (for tools that check files without the app's resources). Default false.
    void setPicturesOptional(bool optional) { m_picturesOptional = optional; }
    // When true, an embedded file that cannot be found is logged and stands in as an empty
    // node instead of failing the containing file (a tool checking one file on its own).
    // Default false.
    void setMissingEmbeddedFilesAllowed(bool allowed) { m_missingEmbeddedAllowed = allowed; }

private:
    struct FileBuild;
    Node* readNamed(const std::string& name, LayoutOwner* owner, const Size& parentSize,
                    bool startAutoPlay);
    Node* build(const uint8_t* data, size_t size, const std::string& name, LayoutOwner* owner,
                const Size& parentSize, bool startAutoPlay);
    Node* buildNode(FileBuild& file, uint32_t index, Node* parent, const Size& parentSize);
    Node* finishEmbedded(FileBuild& file, uint32_t index, Node* placeholder);
    bool buildTimelines(FileBuild& file);
    bool loadBytes(const std::string& name, std::vector<uint8_t>& out) const;
    void recordFailure(const std::string& line);

    const LayoutLoaderRegistry& m_registry;
    FileSource m_source;
    bool m_picturesOptional = false;
    bool m_missingEmbeddedAllowed = false;
    std::vector<std::string> m_openFiles; // files being read, outermost first
    std::string m_lastError;
};

} // namespace engine
