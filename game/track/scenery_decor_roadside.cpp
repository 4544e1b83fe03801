// The decorations beside the road: corner boards, tyre walls, grandstands, trees and the hills.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/track/scenery_decor_parts.h"
#include "game/track/track_scenery.h"

namespace scenery_decor_detail {

using scenery_shapes::Quad;

namespace {

constexpr const char* kChevron = "textures/chevron.png";
constexpr const char* kTyres = "textures/tyres.png";

}  // namespace

// A run of sharp stations gets at most three boards. Sharp is asked for no widening here, because
// the walk below adds its own lead-in before the corner.
void Decorator::Chevrons() {
  engine::MeshData& boards = batch.list({kChevron, 0, false});
  engine::MeshData& posts = batch.textured(std::string());
  for (const auto& [first, count] : Runs(Sharp(curve, d.chevronCurvature, 0))) {
    // The way it turns, over the whole corner.
    float turn = 0.0f;
    // A positive sum is a turn to the right, which puts the outside on the left (−1). The
    // remainder follows a run that crosses the loop's start.
    for (int k = 0; k < count; ++k) turn += curve[static_cast<size_t>(first + k) % st.size()];
    const float outside = turn >= 0.0f ? -1.0f : 1.0f;
    // Boards along the outside wall from a little before the corner, about 4 units apart.
    const int boardsWanted = 3;
    // The size is added before 4 is taken away so the unsigned index does not drop below zero:
    // with 100 stations and a run starting at 2, the walk starts at 98.
    size_t i = (static_cast<size_t>(first) + st.size() - 4) % st.size();
    float lastAlong = -1e9f;
    // The walk covers four stations before the run and then the run itself, so a short corner can
    // end with fewer than three boards. A skipped station uses up a step but not a board.
    for (int placed = 0, steps = 0; placed < boardsWanted && steps < count + 4; ++steps, i = next(i)) {
      const LineStation& s = st[i];
      if (s.bridge) continue;
      if (lastAlong > -1e8f && std::fabs(s.along - lastAlong) < 4.0f) continue;
      lastAlong = s.along;
      // The board stands 0.08 inside the wall's inner face and its dark back 0.06 further out.
      // That leaves 0.02 to the wall, so the three surfaces do not share a depth.
      const Vector3 base = Lateral(s, outside * (edge(s) - 0.08f), 0.0f);
      const Vector3 half = s.forward * 0.9f;
      const float y0 = 0.25f, y1 = wallHeight + 0.85f;
      // u along the direction of travel: the arrow points the way the cars go, round the corner.
      Quad(boards, base - half + kUp * y0, base + half + kUp * y0, base + half + kUp * y1, base - half + kUp * y1,
           {0, 1}, {1, 1}, {1, 0}, {0, 0}, Color{1, 1, 1, 1});
      const Vector3 back = s.right * (outside * 0.06f);
      Quad(posts, base - half + back + kUp * y0, base + half + back + kUp * y0, base + half + back + kUp * y1,
           base - half + back + kUp * y1, {}, {}, {}, {}, Color{0.2f, 0.2f, 0.22f, 1.0f});
      report.chevrons.push_back(base + kUp * (0.5f * (y0 + y1)));
      ++placed;
    }
  }
}

void Decorator::TyreWalls() {
  engine::MeshData& m = batch.list({kTyres, 0, false});
  const std::vector<bool> sharp = Sharp(curve, d.tyreCurvature, 3);
  for (size_t i = 0; i < st.size(); ++i) {
    // A piece spans two stations, so a bridge at either end drops it.
    if (!sharp[i] || st[i].bridge || st[next(i)].bridge) continue;
    // The side is worked out again for each piece from the seven stations around it, so in an
    // S-bend the stacks change sides where the turn does.
    const float side = Turn(i) >= 0.0f ? -1.0f : 1.0f;
    const LineStation &s = st[i], &t = st[next(i)];
    // u1 comes from this piece's own length and not from t.along, which starts over at the loop's
    // first station and would run the texture backwards across the closing piece.
    const float u0 = s.along / 1.6f, u1 = (s.along + glm::length(t.position - s.position)) / 1.6f;
    // With the default wall height of 0.6 the top is 1.15, and v at the bottom is 1 + 1.5 / 1.15,
    // about 2.3. One texture height spans line level to top, and the part below repeats at the
    // same scale.
    const float top = wallHeight + 0.55f, bottom = -1.5f;  // reaches into a bank below a raised road
    const auto at = [&](const LineStation& q, float x, float y) { return Lateral(q, side * (edge(q) + wallThickness + x), y); };
    Quad(m, at(s, 0.0f, bottom), at(t, 0.0f, bottom), at(t, 0.0f, top), at(s, 0.0f, top), {u0, 1.0f - bottom / top},
         {u1, 1.0f - bottom / top}, {u1, 0}, {u0, 0}, Color{1, 1, 1, 1});
    Quad(m, at(s, 0.0f, top), at(t, 0.0f, top), at(t, 0.9f, top), at(s, 0.9f, top), {u0, 0}, {u1, 0}, {u1, 0.5f},
         {u0, 0.5f}, Color{0.8f, 0.8f, 0.8f, 1});
    Quad(m, at(s, 0.9f, top), at(t, 0.9f, top), at(t, 0.9f, bottom), at(s, 0.9f, bottom), {u0, 0}, {u1, 0},
         {u1, 1.0f - bottom / top}, {u0, 1.0f - bottom / top}, Color{0.85f, 0.85f, 0.85f, 1});
    ++report.tyreWallPieces;
  }
}

// The two radii matter for long things: a grandstand passes 3, half its depth, toward the track,
// but about 7.6, half its diagonal, against the ground's edge and its neighbours.
bool Decorator::Free(float x, float z, float r, float margin, const TrackFootprint& body, float around) const {
  if (!OnGround(x, z, around)) return false;
  // The cap is 1 more than the distance needed, so the search can stop early and a far spot still
  // passes: a stand needs 5.5 and gets back 6.5 at most.
  if (body.clearance(x, z, margin + r + 1.0f) < margin + r) return false;
  for (const auto& o : keepClear)
    if (glm::length(Vector2(x, z) - o.centre) < o.radius + around + 0.5f) return false;
  for (const auto& o : report.placed)
    if (glm::length(Vector2(x, z) - o.centre) < o.radius + around + 0.3f) return false;
  return true;
}

void Decorator::Grandstands(const TrackFootprint& body) {
  if (d.grandstands <= 0) return;
  // The longest straight.
  std::vector<bool> straight(st.size());
  // Curvature under 0.012 means a radius of more than about 83 units.
  for (size_t i = 0; i < st.size(); ++i) straight[i] = std::fabs(curve[i]) < 0.012f;
  int bestFirst = -1, bestCount = 0;
  for (const auto& [first, count] : Runs(straight))
    if (count > bestCount) bestFirst = first, bestCount = count;
  // bestFirst is still −1 when no station is straight enough.
  if (bestFirst < 0) return;
  const float width = 14.0f, depth = 6.0f;
  int placed = 0;
  for (float side : {-1.0f, 1.0f}) {
    for (int k = 0; k < d.grandstands && placed < d.grandstands; ++k) {
      // Stands take the middles of equal shares of the straight: two of them sit a quarter and
      // three quarters of the way through its stations.
      const float f = (static_cast<float>(k) + 0.5f) / static_cast<float>(d.grandstands);
      const size_t i = static_cast<size_t>(bestFirst + static_cast<int>(f * static_cast<float>(bestCount))) % st.size();
      const LineStation& s = st[i];
      // The front face ends up 3 from the track body at this station, half a unit more than the
      // margin of 2.5 that Free is given below.
      const float gap = 3.0f + 0.5f * depth;
      const Vector3 p = s.position + s.right * (side * (outer[i] + gap));
      const float r = 0.5f * std::hypot(width, depth);
      if (!Free(p.x, p.z, 0.5f * depth, 2.5f, body, r)) continue;
      const Vector3 toLine = -s.right * side;
      SceneryItem stand;
      stand.kind = SceneryKind::Grandstand;
      stand.position = {p.x, 0.0f, p.z};
      stand.size = {width, 4.5f, depth};
      // This is the heading of the direction away from the line, in degrees: where the line's
      // right is +x, a stand on the right gets 90.
      stand.yaw = glm::degrees(std::atan2(-toLine.x, -toLine.z));
      stand.color = d.standColor;
      AddSceneryItem(batch, stand, site.groundTop);
      // Free reads this list, so the entry keeps whatever is tested afterwards from overlapping
      // the stand.
      report.placed.push_back({SceneryKind::Grandstand, {p.x, p.z}, r});
      ++placed;
    }
    // A single stand on the left is enough to stop here, so the right is tried only when none
    // fitted on the left.
    if (placed > 0) break;  // all on one side when they fit there
  }
}

void Decorator::Trees(const TrackFootprint& body, Dice& dice) {
  // An empty foliage list has to stop here, since the colour pick below takes a remainder by its
  // size.
  if (!(d.treeDensity > 0.0f) || d.foliage.empty()) return;
  for (size_t i = 0; i < st.size(); ++i) {
    const LineStation& s = st[i];
    const float step = glm::length(st[next(i)].position - s.position);
    for (float side : {-1.0f, 1.0f}) {
      // Every roll is made whether or not the tree fits, so one blocked spot leaves the rest in place.
      const float chance = dice.unit(), kindRoll = dice.unit(), out = dice.unit(), slide = dice.range(-2.0f, 2.0f);
      const float w = dice.unit(), h = dice.unit(), turnRoll = dice.unit();
      const uint32_t pick = dice.next();
      // treeDensity counts tries per 100 units of line on one side, whatever the station spacing:
      // a density of 10 with stations 2 apart keeps a roll below 0.2, one in five.
      if (chance >= d.treeDensity * step / 100.0f) continue;
      SceneryItem it;
      // The shares are stacked along one roll: with a pineShare of 0.3 and a bushShare of 0.2,
      // rolls below 0.3 give pines, those below 0.5 bushes and the rest trees.
      it.kind = kindRoll < d.pineShare ? SceneryKind::Pine
                : kindRoll < d.pineShare + d.bushShare ? SceneryKind::Bush
                                                       : SceneryKind::Tree;
      if (it.kind == SceneryKind::Bush)
        it.size = {1.4f + w, 0.8f + 0.6f * h, 1.4f + w};
      else if (it.kind == SceneryKind::Pine)
        it.size = {2.2f + 0.9f * w, 6.0f + 3.0f * h, 2.2f + 0.9f * w};
      else
        it.size = {2.4f + w, 5.2f + 2.4f * h, 2.4f + w};
      const float r = 0.5f * it.size.x;
      // Nearer in where the ground ends or something stands at the first spot.
      Vector3 p(0.0f);
      bool fits = false;
      // The same roll is scaled down rather than thrown again: with out at 0.8 and a treeSpread of
      // 30, the extra distance is 24, then 10.8, then 3.6.
      for (float closer : {1.0f, 0.45f, 0.15f}) {
        p = s.position + s.right * (side * (outer[i] + d.treeMargin + r + closer * out * d.treeSpread)) + s.forward * slide;
        if ((fits = Free(p.x, p.z, r, d.treeMargin, body, r))) break;
      }
      if (!fits) continue;
      const Color& base = d.foliage[pick % d.foliage.size()];
      // The tone runs from 0.88 to 1.12, so bright channels are held at 1 below. It shares its
      // roll with the yaw.
      const float tone = 0.88f + 0.24f * turnRoll;
      it.color = {std::min(1.0f, base.r * tone), std::min(1.0f, base.g * tone), std::min(1.0f, base.b * tone), 1.0f};
      it.position = {p.x, 0.0f, p.z};
      it.yaw = 360.0f * turnRoll;
      AddSceneryItem(batch, it, site.groundTop, SceneryRegion(p.x, p.z));
      report.placed.push_back({it.kind, {p.x, p.z}, r});
    }
  }
}

void Decorator::Hills(Dice& dice) {
  engine::MeshData& m = batch.list({site.groundTexture, 0, false});
  const Vector2 centre = 0.5f * (site.groundMin + site.groundMax);
  const Vector2 half = 0.5f * (site.groundMax - site.groundMin);
  constexpr int kSegments = 64;
  // Two sums of waves with seeded phases give each track its own skyline.
  const float p1 = dice.range(0.0f, 6.28f), p2 = dice.range(0.0f, 6.28f), p3 = dice.range(0.0f, 6.28f);
  // Whole-number frequencies make the skyline meet itself after a full turn. The waves add up to
  // at most 0.5 around the middle of 0.5, and the clamp keeps the lowest crest at 15% of
  // hillHeight.
  const auto crest = [&](float a) {
    const float wave = 0.5f + 0.25f * std::sin(3.0f * a + p1) + 0.15f * std::sin(7.0f * a + p2) + 0.1f * std::sin(13.0f * a + p3);
    return d.hillHeight * std::clamp(wave, 0.15f, 1.0f);
  };
  struct Ring {
    float out, up;  // distance beyond the ground's edge, share of the crest's height
  };
  // A long gentle foot from the ground's edge, so the crests stand well back from the track.
  static constexpr Ring kProfile[] = {{-6.0f, -0.02f}, {15.0f, 0.06f}, {38.0f, 0.4f},  {58.0f, 0.85f},
                                      {72.0f, 1.0f},   {95.0f, 0.65f}, {125.0f, 0.25f}};
  constexpr int kRings = static_cast<int>(std::size(kProfile));
  // The smaller of the two wall distances is the exit point: a half size of 100 by 60 gives 100 at
  // angle 0 and about 85 at 45 degrees. Segment 64 wraps to 0, so the ring closes on identical
  // points.
  const auto ground_point = [&](int seg, int ring) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(seg % kSegments) / kSegments;
    const Vector2 dir(std::cos(a), std::sin(a));
    // Where the ray from the centre leaves the ground's rectangle.
    const float edgeAt = std::min(std::fabs(dir.x) > 1e-5f ? half.x / std::fabs(dir.x) : 1e9f,
                                  std::fabs(dir.y) > 1e-5f ? half.y / std::fabs(dir.y) : 1e9f);
    return centre + dir * (edgeAt + kProfile[ring].out);
  };
  // Where a designer's pond or sea reaches the ground's edge, the ring becomes open water to the
  // horizon instead of hiding it behind hills.
  std::vector<float> sea(kSegments, 0.0f);
  Color water{0.15f, 0.4f, 0.65f, 1.0f};
  if (site.designed) {
    std::vector<float> wet(kSegments, 0.0f);
    for (int k = 0; k < kSegments; ++k) {
      const Vector2 q = ground_point(k, 1);
      // Water is a designed Hill less than 0.5 tall. Its ellipse, grown by 5 on each half axis, is
      // tested at ring 1, 15 units beyond the ground's edge.
      for (const SceneryItem& it : *site.designed) {
        if (it.kind != SceneryKind::Hill || !(it.size.y < 0.5f)) continue;
        const float yaw = glm::radians(it.yaw), c = std::cos(yaw), sn = std::sin(yaw);
        const Vector2 v = q - Vector2(it.position.x, it.position.z);
        // This turns the offset back by the item's yaw, so the ellipse can be tested along its own
        // axes.
        const Vector2 local(c * v.x - sn * v.y, sn * v.x + c * v.y);
        const float ex = 0.5f * it.size.x + 5.0f, ez = 0.5f * it.size.z + 5.0f;
        if ((local.x * local.x) / (ex * ex) + (local.y * local.y) / (ez * ez) <= 1.0f) {
          wet[static_cast<size_t>(k)] = 1.0f;
          // One colour serves the whole ring, so the last match wins.
          water = it.color;
        }
      }
    }
    // The shore is softened over neighbouring segments: a lone wet one becomes 0.25, 0.5, 0.25,
    // and a segment reaches 1 only with wet neighbours on both sides.
    for (int k = 0; k < kSegments; ++k)
      sea[static_cast<size_t>(k)] = 0.25f * (wet[static_cast<size_t>((k + kSegments - 1) % kSegments)] +
                                             2.0f * wet[static_cast<size_t>(k)] + wet[static_cast<size_t>((k + 1) % kSegments)]);
  }
  const auto point = [&](int seg, int ring) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(seg % kSegments) / kSegments;
    const Vector2 xz = ground_point(seg, ring);
    const float w = sea[static_cast<size_t>(seg % kSegments)];
    // Open water lies a little under the ground's top, out of its depth.
    return Vector3(xz.x, site.groundTop + crest(a) * kProfile[ring].up * (1.0f - w) - 0.03f * w, xz.y);
  };
  // The floor of 1 keeps the division in colour valid when hillHeight is 0.
  const float tall = std::max(d.hillHeight, 1.0f);
  // The ground's own colour at the foot, the hills' colour up the slopes, the crest colour on top.
  const auto mix = [](const Color& a, const Color& b, float k) {
    return Color{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1.0f};
  };
  // The slope reaches full hillColor at 30% of the height, while the crest colour grows with the
  // square: halfway up it has a weight of 0.25.
  const auto colour = [&](const Vector3& p) {
    const float t = std::clamp((p.y - site.groundTop) / tall, 0.0f, 1.0f);
    const Color slope = mix(site.groundColor, d.hillColor, std::min(1.0f, t / 0.3f));
    return mix(slope, d.hillTopColor, t * t);
  };
  for (int s = 0; s < kSegments; ++s)
    for (int r = 0; r + 1 < kRings; ++r) {
      const Vector3 a = point(s, r), b = point(s + 1, r), c = point(s + 1, r + 1), e = point(s, r + 1);
      // Texture coordinates come from world position, so they run on unbroken from one quad to the
      // next.
      const auto uv = [](const Vector3& p) { return Vector2(p.x, p.z) / 12.0f; };
      // w0 belongs to the corners at segment s (a and e), w1 to those at s + 1 (b and c). Mixing
      // them up would break the colour match between neighbouring quads.
      const float w0 = sea[static_cast<size_t>(s)], w1 = sea[static_cast<size_t>((s + 1) % kSegments)];
      Quad(m, {a, b, c, e}, {uv(a), uv(b), uv(c), uv(e)},
           {mix(colour(a), water, w0), mix(colour(b), water, w1), mix(colour(c), water, w1), mix(colour(e), water, w0)});
    }
}

}  // namespace scenery_decor_detail
