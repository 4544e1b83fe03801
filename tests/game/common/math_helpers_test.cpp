#include "game/common/math_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using engine::Vector3;

TEST(MoveTowards, LandsExactlyOnTheTargetOrStepsByD) {
    struct Case {
        float x, t, d, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.25f, 0.25f},    // step up
        {1.0f, 0.0f, 0.25f, 0.75f},    // step down
        {-3.0f, -5.0f, 0.5f, -3.5f},   // negative values
        {0.9f, 1.0f, 0.25f, 1.0f},     // would overshoot: lands on the target
        {0.1f, 0.3f, 0.2f, 0.3f},      // 0.1 + 0.2 != 0.3 in float, still exact
        {0.3f, 0.1f, 0.2f, 0.3f - 0.2f},  // 0.3 - 0.1 is above 0.2 in float: one full step
        {0.3f, 0.1f, 0.25f, 0.1f},
        {100.0f, 0.3f, 200.0f, 0.3f},  // x + (t - x) would give 0.300003
        {2.0f, -2.0f, 4.0f, -2.0f},    // |t - x| == d
        {5.0f, 5.0f, 0.0f, 5.0f},      // already there, d = 0
        {4.0f, 5.0f, 0.0f, 4.0f},      // d = 0 does not move
        {0.0f, 1.0f, -0.5f, -0.5f},    // negative d moves away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " -> " << c.t << " by " << c.d);
        EXPECT_EQ(MoveTowards(c.x, c.t, c.d), c.expected);
    }
}

TEST(MoveTowards, RepeatedStepsReachTheLimit) {
    // A timer stepped by frame times must end equal to its limit.
    float timer = 0.0f;
    for (int i = 0; i < 100 && timer != 1.0f; ++i) timer = MoveTowards(timer, 1.0f, 0.1f);
    EXPECT_EQ(timer, 1.0f);
}

TEST(MoveTowards, VectorMovesAlongTheLineAndLandsExactly) {
    const Vector3 from(0.0f, 0.0f, 0.0f);
    const Vector3 to(3.0f, 4.0f, 0.0f);  // distance 5
    const Vector3 step = MoveTowards(from, to, 1.0f);
    EXPECT_FLOAT_EQ(step.x, 0.6f);
    EXPECT_FLOAT_EQ(step.y, 0.8f);
    EXPECT_EQ(step.z, 0.0f);
    EXPECT_EQ(MoveTowards(from, to, 5.0f), to);
    EXPECT_EQ(MoveTowards(from, to, 7.0f), to);
    const Vector3 odd(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(MoveTowards(Vector3(0.3f, 0.1f, -0.2f), odd, 1.0f), odd);
    EXPECT_EQ(MoveTowards(Vector3(100.0f), odd, 1000.0f), odd);  // x + (t - x) is not t here
    // Zero distance with a negative step: no division by zero.
    EXPECT_EQ(MoveTowards(to, to, -1.0f), to);
}

TEST(Lerp, BlendsWithTheFactorClamped) {
    struct Case {
        float a, b, s, expected;
    };
    const Case cases[] = {
        {2.0f, 6.0f, 0.25f, 3.0f}, {2.0f, 6.0f, 0.0f, 2.0f}, {2.0f, 6.0f, 1.0f, 6.0f},
        {2.0f, 6.0f, -1.0f, 2.0f}, {2.0f, 6.0f, 3.0f, 6.0f}, {6.0f, 2.0f, 0.5f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Lerp(" << c.a << ", " << c.b << ", " << c.s << ")");
        EXPECT_EQ(Lerp(c.a, c.b, c.s), c.expected);
    }
    const Vector3 a(0.0f, 10.0f, -4.0f);
    const Vector3 b(2.0f, 20.0f, 4.0f);
    EXPECT_EQ(Lerp(a, b, 0.5f), Vector3(1.0f, 15.0f, 0.0f));
    EXPECT_EQ(Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Lerp(a, b, -2.0f), a);
}

TEST(Angle, UnsignedDegreesBetweenVectors) {
    struct Case {
        Vector3 u, v;
        float expected, tolerance;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90.0f, 1e-4f},
        {{0, 1, 0}, {1, 0, 0}, 90.0f, 1e-4f},  // unsigned
        {{1, 0, 0}, {1, 1, 0}, 45.0f, 1e-4f},
        {{1, 0, 0}, {-1, -1, 0}, 135.0f, 1e-4f},
        {{2, 0, 0}, {7, 0, 0}, 0.0f, 1e-4f},  // parallel
        {{0.1f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}, 0.0f, 1e-4f},  // parallel after rounding
        {{1, 2, 3}, {-2, -4, -6}, 180.0f, 1e-4f},  // opposite
        {{-1, 0, 0}, {1, 0, 0}, 180.0f, 1e-4f},
        // Nearly parallel and nearly opposite: atan(0.001) = 0.0572958 degrees.
        {{1, 0, 0}, {1, 1e-3f, 0}, 0.0572958f, 1e-5f},
        {{1, 0, 0}, {-1, 1e-3f, 0}, 180.0f - 0.0572958f, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected " << c.expected);
        const float angle = Angle(c.u, c.v);
        ASSERT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.expected, c.tolerance);
    }
}

TEST(Angle, ZeroLengthGivesZero) {
    const Vector3 zero(0.0f);
    EXPECT_EQ(Angle(zero, Vector3(1, 0, 0)), 0.0f);
    EXPECT_EQ(Angle(Vector3(0, 0, -3), zero), 0.0f);
    EXPECT_EQ(Angle(zero, zero), 0.0f);
    // Tiny but non-zero vectors still give a real angle, not NaN.
    const float tiny = 1e-20f;
    EXPECT_NEAR(Angle(Vector3(tiny, 0, 0), Vector3(0, tiny, 0)), 90.0f, 1e-3f);
}

TEST(RoundToInt, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float value;
        int expected;
    };
    const Case cases[] = {
        {0.0f, 0},   {0.4f, 0},    {0.5f, 0},    {0.6f, 1},    {1.5f, 2},    {2.5f, 2},
        {3.5f, 4},   {2.4999998f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {-2.6f, -3},
        {-0.49999997f, 0}, {8388609.0f, 8388609}, {1e10f, INT_MAX}, {-1e10f, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "RoundToInt(" << c.value << ")");
        EXPECT_EQ(RoundToInt(c.value), c.expected);
    }
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(SecondsToStoredMs, RoundsSingleScaledSecondsHalfToEven) {
    struct Case {
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {75.0f, 75000},
        {0.0f, 0},
        {83.4567f, 83457},  // 83456.7 ms
        {0.0625f, 62},      // exactly 62.5 ms: to the even neighbour
        {0.1875f, 188},     // exactly 187.5 ms
        {1.0005f, 1000},    // the float nearest 1.0005 lies below 1.0005: 1000.49994 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        EXPECT_EQ(SecondsToStoredMs(c.seconds), c.expected);
    }
}

TEST(PercentRoll, SucceedsWhenTheRollIsAtMostTheRate) {
    // Two generators with the same seed: one rolls through PercentRoll, the
    // other shows which roll it got.
    for (const int rate : {-1, 0, 37, 99, 100}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        engine::Random rolls(555), twin(555);
        bool sawZero = false, sawHundred = false;
        for (int i = 0; i < 3000; ++i) {
            const int roll = twin.range_int(0, 100);
            sawZero = sawZero || roll == 0;
            sawHundred = sawHundred || roll == 100;
            ASSERT_EQ(PercentRoll(rolls, rate), roll <= rate) << "roll " << roll;
        }
        ASSERT_TRUE(sawZero && sawHundred);  // both end rolls were exercised
    }
}

TEST(PercentRoll, HundredAlwaysNegativeNeverZeroOnlyOnAZeroRoll) {
    engine::Random random(9);
    int zeroSuccesses = 0;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(PercentRoll(random, 100));
        ASSERT_FALSE(PercentRoll(random, -1));
        zeroSuccesses += PercentRoll(random, 0) ? 1 : 0;
    }
    // 1 in 101: about 30 of 3000.
    EXPECT_GT(zeroSuccesses, 5);
    EXPECT_LT(zeroSuccesses, 80);
}
