// LumoCommand: one parsed command of the command language that layout authors and scene code
// attach to nodes, such as "@onClick(ok)" or "@changeTool(0);". A command is a name (without
// its leading "@"), a list of trimmed text arguments and the node it belongs to.
//
// Grammar of one command text: spaces, an optional "@", the name, spaces, "(", arguments
// separated by ",", ")", then anything (ignored). Arguments are trimmed and empty ones vanish,
// so an argument may hold spaces and "(" but never ",", ";" or ")". What a command does when
// it runs is the scene's business; nothing here runs, logs or throws.
//
// Ownership: a reference-counted engine object. createFromCommandText hands its result to the
// current autorelease pool, so a caller that keeps a command beyond the frame retains it
// (storing it as a named user object of a node does). The node is NOT retained: a command
// does not keep its node alive, and whoever runs a command after its node may have gone must
// keep the node alive itself.
//
// Render thread only, like every engine object.
#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

class LumoCommand : public engine::Ref {
public:
    // An empty command (no name, no arguments, no node), autoreleased; fill it with init().
    static LumoCommand* create();
    // Parses one command text (see the grammar above); nullptr when the text has no "(" with a
    // later ")". The result is autoreleased.
    static LumoCommand* createFromCommandText(const std::string& text, engine::Node* node);

    // Stores the name without its first character when that is "@" (one "@" only), replaces
    // the arguments with `arguments` (none when it is nullptr) and stores the node.
    void init(const std::string& name, const std::vector<std::string>* arguments,
              engine::Node* node);
    void init(const std::string& name, engine::Node* node) { init(name, nullptr, node); }
    void setNode(engine::Node* node) { m_node = node; }

    const std::string& getName() const { return m_name; }
    const std::vector<std::string>& getArguments() const { return m_arguments; }
    size_t getArgumentCount() const { return m_arguments.size(); }
    // The argument at `index`, or the empty text when there is none.
    const std::string& getArgument(size_t index) const;
    engine::Node* getNode() const { return m_node; }

protected:
    LumoCommand() = default;

private:
    std::string m_name;
    std::vector<std::string> m_arguments;
    engine::Node* m_node = nullptr; // not retained
};

// Finds the first `open` character of `text` and the first `close` character after it, and
// gives the characters strictly between them in `inner`, everything before `open` in
// `before` and everything after `close` in `after` (each only when asked for). False, with
// the outputs unchanged, for an empty text, no `open`, `open` as the last character, or no
// later `close`. There is no nesting: the first `close` ends the inner text.
bool extractWrap(std::string& inner, const std::string& text, char open, char close,
                 std::string* before = nullptr, std::string* after = nullptr);
