// Timing the director's frames for the scene benchmarks: one frame's wall time (the GL work
// finished), the longest of a run of frames, and the median the figures are made of (single
// frames on a shared machine vary too much to compare one against one).
#pragma once

#include "engine/renderer/GL.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// One frame: `beforeFrame`, the director's frame, `afterScene` (what a host draws under the
// scene), glFinish; its milliseconds.
inline double frameMilliseconds(const std::function<void()>& beforeFrame = {},
                                const std::function<void()>& afterScene = {}) {
    const auto start = std::chrono::steady_clock::now();
    if (beforeFrame)
        beforeFrame();
    engine::Director::getInstance()->mainLoop();
    if (afterScene)
        afterScene();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The longest of `frames` plain frames, in milliseconds.
inline double longestFrameOf(int frames) {
    double longest = 0;
    for (int i = 0; i < frames; ++i)
        longest = std::max(longest, frameMilliseconds());
    return longest;
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
