#include "game/common/math_helpers.h"

#include <climits>
#include <cmath>

float MoveTowards(float x, float t, float d) {
    const float delta = t - x;
    if (std::fabs(delta) <= d || delta == 0.0f) return t;
    return delta > 0.0f ? x + d : x - d;
}

engine::Vector3 MoveTowards(const engine::Vector3& x, const engine::Vector3& t, float d) {
    const engine::Vector3 delta = t - x;
    const float distance = glm::length(delta);
    if (distance <= d || distance == 0.0f) return t;
    return x + delta * (d / distance);
}

namespace {

float Clamp01(float s) {
    if (s < 0.0f) return 0.0f;
    if (s > 1.0f) return 1.0f;
    return s;
}

}  // namespace

float Lerp(float a, float b, float s) { return a + (b - a) * Clamp01(s); }

engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float s) {
    return a + (b - a) * Clamp01(s);
}

float Angle(const engine::Vector3& u, const engine::Vector3& v) {
    // Normalise each vector on its own: the product of two small lengths
    // could underflow to zero where the lengths themselves do not.
    const float lu = glm::length(u);
    const float lv = glm::length(v);
    if (!(lu > 0.0f) || !(lv > 0.0f)) return 0.0f;
    const engine::Vector3 a = u / lu;
    const engine::Vector3 b = v / lv;
    // The arc tangent of sine over cosine stays accurate near 0° and 180°,
    // where the arc cosine of a rounded cosine is off by hundredths of a
    // degree, and needs no clamping: it is never NaN for finite input.
    return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * engine::kRad2Deg;
}

int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact in float; every float below it in magnitude fits an int.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    // Round the magnitude (halves to even is symmetric about zero); for a
    // non-negative float the fraction a - floor(a) is exact.
    const float magnitude = std::fabs(value);
    const float below = std::floor(magnitude);
    const float fraction = magnitude - below;
    auto result = static_cast<long long>(below);
    if (fraction > 0.5f || (fraction == 0.5f && result % 2 != 0)) ++result;
    if (value < 0.0f) result = -result;
    if (result > INT_MAX) return INT_MAX;
    return static_cast<int>(result);
}

int SecondsToStoredMs(float seconds) { return RoundToInt(seconds * 1000.0f); }

bool PercentRoll(engine::Random& random, int successRate) {
    return random.range_int(0, 100) <= successRate;
}
