#pragma once
// The game's stepping, blending and rounding helpers. All arithmetic is single
// precision, like the rest of the game.

#include "engine/core/math.h"
#include "engine/core/random.h"

/// x moves toward t by at most d: returns t exactly when |t − x| ≤ d,
/// otherwise x + d·sign(t − x). (A negative d therefore moves away from t.)
float MoveTowards(float x, float t, float d);

/// x moves toward t along the straight line by at most d: returns t exactly
/// when the distance is at most d (or zero), otherwise the point at distance d
/// from x toward t.
engine::Vector3 MoveTowards(const engine::Vector3& x, const engine::Vector3& t, float d);

/// Linear blend a + (b − a)·s with s clamped to [0, 1].
float Lerp(float a, float b, float s);

/// Component-wise linear blend a + (b − a)·s with s clamped to [0, 1].
engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float s);

/// Unsigned angle between u and v in degrees (0…180); 0 when either has zero
/// length. Accurate near 0° and 180° and never NaN for finite input.
float Angle(const engine::Vector3& u, const engine::Vector3& v);

/// Nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4,
/// −2.5 → −2). NaN gives 0; values beyond the int range saturate.
int RoundToInt(float value);

/// Seconds as stored integer milliseconds: the nearest integer to
/// seconds × 1000 (single precision), halves to even. 83.4567 s → 83457.
int SecondsToStoredMs(float seconds);

/// A percent roll: draws a uniform integer r in 0…100 inclusive and succeeds
/// when r ≤ successRate. A rate of 100 always succeeds, a rate s succeeds with
/// probability (s + 1)/101 — so a rate of 0 still succeeds on a roll of 0 —
/// and only a negative rate never succeeds. Success means "keep the neutral
/// value" for the AI handicaps and "apply the zone" for the AI trigger zones.
bool PercentRoll(engine::Random& random, int successRate);
