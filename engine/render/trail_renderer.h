#pragma once
// TrailRenderer: a flat ribbon left on the ground along the path its object
// moves (skid marks). While the object moves, a point is recorded each time it
// has gone `minVertexDistance` from the last one; the ribbon joins the points,
// `width` wide, lying flat (its face up), and fades out over `time` seconds
// when `time` is more than 0 (a point older than `time` is dropped). At most
// `maxPoints` points are kept, the oldest going first. A trail that stops
// moving (a mark detached from its wheel) stays where it is.
//
// Points are recorded in the frame's late update, in world space.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TrailRenderer : public Component {
  VEXO_COMPONENT(TrailRenderer)
 public:
  float width = 0.05f;                     ///< ribbon width in world units (more than 0)
  Color color{0.08f, 0.08f, 0.08f, 0.6f};  ///< flat colour; alpha below 1 is see-through
  float time = 0.0f;                       ///< seconds a point lasts; 0 keeps every point
  float minVertexDistance = 0.05f;         ///< distance between recorded points (more than 0)
  int maxPoints = 256;                     ///< most points kept (at least 2)
  bool emitting = true;                    ///< false: no new points (the ribbon stays)

  template <class V>
  void fields(V& v) {
    v("width", width);
    v("color", color);
    v("time", time);
    v("minVertexDistance", minVertexDistance);
    v("maxPoints", maxPoints);
    v("emitting", emitting);
  }
  bool check_fields(std::string& field, std::string& problem) const override;

  struct Point {
    Vector3 position{0.0f};
    float time = 0.0f;  ///< the World's time when recorded
  };

  /// Records the object's position when it moved far enough, drops expired points.
  void on_late_update() override;
  /// Records `position` at `now` (as on_late_update does with the object's position and the World's time).
  void record(const Vector3& position, float now);
  /// The recorded points, oldest first.
  const std::vector<Point>& points() const { return points_; }
  /// Forgets every point.
  void clear();

 private:
  std::vector<Point> points_;
};

}  // namespace engine
