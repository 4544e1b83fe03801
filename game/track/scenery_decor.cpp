/*
 * Runs the track decorations from start to end, checks their settings and maps surface tags to
 * textures. BuildDecor samples the layout into stations and hands them to a Decorator, whose Run()
 * prepares per-station tables before calling the builders. The helpers treat the stations as a
 * closed loop, so indices wrap at the ends. Trees and hills both receive the one Dice made from
 * the seed.
 */
#include "game/track/scenery_decor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/track/scenery_decor_parts.h"

namespace scenery_decor_detail {

std::vector<float> Smoothed(const std::vector<LineStation>& st, int reach) {
  const int m = static_cast<int>(st.size());
  std::vector<float> out(st.size(), 0.0f);
  for (int i = 0; i < m; ++i) {
    float sum = 0.0f;
    // Adding m keeps the index from going negative, which holds while reach is at most m: with m =
    // 10, i = 0 and d = -2 this reads station 8.
    for (int d = -reach; d <= reach; ++d) sum += st[static_cast<size_t>((i + d + m) % m)].curvature;
    out[static_cast<size_t>(i)] = sum / static_cast<float>(2 * reach + 1);
  }
  return out;
}

// Marks stations bending past the limit in either direction, plus grow neighbours on both sides.
// The marks go to a separate list, so growth does not spread further; grow must not exceed the
// station count.
std::vector<bool> Sharp(const std::vector<float>& curve, float limit, int grow) {
  const int m = static_cast<int>(curve.size());
  std::vector<bool> out(curve.size(), false);
  for (int i = 0; i < m; ++i)
    if (std::fabs(curve[static_cast<size_t>(i)]) > limit)
      for (int d = -grow; d <= grow; ++d) out[static_cast<size_t>((i + d + m) % m)] = true;
  return out;
}

// Returns (first station, length) pairs. Scanning starts at an unmarked station so that a run
// across the list's end stays whole: the mask 1,1,0,0,1,1 gives the single run (4, 4).
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& mask) {
  const int m = static_cast<int>(mask.size());
  std::vector<std::pair<int, int>> runs;
  int start = 0;
  while (start < m && mask[static_cast<size_t>(start)]) ++start;
  // With no gap to start from, the whole loop is one run. An empty mask also ends here, as one run
  // of length 0.
  if (start == m) return {{0, m}};
  for (int k = 0; k < m; ++k) {
    const int i = (start + k) % m;
    if (!mask[static_cast<size_t>(i)]) continue;
    if (!runs.empty() && (runs.back().first + runs.back().second) % m == i)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  return runs;
}

// Needs a non-null layout, which BuildDecor has checked.
void Decorator::Prepare() {
  const TrackLayout& l = *site.layout;
  wallHeight = l.wallHeight;
  wallThickness = l.wallThickness;
  outer.resize(st.size());
  paved.resize(st.size());
  for (size_t i = 0; i < st.size(); ++i) {
    const LineStation& s = st[i];
    float bank = 0.0f;
    // Height over slope gives the bank's horizontal reach: 3 units up at slope 0.5 adds 6. Bridges
    // have no bank, and road below the ground top is clamped to 0.
    if (l.embankmentSlope > 0.0f && !s.bridge) bank = std::max(0.0f, s.position.y - site.groundTop) / l.embankmentSlope;
    outer[i] = edge(s) + wallThickness + bank;
    // An unknown segment or an empty tag falls back to the road's own surface, which then counts
    // as paved.
    const std::string& tag = s.segment < l.waypoints.size() && !l.waypoints[s.segment].surfaceTag.empty()
                                 ? l.waypoints[s.segment].surfaceTag
                                 : l.roadSurfaceTag;
    paved[i] = tag == l.roadSurfaceTag;
  }
  curve = Smoothed(st, 2);
  if (site.designed)
    for (const SceneryItem& it : *site.designed) {
      // A hill item less than 0.5 high is treated as a pond and kept clear.
      const bool pond = it.kind == SceneryKind::Hill && it.size.y < 0.5f;
      if (it.kind == SceneryKind::Hill && !pond) continue;  // other things may stand on a hill's slopes
      keepClear.push_back({it.kind, {it.position.x, it.position.z}, 0.5f * std::max(it.size.x, it.size.z)});
    }
}

void Decorator::Run() {
  Prepare();
  // Must follow Prepare(), which fills outer.
  TrackFootprint body(st, outer);
  Dice dice(d.seed);
  // Stays far off the track when no start line is built; otherwise Markings() gets the value
  // StartLine() returned, so that call comes first.
  float startAlong = -1e9f;
  if (d.startLine && site.lapTrigger) startAlong = StartLine();
  if (d.markings) Markings(startAlong);
  if (d.kerbs) Kerbs();
  if (d.chevrons) Chevrons();
  if (d.tyreWalls) TyreWalls();
  Grandstands(body);
  Trees(body, dice);
  if (d.hills) Hills(dice);
}

}  // namespace scenery_decor_detail

// Stops at the first bad value; field and problem are left untouched when all pass.
bool SceneryDecor::check(std::string& field, std::string& problem) const {
  const auto fail = [&](const char* name, const std::string& what) {
    field = std::string("decor.") + name;
    problem = what;
    return false;
  };
  const auto num = [](float v) { return std::to_string(v); };
  const struct {
    const char* name;
    float value;
  } notNegative[] = {{"kerbCurvature", kerbCurvature}, {"chevronCurvature", chevronCurvature},
                     {"tyreCurvature", tyreCurvature}, {"treeDensity", treeDensity},
                     {"treeMargin", treeMargin},       {"treeSpread", treeSpread},
                     {"hillHeight", hillHeight}};
  // The negated comparison catches NaN, and isfinite catches infinity.
  for (const auto& f : notNegative)
    if (!(f.value >= 0.0f) || !std::isfinite(f.value)) return fail(f.name, "must be 0 or more, is " + num(f.value));
  if (!(pineShare >= 0.0f && pineShare <= 1.0f)) return fail("pineShare", "must lie in 0 … 1, is " + num(pineShare));
  if (!(bushShare >= 0.0f && bushShare <= 1.0f)) return fail("bushShare", "must lie in 0 … 1, is " + num(bushShare));
  // Both shares are parts of the same total, so 0.6 and 0.5 are refused although each is valid
  // alone.
  if (pineShare + bushShare > 1.0f)
    return fail("bushShare", "pineShare and bushShare together must not pass 1, are " + num(pineShare + bushShare));
  if (grandstands < 0 || grandstands > 8) return fail("grandstands", "must be 0 … 8, is " + std::to_string(grandstands));
  if (treeDensity > 0.0f && foliage.empty()) return fail("foliage", "lists no colour for the trees (treeDensity is above 0)");
  return true;
}

// When disabled or without a layout, batch and report stay unchanged.
void BuildDecor(const SceneryDecor& decor, const DecorSite& site, SceneryBatch& batch, SceneryReport& report) {
  if (!decor.enabled || !site.layout) return;
  // The initialisers are positional, so they must keep step with Decorator's declaration.
  scenery_decor_detail::Decorator run{decor, site, batch, report, SampleStations(*site.layout), {}, {}, {}, 0.6f, 0.5f, {}};
  if (run.st.empty()) return;
  run.Run();
}

// The tag must match exactly, including case. On false the outputs are not written, so values set
// beforehand survive.
bool SurfaceTexture(const std::string& tag, std::string& texture, float& repeat, engine::Color& tint) {
  using engine::Color;
  // Several tags share one image and differ by repeat or tint: LongGrass is the grass texture,
  // tiled tighter and tinted.
  const struct {
    const char* tag;
    const char* texture;
    float repeat;
    Color tint;
  } kLooks[] = {
      {"Road", "textures/asphalt.png", 8.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Asphalt", "textures/asphalt.png", 8.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Grass", "textures/grass.png", 6.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"LongGrass", "textures/grass.png", 4.0f, {0.85f, 0.95f, 0.6f, 1.0f}},
      {"Meadow", "textures/grass.png", 6.0f, {0.95f, 1.0f, 0.8f, 1.0f}},
      {"Field", "textures/grass.png", 6.0f, {1.0f, 0.92f, 0.62f, 1.0f}},
      {"Woodland", "textures/grass.png", 6.0f, {0.8f, 0.9f, 0.72f, 1.0f}},
      {"Dirt", "textures/dirt.png", 5.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Sand", "textures/sand.png", 6.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Gravel", "textures/gravel.png", 4.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Concrete", "textures/concrete.png", 6.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Bridge", "textures/concrete.png", 4.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Wall", "textures/barrier.png", 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const auto& l : kLooks)
    if (tag == l.tag) {
      texture = l.texture;
      repeat = l.repeat;
      tint = l.tint;
      return true;
    }
  return false;
}
