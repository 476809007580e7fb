// The layout compiler: turns a readable JSON layout source (".layout.json", described in
// engine/layout/FORMAT.md) into a LayoutDocument, ready for encodeLayout.
//
// Every problem is reported, not only the first, as "<file>: <where>: <message>" where
// <where> is a node path such as root/menu/btn_play, or a timeline ("timeline 'intro'"),
// so that the author finds the spot at once. The compiler checks the source against a
// LayoutSchema (classes, property names and types, animatable properties) and checks
// references: embedded files must exist among the sources or in a resource folder, timeline
// names must exist, keyframe tracks must name existing nodes, timeline names must be unique.
//
// Used by the layoutc tool and by tests; single-threaded, no engine objects.
#pragma once

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutSchema.h"

#include <string>
#include <vector>

namespace layoutc {

// The extension of layout sources; an embedded reference "a/b.ccbi" is looked up as the
// source "a/b.layout.json" under the source root.
constexpr const char* kSourceExtension = ".layout.json";
constexpr const char* kBinaryExtension = ".ccbi";

struct CompileOptions {
    // The folder that corresponds to the resource root: embedded paths are relative to it.
    // Empty: the folder of the source being compiled.
    std::string sourceRoot;
    // Folders of already built resources where embedded ".ccbi" files may also be found.
    std::vector<std::string> resourceDirs;
    // The schema to check against; null: engine::sharedLayoutSchema().
    const engine::LayoutSchema* schema = nullptr;
};

struct CompileResult {
    bool ok = false;
    std::vector<std::string> errors;
    // Every file the result depends on (the source itself and the embedded files read), for
    // the build's dependency file.
    std::vector<std::string> dependencies;
    engine::LayoutDocument document;
};

// Compiles the source file at `path`.
CompileResult compileLayoutFile(const std::string& path, const CompileOptions& options);
// Compiles source text; `fileName` names it in messages and, when it lies under the source
// root, gives its own resource path (for embedding-cycle checks).
CompileResult compileLayoutText(const std::string& text, const std::string& fileName,
                                const CompileOptions& options);

// The resource path a source compiles to: "<root>/a/b.layout.json" -> "a/b.ccbi".
std::string binaryPathForSource(const std::string& sourcePath, const std::string& sourceRoot);

} // namespace layoutc
