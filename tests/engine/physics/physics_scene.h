#pragma once
// Small scenes for the physics tests: ground boxes and meshes, balls, and a
// component that writes down every contact call it gets, in order.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using engine::Vector3;

constexpr double kStep = 0.02;

/// A static box whose top face is at `top`, centred on x/z = 0.
inline engine::GameObject& ground_box(engine::World& w, float top = 0, Vector3 size = {20, 1, 20},
                                      const char* name = "Ground") {
  auto& g = w.create_object(name);
  g.transform.set_position({0, top - size.y / 2, 0});
  g.add_component<engine::BoxCollider>().size = size;
  return g;
}

/// A flat square grid mesh at height `y`: cells × cells squares, two triangles each.
inline void grid_mesh(int cells, float extent, float y, std::vector<Vector3>& v, std::vector<int>& t) {
  v.clear();
  t.clear();
  const float step = extent / cells;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) v.push_back({-extent / 2 + i * step, y, -extent / 2 + j * step});
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
}

inline engine::GameObject& ground_mesh(engine::World& w, float top = 0, int cells = 10, float extent = 20) {
  auto& g = w.create_object("Ground");
  std::vector<Vector3> v;
  std::vector<int> t;
  grid_mesh(cells, extent, top, v, t);
  g.add_component<engine::MeshCollider>().set_mesh(std::move(v), std::move(t));
  return g;
}

/// A dynamic ball of radius `r`.
inline engine::Rigidbody& ball(engine::World& w, Vector3 at, float r = 0.5f, const char* name = "Ball") {
  auto& b = w.create_object(name);
  b.transform.set_position(at);
  b.add_component<engine::SphereCollider>().radius = r;
  return b.add_component<engine::Rigidbody>();
}

/// A dynamic box of edge `size`.
inline engine::Rigidbody& crate(engine::World& w, Vector3 at, Vector3 size = {1, 1, 1}, const char* name = "Crate") {
  auto& b = w.create_object(name);
  b.transform.set_position(at);
  b.add_component<engine::BoxCollider>().size = size;
  return b.add_component<engine::Rigidbody>();
}

/// Runs a function at every physics step, before the world moves (where game code adds forces).
class StepHook : public engine::Component {
  VEXO_COMPONENT(StepHook)
 public:
  std::function<void()> each_step;
  void on_fixed_update() override {
    if (each_step) each_step();
  }
};

/// Writes down every contact call: "trigger_enter Zone", "collision_exit Ground", …
class ContactLog : public engine::Component {
  VEXO_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> enters;  ///< copies of the collisions passed to on_collision_enter
  std::function<void(const std::string&)> hook;

  void on_trigger_enter(engine::Collider& c) override { add("trigger_enter " + c.game_object().name); }
  void on_trigger_exit(engine::Collider& c) override { add("trigger_exit " + c.game_object().name); }
  void on_collision_enter(const engine::Collision& c) override {
    enters.push_back(c);
    add("collision_enter " + c.gameObject->name);
  }
  void on_collision_stay(const engine::Collision& c) override { ++stays; last_stay = c; }
  void on_collision_exit(const engine::Collision& c) override { add("collision_exit " + c.gameObject->name); }

  int stays = 0;
  engine::Collision last_stay;

 private:
  void add(const std::string& e) {
    events.push_back(e);
    if (hook) hook(e);
  }
};

}  // namespace physics_test
