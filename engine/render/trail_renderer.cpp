/*
 * Each late update passes the object's position to record(), which drops expired points, adds one
 * if the object moved far enough, and trims the front. Points therefore stay in time order, which
 * the expiry relies on.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

bool TrailRenderer::check_fields(std::string& field, std::string& problem) const {
  // Written as a negated comparison so that NaN is refused too.
  if (!(width > 0.0f)) {
    field = "width";
    problem = "must be more than 0, is " + std::to_string(width);
    return false;
  }
  if (!(time >= 0.0f)) {
    field = "time";
    problem = "must be 0 or more, is " + std::to_string(time);
    return false;
  }
  if (!(minVertexDistance > 0.0f)) {
    field = "minVertexDistance";
    problem = "must be more than 0, is " + std::to_string(minVertexDistance);
    return false;
  }
  if (maxPoints < 2) {
    field = "maxPoints";
    problem = "must be at least 2, is " + std::to_string(maxPoints);
    return false;
  }
  return true;
}

void TrailRenderer::on_late_update() { record(transform().position(), world().time()); }

void TrailRenderer::record(const Vector3& position, float now) {
  // With time 2 at now 10, points from 7 and 8 go and one from 9 stays. This runs before the
  // emitting test, so a stopped trail still expires.
  if (time > 0.0f) {
    const auto alive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time < time; });
    points_.erase(points_.begin(), alive);
  }
  if (!emitting) return;
  if (!points_.empty() && glm::distance(points_.back().position, position) < minVertexDistance) return;
  points_.push_back({position, now});
  // Fewer than two points can't form a ribbon, so the limit never drops below 2.
  const std::size_t most = static_cast<std::size_t>(std::max(maxPoints, 2));
  if (points_.size() > most) points_.erase(points_.begin(), points_.begin() + (points_.size() - most));
}

void TrailRenderer::clear() { points_.clear(); }

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::TrailRenderer)
