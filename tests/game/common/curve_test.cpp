/*
 * Checks AnimationCurve against hand-computed values. A key is written as time, value, in tangent,
 * out tangent, and Evaluate blends the two keys around t with a cubic Hermite. The cases go from
 * no keys through one segment to several, then cover unsorted and coinciding keys, an infinite
 * tangent and Linear.
 */
#include "game/common/curve.h"

#include <gtest/gtest.h>

#include <limits>

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    const AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    const AnimationCurve single{{0.5f, 3.0f, 10.0f, -10.0f}};
    // The steep tangents of 10 and -10 must have no effect, since a lone key has no segment to
    // blend over.
    for (const float t : {-5.0f, 0.5f, 0.7f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 3.0f) << t;
}

TEST(AnimationCurve, HermiteUsesOutThenInTangentScaledBySegmentLength) {
    // Left key leaves with slope 2, right key arrives with slope 3; the other
    // two tangents are decoys that must not be used. Segment length 2.
    const AnimationCurve curve{{0.0f, 0.0f, -100.0f, 2.0f}, {2.0f, 4.0f, 3.0f, 100.0f}};
    struct Case {
        float t, expected;
    };
    // Hand-computed: v(s) = h10·2·2 + h01·4 + h11·2·3 with s = t / 2.
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.5f, 0.90625f},  // s = 0.25
        {1.0f, 1.75f},     // s = 0.5
        {2.0f, 4.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.t;
}

TEST(AnimationCurve, FlatTangentsGiveSmoothstep) {
    const AnimationCurve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.84375f);
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideTheKeys) {
    // The non-zero tangents tell holding from extrapolating: following slope 1 back from 0.2 to 0
    // would give 4.8, not 5.
    const AnimationCurve curve{{0.2f, 5.0f, 1.0f, 1.0f}, {0.8f, -1.0f, 1.0f, 1.0f}};
    EXPECT_EQ(curve.Evaluate(0.2f), 5.0f);
    EXPECT_EQ(curve.Evaluate(0.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(-100.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(0.8f), -1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), -1.0f);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), -1.0f);
}

TEST(AnimationCurve, SortsKeysAndPicksTheSegmentAroundT) {
    // Given out of order; the middle key is at 1.
    AnimationCurve curve{{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 8.0f, 0.0f, 0.0f}};
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
    EXPECT_EQ(curve.Keys()[2].time, 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 4.0f);  // smoothstep 0 → 8
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 8.0f);
    // A quarter into the segment from 8 down to 0, so smoothstep's 0.15625 is the part already
    // lost: 6.75.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 8.0f * (1.0f - 0.15625f));

    // Replacing the keys has to sort them again, so the key at time 0 comes to the front.
    curve.SetKeys({{1.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 6.0f, 0.0f, 0.0f}});
    EXPECT_EQ(curve.Keys().front().value, 6.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 4.0f);
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAJump) {
    // The two keys at time 1 must keep their given order: swapped, the first segment would climb
    // to 5 and the value at 0.999 would no longer be 0.
    const AnimationCurve curve{
        {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 5.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.0f, 0.0f}};
    EXPECT_EQ(curve.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 5.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve curve{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 3.0f, 0.0f, 0.0f}};
    // Put through the Hermite sum, the infinite slope would give infinity here instead of 1.
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurve, LinearIsAStraightLine) {
    const AnimationCurve curve = AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 12.0f);
    for (const float t : {0.0f, 0.1f, 0.3f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), 2.0f + 10.0f * t, 1e-5f) << t;
}
