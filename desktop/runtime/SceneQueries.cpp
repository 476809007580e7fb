/*
 * Answers a script's questions about what is on screen: the class of the current scene, and which
 * node a text selector means. findNode splits the selector, first calling itself for a referenced
 * node, then walks visibleScene() from the top of the drawing down. It takes the first node that
 * matches and of which visibleRect leaves some area. No result is cached, so a query sees the
 * scene graph as it stands at that moment.
 */
#include "desktop/runtime/SceneQueries.h"

#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace desktop {

namespace {

// typeid on a reference gives the object's dynamic type, so a scene held as a Node still reports
// its own class. The demangled text is allocated with malloc, hence std::free as the deleter; if
// demangling fails the raw name is used. "game::MenuScene" becomes "MenuScene".
std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Splits "NAME#K" into NAME and K; a NAME without a number after its last '#' is kept whole.
bool splitName(const std::string& text, std::string& name, int& tag) {
    // The last '#' counts, so "a#b#3" gives the name "a#b" and tag 3. On false the outputs are
    // untouched, and findNode relies on that to keep the whole text as the name.
    const size_t hash = text.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 >= text.size())
        return false;
    const std::string digits = text.substr(hash + 1);
    size_t start = digits[0] == '-' ? 1 : 0;
    // A lone "-" is not a number. The limit of nine characters, sign included, keeps the value
    // within int for atoi.
    if (start >= digits.size() ||
        !std::all_of(digits.begin() + static_cast<long>(start), digits.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        digits.size() > 9)
        return false;
    name = text.substr(0, hash);
    tag = std::atoi(digits.c_str());
    return true;
}

// Splits "NAME#=REF" or "NAME#!REF" at its first such '#' into NAME and REF; `differ` tells
// the '!' form.
bool splitReference(const std::string& text, std::string& name, std::string& reference,
                    bool& differ) {
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        // A '#' that starts the text, or has nothing after its '=' or '!', does not split.
        // "a#b#=c" passes over the first '#' and gives "a#b" and "c".
        if (at == 0 || at + 2 >= text.size() || (text[at + 1] != '=' && text[at + 1] != '!'))
            continue;
        name = text.substr(0, at);
        reference = text.substr(at + 2);
        differ = text[at + 1] == '!';
        return true;
    }
    return false;
}

// The empty-name test matters: selectorNameOf answers "" for nodes that are not menu items, so an
// empty name would otherwise match them all.
bool matches(const engine::Node& node, const std::string& name) {
    return node.hasTagStr(name) || (!name.empty() && selectorNameOf(&node) == name);
}

// Children in drawing order (stable by z-order, as sortAllChildren orders them).
std::vector<engine::Node*> drawingOrder(const engine::Node& node) {
    std::vector<engine::Node*> children;
    for (const auto& child : node.getChildren())
        children.push_back(child.get());
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
        return a->getZOrder() < b->getZOrder();
    });
    return children;
}

// Visits visible nodes from the top of the drawing down; stops when `visit` returns true.
template <typename Visit>
bool fromTheTop(engine::Node* node, Visit& visit) {
    if (!node || !node->isVisible())
        return false;
    // Children with z-order 0 or more are drawn over their parent and negative ones under it, so
    // the parent is visited between the two groups. With children at -1, 0 and 2 the order is 2,
    // 0, the node, -1. An invisible node hides its whole subtree.
    const std::vector<engine::Node*> children = drawingOrder(*node);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getZOrder() >= 0 && fromTheTop(*it, visit))
            return true;
    if (visit(node))
        return true;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->getZOrder() < 0 && fromTheTop(*it, visit))
            return true;
    return false;
}

engine::Rect worldRect(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    // All four corners are needed because the node or an ancestor may be rotated; the result is
    // the upright box around them. A 10 x 10 square turned by 45 degrees gives about 14.1 x 14.1.
    const engine::Vec2 corners[4] = {node.convertToWorldSpace({0, 0}),
                                     node.convertToWorldSpace({size.width, 0}),
                                     node.convertToWorldSpace({0, size.height}),
                                     node.convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool intersect(engine::Rect& rect, const engine::Rect& with) {
    const float minX = std::max(rect.getMinX(), with.getMinX());
    const float minY = std::max(rect.getMinY(), with.getMinY());
    const float maxX = std::min(rect.getMaxX(), with.getMaxX());
    const float maxY = std::min(rect.getMaxY(), with.getMaxY());
    // Rectangles that only touch do not overlap, so an empty rectangle never passes. `rect`
    // changes only on success.
    if (maxX <= minX || maxY <= minY)
        return false;
    rect = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

} // namespace

// Answers null when no scene runs: dynamic_cast of null gives null, which ends the loop. It is a
// loop because the incoming scene may itself be a transition.
engine::Scene* visibleScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // A transition shows two scenes; the script means the one it is moving to.
    while (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        scene = transition->getInScene();
    return scene;
}

std::string runningSceneClass() {
    engine::Scene* scene = visibleScene();
    return scene ? className(*scene) : std::string();
}

void recordSelectorName(engine::Node* item, const std::string& selector) {
    if (auto* menuItem = dynamic_cast<engine::MenuItem*>(item))
        menuItem->setSelectorName(selector);
}

std::string selectorNameOf(const engine::Node* item) {
    const auto* menuItem = dynamic_cast<const engine::MenuItem*>(item);
    return menuItem ? menuItem->getSelectorName() : std::string();
}

// The recursion ends because the reference is always shorter than the text it was cut from.
// "A#=B#!C" first finds "B#!C", then looks for an A with that node's tag.
engine::Node* findNode(const std::string& text) {
    std::string name = text;
    std::string reference;
    int tag = engine::Node::invalidTag;
    bool differ = false;
    bool byTag;
    if (splitReference(text, name, reference, differ)) {
        // The integer tag to match is the one the referenced node carries on screen.
        const engine::Node* referenced = findNode(reference);
        if (!referenced)
            return nullptr;
        tag = referenced->getTag();
        byTag = true;
    } else {
        byTag = splitName(text, name, tag);
    }
    engine::Node* found = nullptr;
    auto visit = [&](engine::Node* node) {
        engine::Rect rect;
        // With `differ` false this rejects nodes whose tag is not `tag`; with it true, those whose
        // tag is. visibleRect comes last since it climbs all ancestors. A match that is off screen
        // does not end the search, so one lower in the drawing can still be found.
        if (!matches(*node, name) || (byTag && (node->getTag() == tag) == differ) ||
            !visibleRect(node, rect))
            return false;
        found = node;
        return true;
    };
    fromTheTop(visibleScene(), visit);
    return found;
}

bool visibleRect(const engine::Node* node, engine::Rect& out) {
    if (!node)
        return false;
    engine::Rect rect = worldRect(*node);
    for (const engine::Node* up = node->getParent(); up; up = up->getParent()) {
        if (!up->isVisible())
            return false;
        // Each cut narrows the rectangle left by the one before, so nested clipping areas add up.
        if (up->hasClippingArea() && !intersect(rect, worldRect(*up)))
            return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    if (!intersect(rect, {origin, size}))
        return false;
    out = rect;
    return true;
}

} // namespace desktop
