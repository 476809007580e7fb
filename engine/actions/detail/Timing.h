// Internal to engine/actions: how the scheduler and the actions compare times.
//
// Frame deltas arrive as floats (1/60 s in virtual time) and are summed in double precision.
// A sum of float deltas can land a hair below the exact multiple (18 frames of 1/60 s next
// to a 0.3 s duration, a 0.5 s timer after 30 frames), so every "has this time been reached"
// test allows timeEpsilon of slack: far below one frame, far above the rounding of a sum.
#pragma once

namespace engine::detail {

constexpr double timeEpsilon = 1e-5;

// True when `elapsed` has reached `mark` (within timeEpsilon).
constexpr bool reached(double elapsed, double mark) {
    return elapsed + timeEpsilon >= mark;
}

} // namespace engine::detail
