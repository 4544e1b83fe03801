// Finding where a track passes over itself, for the preview (see track_picture_parts.h).
#include <algorithm>
#include <cmath>

#include "game/track/track_picture_parts.h"

namespace track_picture {

using engine::Vector3;

// Compares each pair of cross-sections, marks the upper one, then widens the marks into runs; too
// few points or mismatched widths give an empty result.
Bridges FindBridges(const std::vector<Vector3>& line, const std::vector<float>& halfWidth, float shadow) {
  const std::size_t n = line.size();
  Bridges bridges;
  auto& runs = bridges.runs;
  if (n < 3 || halfWidth.size() != n) return bridges;
  std::vector<float> arc(n + 1, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 d = line[(i + 1) % n] - line[i];
    arc[i + 1] = arc[i] + std::sqrt(d.x * d.x + d.z * d.z);
  }
  const float loop = arc[n];
  // The shorter way round: on a loop of 100, arcs 5 and 95 are 10 apart, not 90.
  auto along = [&](std::size_t i, std::size_t j) {
    const float d = std::abs(arc[i] - arc[j]);
    return std::min(d, loop - d);
  };

  std::vector<bool>& over = bridges.over;
  over.assign(n, false);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const float reach = halfWidth[i] + halfWidth[j];
      const Vector3 d = line[i] - line[j];
      // The signed height marks only the upper section, and the distance along the loop keeps
      // neighbours on a slope from counting. Half widths of 5 and 5 need over 20 along the loop
      // and under 10 across.
      if (d.y > 0.5f && along(i, j) > 2.0f * reach && d.x * d.x + d.z * d.z < reach * reach) {
        over[i] = true;
        break;
      }
    }
  std::vector<bool> wide(n, false);
  for (std::size_t i = 0; i < n; ++i)
    if (over[i])
      for (std::size_t j = 0; j < n; ++j) wide[j] = wide[j] || along(i, j) <= 2.0f * halfWidth[i] + shadow;
  if (std::all_of(wide.begin(), wide.end(), [](bool b) { return b; })) {
    runs.clear();  // over something all the way round: nothing to lift
    return bridges;
  }

  std::size_t start = 0;
  while (wide[start]) ++start;  // begin where no bridge is, so no run is cut in two
  // Runs may wrap past the last index: with n = 10 and sections 8, 9 and 0 wide, the run is (8,
  // 3).
  for (std::size_t k = 0; k < n;) {
    const std::size_t i = (start + k) % n;
    if (!wide[i]) {
      ++k;
      continue;
    }
    std::size_t count = 0;
    while (k < n && wide[(start + k) % n]) ++k, ++count;
    runs.emplace_back(i, count);
  }
  return bridges;
}

}  // namespace track_picture
