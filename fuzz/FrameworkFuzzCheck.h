// What the framework's fuzz targets check on every input: the command parser and the strings
// file reader never crash, leak or misbehave, and what they return obeys the grammar they
// implement. A broken check aborts, which libFuzzer reports as a crash.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "framework/LumoCommand.h"
#include "framework/LumoCommandSet.h"
#include "framework/LumoLocalizedStringDictMaker.h"
#include "framework/StringUtil.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz_support {

inline void require(bool condition) {
    if (!condition)
        std::abort();
}

// Malformed documents log a line each: keep them out of the fuzzer's output.
inline void quietFrameworkLog() {
    engine::setLogToStderr(false);
}

inline bool isTrimmed(const std::string& s) {
    return strutil::trim(s) == s;
}

// One command as createFromCommandText may return it.
inline void checkCommand(const LumoCommand& command) {
    require(command.getName().find('(') == std::string::npos);
    for (const std::string& argument : command.getArguments()) {
        require(isTrimmed(argument));
        require(argument.find_first_of(",)") == std::string::npos);
    }
}

inline void checkCommandText(const std::string& text) {
    engine::ScopedAutoreleasePool pool;

    std::string inner = "?", before = "?", after = "?";
    if (extractWrap(inner, text, '(', ')', &before, &after)) {
        require(before + "(" + inner + ")" + after == text);
        require(before.find('(') == std::string::npos);
        require(inner.find(')') == std::string::npos);
    } else {
        require(inner == "?" && before == "?" && after == "?");
    }

    if (LumoCommand* single = LumoCommand::createFromCommandText(text, nullptr))
        checkCommand(*single);

    std::vector<std::string> errors;
    LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText(text, &errors, nullptr);
    const std::string trimmed = strutil::trim(text);
    if (!strutil::startsWith(trimmed, "@")) {
        require(!set && errors.empty());
        return;
    }
    const std::vector<std::string> pieces = strutil::split(trimmed.substr(1), ";");
    const size_t commands = set ? set->size() : 0;
    require(commands + errors.size() == pieces.size());
    require(!set || !set->empty());
    if (set) {
        require(pool.pool().contains(set));
        for (const auto& command : set->getCommands()) {
            checkCommand(*command);
            require(command->getName().find(';') == std::string::npos);
        }
    }
    for (const std::string& error : errors) {
        require(!error.empty() && error.find(';') == std::string::npos);
        std::string unused;
        require(!extractWrap(unused, error, '(', ')'));
    }
}

inline void checkStringsDocument(const std::string& document) {
    LumoLocalizedStringDictMaker maker;
    const bool parsed = maker.readString(document, "fuzz");
    if (!parsed) {
        require(maker.dictionary().empty());
        return;
    }
    for (const auto& entry : maker.dictionary())
        require(!entry.second.empty()); // empty text never arrives as an event
    // Reading is deterministic and starts afresh each time.
    const LumoLocalizedStringDictMaker::Dictionary first = maker.dictionary();
    require(maker.readString(document, "fuzz"));
    require(maker.dictionary() == first);
}

} // namespace fuzz_support
