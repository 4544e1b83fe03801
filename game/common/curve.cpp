/*
 * Keeps keyframes in time order and blends between the two that surround a given time. Both
 * constructors go through SetKeys, whose sorting is what allows Evaluate to use a binary search.
 */
#include "game/common/curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    const float span = timeEnd - timeStart;
    // Two ends at the same time would divide by zero, so the slope becomes 0. Otherwise both
    // tangents equal the line's slope, which makes the cubic straight: Linear(0, 0, 2, 4) has
    // slope 2 and gives 2 at t = 1.
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve{{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (!(t > first.time)) return first.value;  // also a NaN t
    if (t >= last.time) return last.value;

    // The segment [left, right] with left.time <= t < right.time.
    const auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                        [](float x, const Keyframe& k) { return x < k.time; });
    // The two range tests above guarantee a key on each side of t, so neither iterator leaves the
    // list.
    const Keyframe& right = *after;
    const Keyframe& left = *(after - 1);

    const float length = right.time - left.time;  // > 0: left.time <= t < right.time
    // This must come before the blend, where an infinite tangent times a zero weight would give
    // NaN.
    if (!std::isfinite(left.outTangent) || !std::isfinite(right.inTangent)) return left.value;

    const float s = (t - left.time) / length;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * left.value + h10 * length * left.outTangent + h01 * right.value +
           h11 * length * right.inTangent;
}
