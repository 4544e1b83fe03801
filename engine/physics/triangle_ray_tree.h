#pragma once
// A bounding-volume tree over the triangles of one static mesh, for ray casts
// only. Rays against the track are most of the physics cost of a race, and
// Bullet's own tree is built for overlap queries: its walk visits every node
// along the whole ray and stops at nothing. This one is walked nearest child
// first and drops every node that starts beyond the closest hit found so far.
//
// The triangle test is Bullet's ray-triangle test operation for operation
// (same edge tolerance, same normal, same fraction), so a ray gives the same
// hit, to the bit, as Bullet's mesh ray test; the tree's node bounds are
// padded so that no triangle Bullet would report is ever skipped.
//
// Coordinates are the mesh's own (the shape's local frame); the caller moves
// the ray into that frame as Bullet does. Internal to engine/physics.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

namespace engine::physics_detail {

class TriangleRayTree {
 public:
  /// Builds the tree over `indices.size() / 3` triangles of `vertices` (x, y, z per vertex).
  /// The indices must have been checked against the vertex count.
  void build(const std::vector<btScalar>& vertices, const std::vector<int>& indices);
  void clear();
  bool empty() const { return nodes_.empty(); }

  /// Casts the segment `from` → `to` against the triangles. `report(normal, fraction, index)`
  /// is called for every triangle the segment crosses before `fraction` (as Bullet reports a
  /// hit: the unit normal turned towards `from`, the fraction along the segment and the
  /// triangle's index in the mesh) and returns the fraction from which hits still count.
  /// `fraction` is where the search starts (1: the whole segment).
  template <class Report>
  void cast(const btVector3& from, const btVector3& to, btScalar fraction, Report&& report) const;

 private:
  struct Node {
    float lo[3];
    int32_t right;  ///< inner node: index of the second child (the first follows this node)
    float hi[3];
    int32_t count;  ///< leaf: number of triangles from `first`; inner node: 0
    int32_t first;
  };
  struct Segment;
  int build_node(std::vector<int>& order, std::vector<float>& centre, std::vector<float>& box, int begin,
                 int end, int depth);
  bool crosses(const Node& n, const Segment& s, float limit) const;
  /// A triangle as Bullet reads it, with the plane its test works out first (the same
  /// operations, so the same values, made once instead of for every ray).
  struct Triangle {
    btVector3 corner[3];
    btVector3 normal;  ///< (corner 1 − corner 0) × (corner 2 − corner 0), not unit
    btScalar dist;     ///< corner 0 · normal
    int32_t index;     ///< the mesh's triangle index
  };
  /// Bullet's triangle test; returns the new fraction.
  template <class Report>
  static btScalar test(const Triangle& t, const btVector3& from, const btVector3& to, btScalar fraction,
                       Report& report);

  std::vector<Node> nodes_;
  std::vector<Triangle> triangles_;  ///< in leaf order
};

struct TriangleRayTree::Segment {
  float origin[3];
  float inverse[3];  ///< 1 / direction; ±1e30 on an axis the segment does not move along
  int main_axis;     ///< the axis it moves along most
};

inline bool TriangleRayTree::crosses(const Node& n, const Segment& s, float limit) const {
  // Branch-free slab test; an axis the segment does not move along has a huge inverse, which
  // gives ±huge (or 0 on the boundary) and so the right answer without a special case.
  float t0 = 0.0f, t1 = limit;
  for (int a = 0; a < 3; ++a) {
    const float u = (n.lo[a] - s.origin[a]) * s.inverse[a];
    const float v = (n.hi[a] - s.origin[a]) * s.inverse[a];
    t0 = std::max(t0, std::min(u, v));
    t1 = std::min(t1, std::max(u, v));
  }
  return t0 <= t1;
}

template <class Report>
btScalar TriangleRayTree::test(const Triangle& t, const btVector3& from, const btVector3& to, btScalar fraction,
                               Report& report) {
  const btVector3& vert0 = t.corner[0];
  const btVector3& vert1 = t.corner[1];
  const btVector3& vert2 = t.corner[2];
  const btVector3& normal = t.normal;
  const btScalar dist = t.dist;
  btScalar dist_a = normal.dot(from);
  dist_a -= dist;
  btScalar dist_b = normal.dot(to);
  dist_b -= dist;
  if (dist_a * dist_b >= btScalar(0.0)) return fraction;  // both ends on one side
  const btScalar proj_length = dist_a - dist_b;
  const btScalar distance = dist_a / proj_length;
  if (!(distance < fraction)) return fraction;
  btScalar edge_tolerance = normal.length2();
  edge_tolerance *= btScalar(-0.0001);
  btVector3 point;
  point.setInterpolate3(from, to, distance);
  btVector3 v0p;
  v0p = vert0 - point;
  btVector3 v1p;
  v1p = vert1 - point;
  btVector3 cp0;
  cp0 = v0p.cross(v1p);
  if (!(btScalar(cp0.dot(normal)) >= edge_tolerance)) return fraction;
  btVector3 v2p;
  v2p = vert2 - point;
  btVector3 cp1;
  cp1 = v1p.cross(v2p);
  if (!(btScalar(cp1.dot(normal)) >= edge_tolerance)) return fraction;
  btVector3 cp2;
  cp2 = v2p.cross(v0p);
  if (!(btScalar(cp2.dot(normal)) >= edge_tolerance)) return fraction;
  btVector3 unit = normal;
  unit.normalize();
  if (dist_a <= btScalar(0.0)) return report(-unit, distance, t.index);
  return report(unit, distance, t.index);
}

template <class Report>
void TriangleRayTree::cast(const btVector3& from, const btVector3& to, btScalar fraction, Report&& report) const {
  if (nodes_.empty()) return;
  Segment s;
  s.main_axis = 0;
  float longest = -1.0f;
  for (int a = 0; a < 3; ++a) {
    const float d = to[a] - from[a];
    s.origin[a] = from[a];
    s.inverse[a] = d == 0.0f ? std::copysign(1e30f, d) : 1.0f / d;
    if (std::fabs(d) > longest) {
      longest = std::fabs(d);
      s.main_axis = a;
    }
  }
  // Depth is bounded by the build (see build_node), so a fixed stack is enough.
  int32_t stack[96];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& n = nodes_[stack[--depth]];
    // A little beyond the closest hit, so rounding never drops a node holding an equal one.
    if (!crosses(n, s, fraction * 1.0001f + 1e-6f)) continue;
    if (n.count > 0) {
      for (int k = n.first, end = n.first + n.count; k < end; ++k)
        fraction = test(triangles_[k], from, to, fraction, report);
      continue;
    }
    // Nearer child on top: along the axis the segment moves most, the child on its side.
    const int32_t first = static_cast<int32_t>(&n - nodes_.data()) + 1;
    const Node& a = nodes_[first];
    const Node& b = nodes_[n.right];
    const int axis = s.main_axis;
    const bool a_nearer = s.inverse[axis] >= 0 ? a.lo[axis] <= b.lo[axis] : a.hi[axis] >= b.hi[axis];
    stack[depth++] = a_nearer ? n.right : first;
    stack[depth++] = a_nearer ? first : n.right;
  }
}

}  // namespace engine::physics_detail
