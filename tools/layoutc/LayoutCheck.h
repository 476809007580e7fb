// `layoutc --check`: whether a binary layout file loads.
//
// The check decodes the file with the runtime decoder (every offset, count and index
// validated) and checks the document against the layout schema. Single-threaded.
#pragma once

#include "engine/layout/LayoutBinary.h"

#include <string>

namespace layoutc {

// Ok when the file at `path` loads; otherwise the reason, with `message` naming the file and
// the problem.
engine::LayoutError checkLayoutFile(const std::string& path, std::string& message);

} // namespace layoutc
