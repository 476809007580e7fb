#include "tools/layoutc/LayoutCheck.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutSchema.h"
#include "engine/renderer/GLSurface.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace layoutc {

namespace {

// The loaders the check reads files with: the engine's, and for every class of the schema
// that has none here (the system registers those at run time) the loader of its nearest base
// class that has one, accepting the class's own properties without applying them.
const engine::LayoutLoaderRegistry& checkRegistry() {
    static const engine::LayoutLoaderRegistry registry = [] {
        engine::LayoutLoaderRegistry made;
        engine::registerEngineLoaders(made);
        const engine::LayoutSchema& schema = engine::sharedLayoutSchema();
        for (const std::string& name : schema.classNames()) {
            if (made.contains(name))
                continue;
            std::string base = name;
            while (!base.empty() && !made.contains(base)) {
                const engine::LayoutClassSpec* spec = schema.findClass(base);
                base = spec ? spec->base : std::string();
            }
            if (base.empty())
                continue;
            const std::string className = name;
            made.registerLoader(
                name, engine::makeLayoutLoader(
                          made.find(base), nullptr,
                          [className](engine::Node*, const engine::LayoutPropertyView& property,
                                      engine::LayoutLoadContext&) {
                              const engine::LayoutClassSpec* spec =
                                  engine::sharedLayoutSchema().findClass(className);
                              if (!spec)
                                  return false;
                              for (const auto& own : spec->properties)
                                  if (own.name == property.name)
                                      return true;
                              return false;
                          }));
        }
        return made;
    }();
    return registry;
}

// Labels draw their text into textures: the check needs a GL context, made once.
void ensureGLContext() {
    static std::unique_ptr<engine::GLSurface> g_surface = engine::createHeadlessSurface(16, 16);
}

bool readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

// Files as the check finds them: the checked file by its path; an embedded file (a path in the
// resource tree) in the checked file's folder or the nearest folder above it that holds it.
engine::LayoutReader::FileSource checkFileSource(const std::string& checked) {
    const std::filesystem::path folder = std::filesystem::absolute(checked).parent_path();
    return [checked, folder](const std::string& name, std::vector<uint8_t>& out) {
        if (name == checked)
            return readWholeFile(name, out);
        for (std::filesystem::path dir = folder;; dir = dir.parent_path()) {
            if (readWholeFile(dir / name, out))
                return true;
            if (dir == dir.root_path() || dir.empty())
                return false;
        }
    };
}

// The checks a decoded document must pass before it counts as loadable: the schema, then the
// runtime reader building live nodes from it (no owner; pictures are not looked up, since the
// app's resources are not at hand; embedded files are loaded when they are found next to the
// file or above it, each file being checked on its own).
bool documentLoads(const engine::LayoutDocument& document, const std::string& path,
                   std::string& message) {
    const std::string problem = engine::sharedLayoutSchema().checkDocument(document);
    if (!problem.empty()) {
        message = path + ": " + engine::layoutErrorName(engine::LayoutError::SchemaMismatch) +
                  ": " + problem;
        return false;
    }
    ensureGLContext();
    engine::ScopedAutoreleasePool pool;
    engine::LayoutReader reader(checkRegistry());
    reader.setPicturesOptional(true);
    reader.setFileSource(checkFileSource(path));
    reader.setMissingEmbeddedFilesAllowed(true);
    if (!reader.read(path, nullptr, engine::Size(1024, 768))) {
        message = path + ": " + engine::layoutErrorName(engine::LayoutError::NotLoadable) + ": " +
                  reader.getLastError();
        return false;
    }
    return true;
}

} // namespace

engine::LayoutError checkLayoutFile(const std::string& path, std::string& message) {
    engine::LayoutDocument document;
    const engine::LayoutError error = engine::readLayoutFile(path, document, &message);
    if (error != engine::LayoutError::Ok)
        return error;
    if (!documentLoads(document, path, message))
        return message.find(": SchemaMismatch: ") != std::string::npos
                   ? engine::LayoutError::SchemaMismatch
                   : engine::LayoutError::NotLoadable;
    message = path + ": ok (" + std::to_string(document.nodes.size()) + " nodes, " +
              std::to_string(document.timelines.size()) + " timelines)";
    return engine::LayoutError::Ok;
}

} // namespace layoutc
