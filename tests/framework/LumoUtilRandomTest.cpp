// The WELL1024a generator behind LumoUtil::random_raw and its derived forms, the time-of-day
// random and milliseconds since 1970, with the engine's clock made virtual.
#include "framework/LumoUtil.h"

#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr double kTwoTo32 = 4294967296.0;

class RandomTest : public ::testing::Test {
protected:
    ~RandomTest() override { LumoUtil::resetRandomForTesting(); }

    static std::vector<double> draw(int count) {
        std::vector<double> values;
        for (int i = 0; i < count; ++i)
            values.push_back(LumoUtil::random_raw(kTwoTo32));
        return values;
    }
};

TEST_F(RandomTest, FirstOutputOfAHandMadeStateWithOnlyTheVWord) {
    // i = 0, S[3] = 0x100, all else 0:
    //   z1 = S[0] ^ v ^ (v >> 8) = 0x100 ^ 0x1 = 0x101, z0 = z2 = 0
    //   S[31] = z1 ^ (z1 << 7) = 0x101 ^ 0x8080 = 0x8181
    uint32_t state[32] = {};
    state[3] = 0x100;
    LumoUtil::setRandomStateForTesting(state, 0);
    // x = 2^32 turns u back into the raw output.
    EXPECT_EQ(LumoUtil::random_raw(kTwoTo32), 33153.0); // 0x8181
}

TEST_F(RandomTest, TwoOutputsOfAHandMadeStateUsingEveryTermAndTheIndexWrap) {
    // i = 0, S[31] = 1, S[24] = 0x80000001, S[10] = 1:
    //   z0 = 1, z1 = 0
    //   z2 = a ^ (a << 19) ^ b ^ (b << 14) = 0x80000001 ^ 0x00080000 ^ 1 ^ 0x4000 = 0x80084000
    //   S[0] = z1 ^ z2 = 0x80084000
    //   S[31] = z0 ^ (z0 << 11) ^ z2 ^ (z2 << 13) = 0x801 ^ 0x80084000 ^ 0x08000000 = 0x88084801
    // then i = 31 (S[30] and S[23], S[9], S[2] are 0):
    //   z1 = S[31] = 0x88084801, z0 = z2 = 0
    //   S[30] = z1 ^ (z1 << 7) = 0x88084801 ^ 0x04240080 = 0x8C2C4881
    uint32_t state[32] = {};
    state[31] = 1;
    state[24] = 0x80000001u;
    state[10] = 1;
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_EQ(LumoUtil::random_raw(kTwoTo32), 2282244097.0); // 0x88084801
    EXPECT_EQ(LumoUtil::random_raw(kTwoTo32), 2351712385.0); // 0x8C2C4881
    // Scaling: the same u times another x.
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_DOUBLE_EQ(LumoUtil::random_raw(2.0), 2.0 * 2282244097.0 / kTwoTo32);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
    engine::VirtualClock clock(1800000000.0);
    engine::ScopedClock installed(clock);
    LumoUtil::resetRandomForTesting();
    const std::vector<double> first = draw(100);
    LumoUtil::resetRandomForTesting();
    EXPECT_EQ(draw(100), first);

    clock.advance(1.0); // another second: another seed
    LumoUtil::resetRandomForTesting();
    EXPECT_NE(draw(100), first);

    // The sequence moves on: no value repeats within a short run of a good generator.
    std::vector<double> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(RandomTest, DerivedFormsStayInTheirRanges) {
    engine::VirtualClock clock;
    engine::ScopedClock installed(clock);
    LumoUtil::resetRandomForTesting();
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(LumoUtil::random_int(1), 0);
        const int digit = LumoUtil::random_int(10);
        ASSERT_GE(digit, 0);
        ASSERT_LT(digit, 10);
        ++seen[digit];
        const double raw = LumoUtil::random_raw(3.5);
        ASSERT_GE(raw, 0.0);
        ASSERT_LT(raw, 3.5);
        const float unit = LumoUtil::random(1.0f);
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        const float between = LumoUtil::random(-2.0f, 6.0f);
        ASSERT_GE(between, -2.0f);
        ASSERT_LE(between, 6.0f);
        const int negative = LumoUtil::random_int(-4); // truncation toward zero: -3 ... 0
        ASSERT_GE(negative, -3);
        ASSERT_LE(negative, 0);
    }
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_GT(seen[digit], 300) << "digit " << digit << " is far too rare";
    EXPECT_EQ(LumoUtil::random_int(0), 0);
}

TEST_F(RandomTest, HandMadeStateThroughTheRightShiftAndTruncation) {
    // i = 0, S[3] = 0xFFFFFFFF, all else 0:
    //   z1 = v ^ (v >> 8) = 0xFFFFFFFF ^ 0x00FFFFFF = 0xFF000000, z0 = z2 = 0
    //   S[31] = z1 ^ (z1 << 7) = 0xFF000000 ^ 0x80000000 = 0x7F000000, u = 127 / 256
    uint32_t state[32] = {};
    state[3] = 0xFFFFFFFFu;
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_EQ(LumoUtil::random_raw(kTwoTo32), 2130706432.0); // 0x7F000000
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_EQ(LumoUtil::random_int(256), 127); // exactly 127
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_EQ(LumoUtil::random_int(255), 126); // 126.50 truncated
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_EQ(LumoUtil::random_int(-256), -127);
    LumoUtil::setRandomStateForTesting(state, 0);
    EXPECT_FLOAT_EQ(LumoUtil::random(10.0f, 12.0f), 10.0f + 2.0f * 127.0f / 256.0f);
    // The index is taken modulo 32: index 32 is index 0.
    LumoUtil::setRandomStateForTesting(state, 32);
    EXPECT_EQ(LumoUtil::random_raw(kTwoTo32), 2130706432.0);
}

TEST(TimeTest, RandomIntFromTimeAndMillisecondsReadTheEngineClock) {
    engine::VirtualClock clock(1800000000.0);
    engine::ScopedClock installed(clock);
    clock.advance(0.123456); // 1800000000 s and 123456 µs
    const engine::TimeOfDay now = clock.timeOfDay();
    ASSERT_EQ(now.seconds, 1800000000);
    const int64_t raw = now.seconds * 1000000 + now.microseconds;

    EXPECT_EQ(LumoUtil::random_int_from_time(0), raw);
    EXPECT_EQ(LumoUtil::random_int_from_time(1000), raw % 1000);
    EXPECT_EQ(LumoUtil::random_int_from_time(7), raw % 7);
    EXPECT_EQ(LumoUtil::getMillisecondNow(), now.seconds * 1000 + now.microseconds / 1000);
    EXPECT_EQ(LumoUtil::getMillisecondNow() / 1000, 1800000000);
}

} // namespace
