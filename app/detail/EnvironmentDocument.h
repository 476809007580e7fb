// Reading the host's environment document: a JSON object whose members become texts. It is
// read with the catalogue's reader (data/detail/JsonRead.h): comments allowed, nesting deeper
// than datadetail::kMaxJsonDepth refused, no exception let out. Pure, any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace appdetail {

// The members of the document's top-level object as (name, text) in the order the reader
// lists them: texts as they are, null as "", booleans as "true"/"false", numbers, arrays and
// objects as their compact JSON text. False (and no members) for a text that does not parse
// or is not an object.
bool readEnvironmentDocument(const std::string& text,
                             std::vector<std::pair<std::string, std::string>>& members);

} // namespace appdetail
