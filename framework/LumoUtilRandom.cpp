// LumoUtil: the WELL1024a random generator, time-of-day randoms and milliseconds since 1970.
#include "framework/LumoUtil.h"

#include "engine/platform/Clock.h"

#include <cstdlib>

namespace {

constexpr unsigned kStateWords = 32;

// The generator's process-wide state; random_raw is its only user.
struct Well1024aState {
    uint32_t words[kStateWords] = {};
    unsigned index = 0;
    bool seeded = false;
};

Well1024aState g_randomState;

// Fills the state from the C library's rand(), seeded with the clock's seconds: each word is
// the second rand() XOR the first shifted left by 16.
void seedFromClock(Well1024aState& state) {
    std::srand(static_cast<unsigned>(engine::Clock::current().timeOfDay().seconds));
    for (uint32_t& word : state.words) {
        const uint32_t r1 = static_cast<uint32_t>(std::rand());
        const uint32_t r2 = static_cast<uint32_t>(std::rand());
        word = r2 ^ (r1 << 16);
    }
    state.index = 0;
    state.seeded = true;
}

// One step of WELL1024a; all arithmetic on unsigned 32-bit words, indexes modulo 32.
uint32_t nextWell1024a(Well1024aState& state) {
    uint32_t* s = state.words;
    const unsigned i = state.index;
    auto at = [i](unsigned offset) { return (i + offset) & (kStateWords - 1); };

    const uint32_t z0 = s[at(31)];
    const uint32_t v = s[at(3)];
    const uint32_t z1 = s[i] ^ v ^ (v >> 8);
    const uint32_t a = s[at(24)];
    const uint32_t b = s[at(10)];
    const uint32_t z2 = a ^ (a << 19) ^ b ^ (b << 14);
    s[i] = z1 ^ z2;
    s[at(31)] = z0 ^ (z0 << 11) ^ z1 ^ (z1 << 7) ^ z2 ^ (z2 << 13);
    state.index = at(31);
    return s[state.index];
}

} // namespace

double LumoUtil::random_raw(double x) {
    if (!g_randomState.seeded)
        seedFromClock(g_randomState);
    const double u = static_cast<double>(nextWell1024a(g_randomState)) / 4294967296.0;
    return x * u;
}

float LumoUtil::random(float x) {
    return static_cast<float>(random_raw(x));
}

float LumoUtil::random(float a, float b) {
    return a + static_cast<float>(random_raw(static_cast<double>(b) - a));
}

int LumoUtil::random_int(int n) {
    return static_cast<int>(random_raw(n)); // truncation toward zero
}

int64_t LumoUtil::random_int_from_time(int n) {
    const engine::TimeOfDay now = engine::Clock::current().timeOfDay();
    const int64_t raw = now.seconds * 1000000 + now.microseconds;
    return n == 0 ? raw : raw % n;
}

void LumoUtil::setRandomStateForTesting(const uint32_t state[32], unsigned index) {
    for (unsigned i = 0; i < kStateWords; ++i)
        g_randomState.words[i] = state[i];
    g_randomState.index = index & (kStateWords - 1);
    g_randomState.seeded = true;
}

void LumoUtil::resetRandomForTesting() {
    g_randomState = Well1024aState();
}

int64_t LumoUtil::getMillisecondNow() {
    const engine::TimeOfDay now = engine::Clock::current().timeOfDay();
    return now.seconds * 1000 + now.microseconds / 1000;
}
