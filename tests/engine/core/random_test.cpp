/*
 * Checks the random generator from the raw 32-bit output up to the integer and float ranges drawn
 * from it. Each test builds its own generators from fixed seeds, so its draws are the same in each
 * run and a failure can be repeated. The range tests look for two things: no value outside the
 * bounds, and both bounds really reached. The mapping from a step number to a float is static and
 * is tested without a generator.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

using engine::Random;

namespace {

// Takes the generator by reference, so it moves on by `count` outputs and a second call continues
// the sequence instead of repeating it.
std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.next_u32());
    return values;
}

}  // namespace

TEST(Random, MatchesThePcg32ReferenceSequence) {
    // Published PCG32 output for seed 42 on stream 54: any platform
    // difference or slip in the generator shows here.
    Random random(42);
    const std::vector<std::uint32_t> expected = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    EXPECT_EQ(Draw(random, 6), expected);
}

TEST(Random, SeedRestartsTheSequence) {
    Random a(7);
    Random b(8);
    const auto first = Draw(a, 16);
    // Without this check a generator that ignored its seed would pass the equalities below.
    EXPECT_NE(Draw(b, 16), first);
    // `a` is 16 outputs into its sequence by now, so equality shows that seed() rewinds the state.
    a.seed(7);
    EXPECT_EQ(Draw(a, 16), first);
    b.seed(7);
    EXPECT_EQ(Draw(b, 16), first);
}

TEST(Random, RangeIntReachesBothEndsAndStaysInside) {
    struct Case {
        int min, max;
    };
    // The widest case has 101 values, about 50 draws each in 5000, so a missing value means a
    // fault and not bad luck. The last case has a single value: -7 - -7 + 1 = 1.
    for (const Case c : {Case{3, 5}, Case{-2, 1}, Case{0, 100}, Case{-7, -7}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        Random random(1234);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = random.range_int(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min + 1);
    }
}

TEST(Random, RangeIntCoversTheWholeIntRange) {
    Random random(99);
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // The full range holds 2^32 values, a count that wraps to 0 in 32 bits and needs care in
        // the reduction.
        const int v = random.range_int(INT_MIN, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    Random near_edge(5);
    std::set<int> seen;
    // At the top of int, computing max + 1 as an int would overflow.
    for (int i = 0; i < 200; ++i) seen.insert(near_edge.range_int(INT_MAX - 1, INT_MAX));
    EXPECT_EQ(seen, (std::set<int>{INT_MAX - 1, INT_MAX}));
}

TEST(Random, RangeIntIsEvenOverAThirdOfTheRawRange) {
    // A bound near 2^32 / 3 * 2 makes a modulo reduction visibly biased
    // (the lower half of the range would come up twice as often).
    Random random(2024);
    const int max = static_cast<int>((std::uint32_t{1} << 31) / 3 * 2);  // ~1.43e9
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) low += random.range_int(0, max) < max / 2 ? 1 : 0;
    // With 30000 draws the standard error is about 0.003, so 0.02 leaves ample room for chance.
    EXPECT_NEAR(static_cast<double>(low) / draws, 0.5, 0.02);
}

TEST(Random, RangeFloatIsClosed) {
    // Between two neighbouring floats both ends are drawn.
    const float lo = 1.0f;
    const float hi = std::nextafter(1.0f, 2.0f);
    Random random(3);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(random.range_float(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
}

TEST(Random, RangeFloatStaysInsideEitherOrder) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0.1f, 0.3f}, Case{-10.0f, 0.0f}, Case{0.3f, 0.1f}, Case{2.5f, 2.5f}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        // The bounds are sorted for the check only; range_float still gets 0.3 to 0.1 in reverse.
        const float lo = std::fmin(c.min, c.max);
        const float hi = std::fmax(c.min, c.max);
        Random random(11);
        for (int i = 0; i < 2000; ++i) {
            const float v = random.range_float(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(Random, StepMappingHitsTheEndsExactly) {
    // 0.1 + (0.3 - 0.1) * 1 is not 0.3 in float; the last step still is.
    EXPECT_EQ(Random::at_step(0.1f, 0.3f, 0), 0.1f);
    EXPECT_EQ(Random::at_step(0.1f, 0.3f, Random::kFloatSteps), 0.3f);
    EXPECT_EQ(Random::at_step(-10.0f, 0.0f, Random::kFloatSteps / 2), -5.0f);
    EXPECT_EQ(Random::at_step(0.3f, 0.1f, Random::kFloatSteps), 0.1f);
    const float below_end = Random::at_step(0.1f, 0.3f, Random::kFloatSteps - 1);
    // Not a strict comparison, since the step before the last may round to the end itself.
    EXPECT_LE(below_end, 0.3f);
    EXPECT_GT(below_end, 0.29f);
}

TEST(Random, RangeFloatIsDeterministic) {
    Random a(77), b(77);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range_float(-3.0f, 4.0f), b.range_float(-3.0f, 4.0f));
}
