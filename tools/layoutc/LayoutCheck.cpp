#include "tools/layoutc/LayoutCheck.h"

#include "engine/layout/LayoutSchema.h"

namespace layoutc {

namespace {

// The checks a decoded document must pass before it counts as loadable. Building live nodes
// from it (the layout reader) is the next step of the same chain and belongs here.
bool documentLoads(const engine::LayoutDocument& document, const std::string& path,
                   std::string& message) {
    const std::string problem = engine::sharedLayoutSchema().checkDocument(document);
    if (!problem.empty()) {
        message = path + ": " + engine::layoutErrorName(engine::LayoutError::SchemaMismatch) +
                  ": " + problem;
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
        return engine::LayoutError::SchemaMismatch;
    message = path + ": ok (" + std::to_string(document.nodes.size()) + " nodes, " +
              std::to_string(document.timelines.size()) + " timelines)";
    return engine::LayoutError::Ok;
}

} // namespace layoutc
