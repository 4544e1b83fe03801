#pragma once
// Designer curves: a value that changes over a parameter (for example the
// car's build-up of force over 0…1), authored as keyframes with tangents.

#include <initializer_list>
#include <vector>

/// One point of a curve: the value at `time` and the slopes (value per unit
/// of time) with which the curve arrives (`inTangent`) and leaves (`outTangent`).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

/// A curve through keyframes, kept sorted by time (keys of equal time keep
/// the order they were given in).
class AnimationCurve {
public:
    /// An empty curve; it evaluates to 0 everywhere.
    AnimationCurve() = default;
    /// A curve through `keys`, sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// A curve through `keys`, sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    /// Replaces the keys, sorting them by time.
    void SetKeys(std::vector<Keyframe> keys);
    /// The keys, sorted by time.
    const std::vector<Keyframe>& Keys() const { return keys_; }

    /// The curve's value at t: cubic Hermite between the two keys around t,
    /// using the left key's outTangent and the right key's inTangent (scaled
    /// by the segment's length); the first key's value before the first key,
    /// the last key's value after the last; 0 for an empty curve, the key's
    /// value for a single key. An infinite tangent makes its segment a step
    /// that holds the left key's value.
    float Evaluate(float t) const;

    /// Designer data: { "keys": [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 1 }, … ] }.
    /// Keys read from a file are sorted like keys set in code.
    template <class V>
    void fields(V& v) {
        v("keys", keys_);
        SetKeys(std::move(keys_));
    }

private:
    std::vector<Keyframe> keys_;
};
