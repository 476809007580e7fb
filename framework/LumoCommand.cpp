/*
 * Turns one command text into a name, an argument list and a node. createFromCommandText cuts the
 * text at its brackets with extractWrap, splits and trims the inside, and passes the parts to
 * init, which handles the leading "@".
 */
#include "framework/LumoCommand.h"

#include "framework/StringUtil.h"

namespace {

// getArgument returns a reference, so an index past the end needs a string that outlives the call.
const std::string kEmpty;

} // namespace

bool extractWrap(std::string& inner, const std::string& text, char open, char close,
                 std::string* before, std::string* after) {
    if (text.empty())
        return false;
    const size_t openAt = text.find(open);
    if (openAt == std::string::npos || openAt + 1 == text.size())
        return false;
    const size_t closeAt = text.find(close, openAt + 1);
    if (closeAt == std::string::npos)
        return false;
    // For "play(a, b);" openAt is 4 and closeAt is 9, so inner gets the 4 characters "a, b",
    // before gets "play" and after gets ";". As inner is written while text is still needed, the
    // two must be different strings.
    inner = text.substr(openAt + 1, closeAt - openAt - 1);
    if (before)
        *before = text.substr(0, openAt);
    if (after)
        *after = text.substr(closeAt + 1);
    return true;
}

LumoCommand* LumoCommand::create() {
    auto* command = new LumoCommand();
    command->autorelease();
    return command;
}

LumoCommand* LumoCommand::createFromCommandText(const std::string& text, engine::Node* node) {
    std::string inner;
    std::string before;
    if (!extractWrap(inner, text, '(', ')', &before))
        return nullptr;
    std::vector<std::string> arguments = strutil::split(inner, ",");
    for (std::string& argument : arguments)
        argument = strutil::trim(argument);
    LumoCommand* command = create();
    // The name is trimmed first because init looks for "@" at the first character only; " @play"
    // would otherwise keep both its space and its "@".
    command->init(strutil::trim(before), &arguments, node);
    return command;
}

void LumoCommand::init(const std::string& name, const std::vector<std::string>* arguments,
                       engine::Node* node) {
    m_name = strutil::startsWith(name, "@") ? name.substr(1) : name;
    if (arguments)
        m_arguments = *arguments;
    else
        m_arguments.clear();
    m_node = node;
}

const std::string& LumoCommand::getArgument(size_t index) const {
    return index < m_arguments.size() ? m_arguments[index] : kEmpty;
}
