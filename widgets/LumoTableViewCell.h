// LumoTableViewCell: a node that a table view shows for one index of its data source.
//
// The cell carries the index it is displayed for; reset() clears it when the table takes the
// cell out of sight (it then waits in the table's free list for dequeueCell()). Data sources
// subclass it or add children to it. Render thread only.
#pragma once

#include "engine/scene/Node.h"

#include <climits>

class LumoTableViewCell : public engine::NodeRGBA {
public:
    // The index of a cell that is not displayed.
    static constexpr unsigned kInvalidIndex = UINT_MAX;

    static LumoTableViewCell* create();

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    // Clears the index.
    virtual void reset() { m_idx = kInvalidIndex; }

protected:
    LumoTableViewCell() = default;

private:
    unsigned m_idx = kInvalidIndex;
};
