// Pre-order walk over a node subtree, shared by the node searches of LumoUtil.
//
// Children are visited in child-list order, and a null entry ends a child list. `depth` counts
// levels below the start node (0: the start node alone); the start node is offered to the
// visitor only when `includeSelf` is true. The visitor returns true to stop the walk. An
// explicit stack keeps pathologically deep trees off the call stack. The visitor must not
// change the tree it walks.
#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace lumo_detail {

template <typename Visitor>
void walkPreOrder(engine::Node* start, int depth, bool includeSelf, Visitor&& visitor) {
    if (!start)
        return;
    struct Entry {
        engine::Node* node;
        int level;
    };
    std::vector<Entry> pending{{start, 0}};
    while (!pending.empty()) {
        const Entry entry = pending.back();
        pending.pop_back();
        if ((entry.level > 0 || includeSelf) && visitor(entry.node))
            return;
        if (entry.level >= depth)
            continue;
        const auto& children = entry.node->getChildren();
        size_t count = 0;
        while (count < children.size() && children.at(count))
            ++count;
        for (size_t i = count; i-- > 0;) // pushed in reverse: the first child is visited first
            pending.push_back({children.at(i), entry.level + 1});
    }
}

} // namespace lumo_detail
