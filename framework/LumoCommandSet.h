// LumoCommandSet: an ordered list of commands parsed from one command text, such as the
// member name "@tag(a); play(a, intro)" of a layout node.
//
// Grammar of a set text: spaces, "@", then pieces separated by ";" (empty pieces dropped, so a
// trailing ";" is harmless), then spaces; each piece is one command text (LumoCommand.h), whose
// own "@" is optional. A text that does not start with "@" after trimming is not command text
// at all and gives no set and no error: plain member names of layout files pass over quietly.
// Pieces that do not parse are handed back to the caller, untrimmed, in the error list; the
// caller decides whether to log them. Nothing here logs or throws.
//
// Ownership: a reference-counted engine object that retains every command it holds. The
// factories hand their result to the current autorelease pool.
//
// Render thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "framework/LumoCommand.h"

#include <string>
#include <vector>

class LumoCommandSet : public engine::Ref {
public:
    // An empty set, autoreleased.
    static LumoCommandSet* create();
    // Parses a set text; every command gets `node`. Pieces that fail to parse are appended to
    // `errors` when it is given. Returns a non-empty, autoreleased set, or nullptr.
    static LumoCommandSet* createFromLumoCommandText(const std::string& text,
                                                     std::vector<std::string>* errors,
                                                     engine::Node* node);

    // Appends and retains `command` (nothing for nullptr).
    void add(LumoCommand* command);

    const engine::RefVector<LumoCommand>& getCommands() const { return m_commands; }
    size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }
    LumoCommand* at(size_t index) const { return m_commands.at(index); }

protected:
    LumoCommandSet() = default;

private:
    engine::RefVector<LumoCommand> m_commands;
};
