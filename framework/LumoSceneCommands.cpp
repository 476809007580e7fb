// LumoScene: running commands, the event registrations and the built-in commands.
#include "framework/LumoScene.h"

#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoCommandAction.h"
#include "framework/LumoStringObject.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"

#include <algorithm>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::RefVector;
using engine::TimelineManager;

namespace {

const char* const kPlayWithoutArguments =
    "error: play has no params. ex) play(tag,[timeline name]) ";

} // namespace

void LumoScene::runLumoCommandSet(LumoCommandSet* set) {
    if (!set) {
        showLog("!!! runLumoCommandSet : pCmdSet is null!!");
        return;
    }
    // Commands do not retain their nodes. Every node of the set, and the scene (a command may
    // take a popup off the stage), stays alive until the end of the frame: a command that
    // removes a node neither frees the node of a later command nor pulls the node from under
    // whoever ran the set (a timeline that reached a callback keyframe, a touch handler).
    retain();
    autorelease();
    // The loop works on a copy that retains the commands, so a command that changes the set does
    // not disturb it.
    const std::vector<RefPtr<LumoCommand>> commands = set->getCommands().snapshot();
    std::vector<Node*> held;
    for (const RefPtr<LumoCommand>& command : commands) {
        Node* node = command->getNode();
        // Several commands often share a node; each distinct node is held once.
        if (node && std::find(held.begin(), held.end(), node) == held.end()) {
            held.push_back(node);
            node->retain();
            node->autorelease();
        }
    }
    // Starts only after every node is held: an early removeself could otherwise free the node of a
    // command still to come.
    for (const RefPtr<LumoCommand>& command : commands)
        runLumoCommand(command);
}

void LumoScene::runLumoCommand(LumoCommand* command) {
    if (!command)
        return;
    using Handler = void (LumoScene::*)(LumoCommand*);
    struct BuiltIn {
        const char* name;
        Handler handler;
    };
    // The entries are pointers to virtual methods, so a subclass's override of a built-in is the
    // one called.
    static const BuiltIn kBuiltIns[] = {
        {"onClick", &LumoScene::_lumocmd_onclick},
        {"onFling", &LumoScene::_lumocmd_onfling},
        {"onTouchDown", &LumoScene::_lumocmd_ontouchdown},
        {"tag", &LumoScene::_lumocmd_tag},
        {"motion", &LumoScene::_lumocmd_motion},
        {"play", &LumoScene::_lumocmd_play},
        {"removeself", &LumoScene::_lumocmd_removeself},
    };
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (strutil::equalsIgnoreCase(command->getName(), builtIn.name)) {
            (this->*builtIn.handler)(command);
            return;
        }
    }
    showLog("Unknown command : " + command->getName());
}

// --- registrations -----------------------------------------------------------------------

void LumoScene::storeEventCommand(LumoCommand* command, const char* name) {
    if (!command || !command->getNode())
        return;
    Node* node = command->getNode();
    // Hit-testing finds only nodes with the touchable tag, so a command stored without it would
    // not be triggered by a finger.
    registerTouchableNode(node);
    // The node owns the command, while the command does not retain the node, so no reference cycle
    // arises.
    node->setUserObject(name, command);
}

void LumoScene::_lumocmd_onclick(LumoCommand* command) {
    storeEventCommand(command, kOnClick);
}

void LumoScene::_lumocmd_onfling(LumoCommand* command) {
    storeEventCommand(command, kOnFling);
}

void LumoScene::_lumocmd_ontouchdown(LumoCommand* command) {
    storeEventCommand(command, kOnTouchDown);
}

void LumoScene::registerClickEvent(Node* node, const std::string& text) {
    // Builds the same text a layout file would hold: "ok" becomes "@onClick(ok)". If parsing gives
    // no command, storeEventCommand ignores the null and nothing is registered.
    _lumocmd_onclick(LumoCommand::createFromCommandText("@onClick(" + text + ")", node));
}

void LumoScene::registerTouchDownEvent(Node* node, const std::string& text) {
    _lumocmd_ontouchdown(LumoCommand::createFromCommandText("@onTouchDown(" + text + ")", node));
}

void LumoScene::registerFlingEvent(Node* node, const std::string& text) {
    _lumocmd_onfling(LumoCommand::createFromCommandText("@onFling(" + text + ")", node));
}

// --- call-backs --------------------------------------------------------------------------

void LumoScene::onCallBackRunLumoCommand(engine::Ref* object) {
    // An object of another type casts to null, which runLumoCommandSet reports instead of running.
    runLumoCommandSet(dynamic_cast<LumoCommandSet*>(object));
}

void LumoScene::onMenuItemSector2LumoCommandAction(engine::Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node)
        return;
    auto* text = dynamic_cast<LumoStringObject*>(node->getUserObject(kSelector2LumoCmd));
    if (!text)
        return;
    LumoCommandAction* action = LumoCommandAction::create(this, text->getString(), node);
    if (!action)
        return;
    // The commands run at the next step of the action manager; the item may be removed
    // before then, so the action keeps the commands' nodes until it has run.
    action->holdNodes();
    // The scene runs the action, not the menu item, so the action does not depend on the item
    // staying in the tree.
    runAction(action);
}

// --- node commands -----------------------------------------------------------------------

void LumoScene::collectTagged(LumoCommand* command, const std::string& tag,
                              RefVector<Node>& found) const {
    // The search starts at the command's own node, so the same tag elsewhere in the scene is not
    // matched.
    LumoUtil::findAllChildsByTag(command->getNode(), tag, found);
}

void LumoScene::_lumocmd_tag(LumoCommand* command) {
    if (!command)
        return;
    Node* node = command->getNode();
    // The scene itself is refused, so this command cannot put tags on it.
    if (!node || node == this)
        return;
    for (const std::string& tag : command->getArguments())
        node->addTagStr(tag);
}

void LumoScene::_lumocmd_play(LumoCommand* command) {
    if (!command)
        return;
    if (command->getArgumentCount() == 0) {
        showLog(kPlayWithoutArguments);
        return;
    }
    RefVector<Node> found;
    collectTagged(command, command->getArgument(0), found);
    // Optional: play(panel) leaves this empty and starts the first timeline of each match, while
    // play(panel,intro) starts "intro" on the matches that have it and passes over the rest
    // silently.
    const std::string& timeline = command->getArgument(1);
    // The copy retains the matches, so the loop holds even if a started timeline changes the tree.
    for (const RefPtr<Node>& node : found.snapshot()) {
        TimelineManager* manager = TimelineManager::of(node);
        if (!manager)
            continue;
        if (timeline.empty()) {
            if (manager->getTimelineCount() > 0)
                manager->runTimeline(0, 0);
        } else if (manager->hasTimeline(timeline)) {
            manager->runTimeline(timeline, 0);
        }
    }
}

void LumoScene::_lumocmd_motion(LumoCommand* command) {
    // Unlike play, too few arguments are dropped without a message.
    if (!command || command->getArgumentCount() < 2)
        return;
    const std::string& target = command->getArgument(0);
    // Splits at the first '#': "walk#fast" gives file "walk" and timeline "fast". Without a '#',
    // substr(0, npos) takes the whole text as the file and the timeline stays empty.
    const size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const std::string timeline =
        hash == std::string::npos ? std::string() : target.substr(hash + 1);

    RefVector<Node> found;
    collectTagged(command, command->getArgument(1), found);
    for (const RefPtr<Node>& node : found.snapshot()) {
        // Loaded afresh for each match, so every node is given its own timeline manager: three
        // matches mean three loads, and a missing file is logged three times. Loading goes through
        // the virtual loadLayoutFile with this scene as owner, so command names inside the motion
        // file run too.
        RefPtr<Node> root = loadLayoutFile(file);
        if (!root) {
            showLog(target + " : not exist");
            continue;
        }
        root->cleanup();
        // The root is never added to the scene; only its timeline manager is wanted, so its
        // children are dropped before retargeting.
        root->removeAllChildrenWithCleanup(true);
        TimelineManager* manager = TimelineManager::of(root);
        // A root without a manager counts as -2 and is logged as a failed mapping. An answer of -1
        // is logged only when a timeline was named.
        const int answer = manager ? manager->retarget(node, timeline) : -2;
        if (answer == -1 && !timeline.empty())
            showLog(file + " has no \"" + timeline + "\" timeline");
        else if (answer < -1)
            showLog(file + " motion map failed");
    }
}

void LumoScene::_lumocmd_removeself(LumoCommand* command) {
    if (!command)
        return;
    Node* node = command->getNode();
    if (!node)
        return;
    // Removal may drop the last reference to the node, or to the parent that holds it.
    RefPtr<Node> keepAlive(node);
    Node* parent = node->getParent();
    // A node directly under a file node is the root of an embedded file; removing the file node
    // avoids leaving an empty shell. A null parent fails the cast and takes the other branch.
    if (dynamic_cast<engine::LayoutFileNode*>(parent))
        parent->removeFromParentAndCleanup(true);
    else
        node->removeFromParentAndCleanup(true);
}
