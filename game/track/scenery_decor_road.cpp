// The decorations on the road: the start line and its gantry, the markings and the kerbs.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "game/track/scenery_decor_parts.h"

namespace scenery_decor_detail {

using scenery_shapes::Quad;
using scenery_shapes::Shade;

namespace {

const Color kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kGantry{0.72f, 0.73f, 0.76f, 1.0f};
constexpr const char* kKerb = "textures/kerb.png";
constexpr const char* kChecker = "textures/checker.png";
constexpr float kKerbHeight = 0.07f;
constexpr float kKerbRepeat = 2.0f;  // one red and one white block

}  // namespace

void Decorator::Strip(engine::MeshData& m, size_t i, float a, float b, float lift, float u0, float u1, const Color& c) {
  const LineStation &s = st[i], &t = st[next(i)];
  Quad(m, Lateral(s, a, lift), Lateral(t, a, lift), Lateral(t, b, lift), Lateral(s, b, lift), {u0, 0}, {u1, 0},
       {u1, 1}, {u0, 1}, c);
}

void Decorator::Markings(float startAlong) {
  engine::MeshData& paint = batch.textured(std::string());
  const float total = st.back().along + glm::length(st.front().position - st.back().position);
  for (size_t i = 0; i < st.size(); ++i) {
    if (!paved[i] || !paved[next(i)]) continue;
    const LineStation &s = st[i], &t = st[next(i)];
    for (float side : {-1.0f, 1.0f}) {
      const auto at = [&](const LineStation& q, float inset) { return side * (q.halfWidth - inset); };
      Quad(paint, Lateral(s, at(s, 0.52f), kMarkLift), Lateral(t, at(t, 0.52f), kMarkLift),
           Lateral(t, at(t, 0.38f), kMarkLift), Lateral(s, at(s, 0.38f), kMarkLift), {}, {}, {}, {}, kWhite);
    }
    // Dashes 3 long with gaps of 3, none across the start line.
    const float mid = s.along + 0.5f * glm::length(t.position - s.position);
    float fromStart = std::fabs(mid - startAlong);
    fromStart = std::min(fromStart, total - fromStart);
    if (std::fmod(mid, 6.0f) < 3.0f && fromStart > 1.5f) Strip(paint, i, -0.07f, 0.07f, kMarkLift, 0, 0, kWhite);
  }
}

void Decorator::Kerb(size_t i, float side) {
  engine::MeshData& m = batch.list({kKerb, 0, false});
  const LineStation &s = st[i], &t = st[next(i)];
  const float u0 = s.along / kKerbRepeat, u1 = (s.along + glm::length(t.position - s.position)) / kKerbRepeat;
  // Across the edge: a ramp up from the road, a flat top, and a step down onto the verge.
  const auto off = [&](const LineStation& q, float x) {
    return side * (q.halfWidth + std::min(x, 0.8f * std::max(q.verge, 0.0f)));
  };
  const float xs[4] = {-0.32f, -0.12f, 0.75f, 0.85f};
  const float hs[4] = {0.005f, kKerbHeight, kKerbHeight, 0.005f};
  const Color c = d.kerbColor;
  for (int k = 0; k < 3; ++k) {
    const Color shade = k == 1 ? c : Shade(c, 0.85f);
    Quad(m, Lateral(s, off(s, xs[k]), hs[k]), Lateral(t, off(t, xs[k]), hs[k]), Lateral(t, off(t, xs[k + 1]), hs[k + 1]),
         Lateral(s, off(s, xs[k + 1]), hs[k + 1]), {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}, shade);
  }
  report.kerbs.push_back(0.5f * (Lateral(s, off(s, 0.3f), kKerbHeight) + Lateral(t, off(t, 0.3f), kKerbHeight)));
}

void Decorator::Kerbs() {
  const std::vector<bool> sharp = Sharp(curve, d.kerbCurvature, 2);
  for (size_t i = 0; i < st.size(); ++i) {
    if (!sharp[i] || !paved[i] || !paved[next(i)]) continue;
    // The side the road turns to is the inside of the corner.
    const float inside = Turn(i) >= 0.0f ? 1.0f : -1.0f;
    Kerb(i, inside);
    if (d.kerbsOutside) Kerb(i, -inside);
  }
}

size_t Decorator::Nearest(const Vector3& p) const {
  size_t best = 0;
  float bestD = 1e30f;
  for (size_t i = 0; i < st.size(); ++i) {
    const Vector3 q = st[i].position - p;
    const float dd = q.x * q.x + q.z * q.z + 4.0f * q.y * q.y;
    if (dd < bestD) bestD = dd, best = i;
  }
  return best;
}

float Decorator::StartLine() {
  const engine::GameObject& trigger = *site.lapTrigger;
  const Vector3 at = trigger.transform.position();
  const size_t i = Nearest(at);
  const LineStation& s = st[i];
  float depth = 1.0f;
  if (const auto* box = trigger.get_component<engine::BoxCollider>()) depth = std::clamp(box->size.z, 0.5f, 3.0f);
  const Vector3 centre = s.position + s.forward * glm::dot(at - s.position, s.forward);
  const Vector3 r = s.right, f = s.forward * (0.5f * depth);
  const float w = s.halfWidth;
  engine::MeshData& checker = batch.list({kChecker, 0, false});
  // 8 × 2 squares per repeat: squares of depth / 2 across the whole width.
  const float uw = 2.0f * w / (4.0f * depth);
  const Vector3 c = centre + kUp * (kMarkLift + 0.005f);
  Quad(checker, c - r * w - f, c + r * w - f, c + r * w + f, c - r * w + f, {0, 0}, {uw, 0}, {uw, 1}, {0, 1},
       Color{1, 1, 1, 1});
  report.startLine = true;
  report.startLineAt = centre;

  // The gantry: posts just outside the walls, a beam and a banner over the road.
  engine::MeshData& frame = batch.textured(std::string());
  const float reach = edge(s) + wallThickness + 0.45f, height = 5.6f;
  const engine::Matrix4 turn = glm::mat4(glm::mat3(r, kUp, s.forward));
  const auto box = [&](const Vector3& mid, const Vector3& size, const Color& col) {
    scenery_shapes::Box(frame, glm::scale(glm::translate(engine::Matrix4(1.0f), mid) * turn, size), col);
  };
  const Vector3 foot = centre + kUp * -1.0f;  // posts reach into a bank below a raised road
  for (float side : {-1.0f, 1.0f}) box(foot + r * (side * reach) + kUp * (0.5f * (height + 1.0f)), {0.35f, height + 1.0f, 0.35f}, kGantry);
  box(centre + kUp * (height - 0.2f), {2.0f * reach + 0.35f, 0.4f, 0.4f}, kGantry);
  box(centre + kUp * (height - 1.0f), {2.0f * w, 1.2f, 0.12f}, d.bannerColor);
  // A checker band along the banner's foot on both faces.
  for (float face : {-1.0f, 1.0f}) {
    const Vector3 o = centre + kUp * (height - 1.45f) + s.forward * (face * 0.065f);
    Quad(checker, o - r * w, o + r * w, o + r * w + kUp * 0.25f, o - r * w + kUp * 0.25f, {0, 0}, {2.0f * w / 2.0f, 0},
         {2.0f * w / 2.0f, 0.25f}, {0, 0.25f}, Color{1, 1, 1, 1});
  }
  return s.along + glm::dot(centre - s.position, s.forward);
}

}  // namespace scenery_decor_detail
