#include "engine/physics/triangle_ray_tree.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

/// Triangles per leaf.
constexpr int kLeafSize = 4;
/// Deeper than this a node becomes a leaf whatever its size (the walk's stack holds the rest).
constexpr int kMaxDepth = 80;
/// Padding of every triangle's bounds: Bullet's test accepts a hit a little outside an edge
/// (at most a ten-thousandth of the triangle's longest side away), and the slab test rounds
/// in proportion to the coordinates. Each term is several times what it covers.
constexpr float kSizePad = 1e-3f;
constexpr float kCoordinatePad = 4e-6f;
constexpr float kAbsolutePad = 1e-5f;

}  // namespace

void TriangleRayTree::clear() {
  nodes_.clear();
  triangles_.clear();
}

void TriangleRayTree::build(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
  clear();
  const int count = static_cast<int>(indices.size() / 3);
  if (count == 0) return;
  // Per triangle: its padded bounds (lo x, y, z, hi x, y, z) and its centre.
  std::vector<float> box(6 * static_cast<size_t>(count)), centre(3 * static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = vertices[3 * static_cast<size_t>(indices[3 * t]) + a];
    for (int k = 1; k < 3; ++k)
      for (int a = 0; a < 3; ++a) {
        const float v = vertices[3 * static_cast<size_t>(indices[3 * t + k]) + a];
        lo[a] = std::min(lo[a], v);
        hi[a] = std::max(hi[a], v);
      }
    const float size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    for (int a = 0; a < 3; ++a) {
      const float pad = kAbsolutePad + kSizePad * size + kCoordinatePad * (std::fabs(lo[a]) + std::fabs(hi[a]));
      box[6 * t + a] = lo[a] - pad;
      box[6 * t + 3 + a] = hi[a] + pad;
      centre[3 * t + a] = 0.5f * (lo[a] + hi[a]);
    }
  }
  std::vector<int> order(count);
  for (int t = 0; t < count; ++t) order[t] = t;
  nodes_.reserve(2 * static_cast<size_t>(count / kLeafSize + 1));
  build_node(order, centre, box, 0, count, 0);
  // Triangles in leaf order, read exactly as Bullet reads them from the mesh, with their
  // planes worked out as Bullet's test does.
  triangles_.resize(count);
  for (int k = 0; k < count; ++k) {
    Triangle& tri = triangles_[k];
    const int t = order[k];
    tri.index = t;
    for (int c = 0; c < 3; ++c) {
      const btScalar* v = &vertices[3 * static_cast<size_t>(indices[3 * t + c])];
      tri.corner[c] = btVector3(v[0], v[1], v[2]);
    }
    btVector3 v10;
    v10 = tri.corner[1] - tri.corner[0];
    btVector3 v20;
    v20 = tri.corner[2] - tri.corner[0];
    tri.normal = v10.cross(v20);
    tri.dist = tri.corner[0].dot(tri.normal);
  }
}

int TriangleRayTree::build_node(std::vector<int>& order, std::vector<float>& centre, std::vector<float>& box,
                                int begin, int end, int depth) {
  const int self = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  Node n{};
  float clo[3], chi[3];
  for (int a = 0; a < 3; ++a) {
    n.lo[a] = clo[a] = INFINITY;
    n.hi[a] = chi[a] = -INFINITY;
  }
  for (int k = begin; k < end; ++k) {
    const int t = order[k];
    for (int a = 0; a < 3; ++a) {
      n.lo[a] = std::min(n.lo[a], box[6 * t + a]);
      n.hi[a] = std::max(n.hi[a], box[6 * t + 3 + a]);
      clo[a] = std::min(clo[a], centre[3 * t + a]);
      chi[a] = std::max(chi[a], centre[3 * t + a]);
    }
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
  if (end - begin <= kLeafSize || depth >= kMaxDepth || !(chi[axis] > clo[axis])) {
    n.count = end - begin;
    n.first = begin;
    n.right = -1;
    nodes_[self] = n;
    return self;
  }
  // Median split along the widest spread of the centres.
  const int middle = begin + (end - begin) / 2;
  std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                   [&](int x, int y) { return centre[3 * x + axis] < centre[3 * y + axis]; });
  n.count = 0;
  n.first = 0;
  nodes_[self] = n;
  build_node(order, centre, box, begin, middle, depth + 1);
  const int right = build_node(order, centre, box, middle, end, depth + 1);
  nodes_[self].right = right;
  return self;
}

}  // namespace engine::physics_detail
