/*
 * Splits a set text at ";", has LumoCommand parse each piece, and keeps the commands that come out
 * in text order.
 */
#include "framework/LumoCommandSet.h"

#include "engine/base/RefPtr.h"
#include "framework/StringUtil.h"

LumoCommandSet* LumoCommandSet::create() {
    auto* set = new LumoCommandSet();
    set->autorelease();
    return set;
}

LumoCommandSet* LumoCommandSet::createFromLumoCommandText(const std::string& text,
                                                          std::vector<std::string>* errors,
                                                          engine::Node* node) {
    const std::string trimmed = strutil::trim(text);
    if (!strutil::startsWith(trimmed, "@"))
        return nullptr;
    // Built unowned first: a set that ends up empty is discarded without touching the pool.
    auto set = engine::RefPtr<LumoCommandSet>::adopt(new LumoCommandSet());
    // Only the first "@" is cut off here; later pieces keep theirs for LumoCommand to strip.
    // "@tag(a); play(a, intro)" gives the pieces "tag(a)" and " play(a, intro)".
    for (const std::string& piece : strutil::split(trimmed.substr(1), ";")) {
        LumoCommand* command = LumoCommand::createFromCommandText(piece, node);
        if (command)
            set->add(command);
        else if (errors)
            errors->push_back(piece);
    }
    if (set->empty())
        return nullptr;
    // The local RefPtr drops its reference on return, so the pool needs one of its own to release
    // later; without it the caller would receive a destroyed set.
    set->retain();
    set->autorelease();
    return set.get();
}

void LumoCommandSet::add(LumoCommand* command) {
    if (command)
        m_commands.pushBack(command);
}
