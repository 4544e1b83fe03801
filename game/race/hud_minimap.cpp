/*
 * Draws the circuit as a flat line and moves a dot over it for each car. on_start resolves the
 * references and reports what is missing; on_update calls Build every frame until it succeeds,
 * which needs the race manager's b_initDone. Build derives centre_ and scale_, and MapPoint
 * applies them to both the line and the cars, so the two stay aligned. dots_ takes its length and
 * index order from list_Cars at that moment, and the index is how a dot finds its car later.
 */
#include "game/race/hud_minimap.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/line_graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/race/game_manager.h"
#include "game/track/waypoint_circuit.h"

VEXO_REGISTER_COMPONENT(HUD_Minimap)

bool HUD_Minimap::check_fields(std::string& field, std::string& problem) const {
  // The negated range makes NaN fail as well. Build divides by 1 - 2 * padding, which would reach
  // zero at 0.5.
  if (!(padding >= 0.0f && padding < 0.5f)) {
    field = "padding";
    problem = "must be from 0 to below 0.5";
    return false;
  }
  if (!(dotSize > 0.0f) || !(playerDotSize > 0.0f)) {
    field = dotSize > 0.0f ? "playerDotSize" : "dotSize";
    problem = "must be above 0";
    return false;
  }
  return true;
}

void HUD_Minimap::on_start() {
  if (!gManager)
    if (engine::GameObject* o = world().find(Game_Manager::kObjectName)) gManager = o->get_component<Game_Manager>();
  if (!circuit)
    if (engine::GameObject* o = world().find(WaypointCircuit::kObjectName)) circuit = o->get_component<WaypointCircuit>();
  std::string missing;
  if (!game_object().get_component<engine::LineGraphic>()) missing = "its object has no LineGraphic to draw the track in";
  else if (!game_object().get_component<engine::RectTransform>()) missing = "its object has no RectTransform";
  else if (!circuit) missing = "field 'circuit': no circuit is set or on '" + std::string(WaypointCircuit::kObjectName) + "'";
  else if (!gManager) missing = "field 'gManager': no race manager is set or named 'Game_Manager'";
  if (!missing.empty()) {
    // Also silences the waypoint error in Build, so one map logs at most one problem.
    reported_ = true;
    engine::log::error("HUD_Minimap on '" + game_object().name + "': " + missing + "; the map stays empty");
  }
}

// World x runs across the map and world z up it, so centre_.y holds a z value and height is
// ignored.
engine::Vector2 HUD_Minimap::MapPoint(const engine::Vector3& p) const {
  return {0.5f + (p.x - centre_.x) * scale_.x, 0.5f + (p.z - centre_.y) * scale_.y};
}

bool HUD_Minimap::Build() {
  auto* line = game_object().get_component<engine::LineGraphic>();
  auto* rect = game_object().get_component<engine::RectTransform>();
  // Returning false leaves built_ unset, so on_update tries again on the next frame.
  if (!line || !rect || !circuit || !gManager || !gManager->b_initDone) return false;
  const std::vector<engine::Vector3>& pts = circuit->points;
  // With the first point repeated at the end, two waypoints make three entries. The test also
  // protects the read of pts[0] below.
  if (pts.size() < 3) {
    if (!reported_)
      engine::log::error("HUD_Minimap on '" + game_object().name + "': circuit '" + circuit->game_object().name +
                         "' has fewer than two waypoints; the map stays empty");
    reported_ = true;
    return false;
  }
  engine::Vector2 lo{pts[0].x, pts[0].z}, hi = lo;
  for (const engine::Vector3& p : pts) {
    lo = glm::min(lo, engine::Vector2(p.x, p.z));
    hi = glm::max(hi, engine::Vector2(p.x, p.z));
  }
  // One scale for both axes, in world units per canvas unit, so the track keeps its shape in a
  // rectangle of any proportions.
  const engine::Vector2 size = glm::max(rect->sizeDelta, engine::Vector2(1.0f, 1.0f));
  // The floor keeps the divisions below finite when all the points coincide.
  const engine::Vector2 span = glm::max(hi - lo, engine::Vector2(1e-3f, 1e-3f));
  // The tighter axis decides. A 400 by 100 track in a 200 by 100 rectangle with padding 0.1 gives
  // max(400 / 160, 100 / 80) = 2.5 units per canvas unit, so scale_ is (0.002, 0.004): the line
  // spans 0.1 to 0.9 across and 0.3 to 0.7 up.
  const float units_per_canvas = std::max(span.x / (size.x * (1.0f - 2.0f * padding)),
                                          span.y / (size.y * (1.0f - 2.0f * padding)));
  centre_ = 0.5f * (lo + hi);
  scale_ = engine::Vector2(1.0f / (units_per_canvas * size.x), 1.0f / (units_per_canvas * size.y));
  line->points.clear();
  // The cache repeats the first point at the end; the closed line joins it itself.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) line->points.push_back(MapPoint(pts[i]));
  line->closed = true;

  const auto& cars = gManager->list_Cars;
  dots_.assign(cars.size(), nullptr);
  auto make_dot = [&](std::size_t i) {
    if (!cars[i]) return;
    const bool mine = static_cast<int>(i) == playerIndex;
    engine::GameObject& dot = world().create_object(game_object().name + "_Dot" + std::to_string(i + 1), &game_object());
    auto& r = dot.add_component<engine::RectTransform>();
    const float s = mine ? playerDotSize : dotSize;
    r.sizeDelta = {s, s};
    auto& image = dot.add_component<engine::Image>();
    image.raycastTarget = false;
    image.cornerRadius = 0.5f * s;
    image.color = mine ? playerDotColor : dotColor;
    if (mine) {
      image.borderWidth = 2.0f;
      image.borderColor = playerRingColor;
    }
    dots_[i] = &dot;
  };
  for (std::size_t i = 0; i < cars.size(); ++i)
    if (static_cast<int>(i) != playerIndex) make_dot(i);
  // Created last because later children are drawn on top. An index outside the list gives no
  // player dot.
  if (playerIndex >= 0 && static_cast<std::size_t>(playerIndex) < cars.size()) make_dot(playerIndex);
  built_ = true;
  return true;
}

void HUD_Minimap::on_update() {
  if (!built_ && !Build()) return;
  // Bound to a shared empty list when there is no race manager: a conditional with a temporary
  // list would copy the manager's list every frame.
  static const std::vector<engine::Ref<CarController>> kNoCars;
  const std::vector<engine::Ref<CarController>>& cars = gManager ? gManager->list_Cars : kNoCars;
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    engine::GameObject* dot = dots_[i].get();
    if (!dot) continue;
    const CarController* car = i < cars.size() ? cars[i].get() : nullptr;
    dot->set_active(car != nullptr);
    if (!car) continue;
    if (auto* r = dot->get_component<engine::RectTransform>()) {
      // A car outside the mapped area is held at the rectangle's edge instead of leaving the map.
      const engine::Vector2 f = glm::clamp(MapPoint(car->game_object().transform.position()), engine::Vector2(0.0f),
                                           engine::Vector2(1.0f));
      // With both anchors on one point, the dot follows the fraction while sizeDelta alone sets
      // its size.
      r->anchorMin = r->anchorMax = f;
      r->anchoredPosition = {0.0f, 0.0f};
    }
  }
}
