// One benchmark figure as scripts/bench prints it: a line "FIGURE <name> <value>", flushed at
// once so that a benchmark that stops later still leaves its earlier figures.
#pragma once

#include <cstdio>

namespace bench {

inline void figure(const char* name, double value) {
    std::printf("FIGURE %s %.3f\n", name, value);
    std::fflush(stdout);
}

} // namespace bench
