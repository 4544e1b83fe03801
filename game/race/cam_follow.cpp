#include "game/race/cam_follow.h"

#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/common/math_helpers.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(Cam_Follow)

namespace {

/// The camera comes no closer to its target than this share of the wanted distance.
constexpr float kMinPull = 0.1f;
/// Ray casts a pulled-in probe may spend stepping past cars and other moving things.
constexpr int kMaxSkips = 4;

/// Distance along the ray to the first static, solid collider within `length`, or `length`.
float FirstStaticHit(engine::Physics& physics, engine::Vector3 from, const engine::Vector3& dir, float length,
                     engine::Vector3* normal) {
  float travelled = 0.0f;
  for (int i = 0; i <= kMaxSkips; ++i) {
    engine::RaycastHit hit;
    if (!physics.raycast(from, dir, hit, length - travelled, engine::Physics::kDefaultRaycastLayers)) break;
    if (!hit.collider || !hit.collider->attached_rigidbody()) {
      if (normal) *normal = hit.normal;
      return travelled + hit.distance;
    }
    // A car or another moving body: look on past it.
    constexpr float kStepPast = 0.01f;
    travelled += hit.distance + kStepPast;
    from = hit.point + dir * kStepPast;
    if (travelled >= length) break;
  }
  return length;
}

}  // namespace

float Cam_Follow::LerpAngle(float a, float b, float t) {
  float delta = std::fmod(b - a, 360.0f);
  if (delta < 0.0f) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * std::clamp(t, 0.0f, 1.0f);
}

void Cam_Follow::on_start() {
  if (!b_Find_Target_Automatically) return;
  for (engine::GameObject* o : world().find_all_with_tag("Car"))
    if (auto* car = o->get_component<CarController>()) TakeTarget(*car);
}

void Cam_Follow::on_fixed_update() {
  if (b_Pause || !target) return;
  const float dt = world().delta_time();
  const engine::Transform& t = target->transform;

  const float wantedHeading = t.euler_angles().y;
  const float wantedHeight = t.position().y + height;
  float heading = transform().euler_angles().y;
  float currentHeight = transform().position().y;

  // A pulled-in camera stands lower or higher than the follow rule says: go on from the rule's height
  // (unless something else has moved the camera since).
  if (pull_ < 1.0f && transform().position() == placed_) currentHeight = followHeight_;

  heading = LerpAngle(heading, wantedHeading, rotationDamping * dt);
  currentHeight = Lerp(currentHeight, wantedHeight, heightDamping * dt);

  const engine::Quaternion turn = engine::Transform::quaternion_from_euler({0.0f, heading, 0.0f});
  engine::Vector3 p = t.position() - turn * engine::Vector3(0, 0, 1) * distance;
  p.y = currentHeight;
  followHeight_ = currentHeight;

  // In front of anything solid at once; back out smoothly.
  const float clear = ClearShare(t.position(), p);
  if (clear <= pull_) {
    pull_ = clear;
  } else {
    pull_ += (clear - pull_) * std::clamp(obstacleReturnSpeed * dt, 0.0f, 1.0f);
    if (clear - pull_ < 1e-3f) pull_ = clear;
  }
  if (pull_ < 1.0f) p = t.position() + (p - t.position()) * pull_;

  transform().set_position(p);
  transform().look_at(t.position());
  placed_ = transform().position();

  // A little wider at speed.
  float wantedExtra = 0.0f;
  if (const CarController* car = FollowedCar(); car && car->rb) {
    const float top = car->EffectiveMaxSpeed();
    if (top > 0.0f) wantedExtra = speedFieldOfView * std::clamp(glm::length(car->rb->velocity()) / top, 0.0f, 1.0f);
  }
  extraFieldOfView_ = Lerp(extraFieldOfView_, wantedExtra, fieldOfViewDamping * dt);
}

float Cam_Follow::ClearShare(const engine::Vector3& from, const engine::Vector3& to) {
  const engine::Vector3 way = to - from;
  const float length = glm::length(way);
  if (length < 1e-4f) return 1.0f;
  const engine::Vector3 dir = way / length;
  engine::Physics& physics = world().physics();

  float share = 1.0f;
  engine::Vector3 normal(0.0f);
  const float centre = FirstStaticHit(physics, from, dir, length, &normal);
  if (centre < length) {
    // Keep obstacleRadius from the surface itself, also where the ray meets it at a slant.
    const float slant = std::max(std::fabs(glm::dot(dir, normal)), 0.3f);
    share = (centre - obstacleRadius / slant) / length;
  }
  // The edges of the picture: rays to points around the camera catch a wall beside it.
  engine::Vector3 side = glm::cross(dir, engine::Vector3(0, 1, 0));
  side = glm::dot(side, side) > 1e-6f ? glm::normalize(side) : engine::Vector3(1, 0, 0);
  const engine::Vector3 up = glm::cross(side, dir);
  for (const engine::Vector3& offset : {side, -side, up, -up}) {
    const engine::Vector3 edge = way + offset * obstacleRadius;
    const float edgeLength = glm::length(edge);
    const float hit = FirstStaticHit(physics, from, edge / edgeLength, edgeLength, nullptr);
    if (hit < edgeLength) share = std::min(share, (hit - obstacleRadius) / edgeLength);
  }
  return std::clamp(share, kMinPull, 1.0f);
}

const CarController* Cam_Follow::FollowedCar() {
  if (!(carOf_ == target.get())) {
    carOf_ = target.get();
    followedCar_ = target ? target->get_component_in_parent<CarController>() : nullptr;
  }
  return followedCar_.get();
}

bool Cam_Follow::check_fields(std::string& field, std::string& problem) const {
  auto fail = [&](const char* name, const char* what) {
    field = name;
    problem = what;
    return false;
  };
  if (!(obstacleRadius >= 0.0f)) return fail("obstacleRadius", "must be 0 or more");
  if (!(obstacleReturnSpeed > 0.0f)) return fail("obstacleReturnSpeed", "must be more than 0");
  if (!(fieldOfViewDamping >= 0.0f)) return fail("fieldOfViewDamping", "must be 0 or more");
  if (!(speedFieldOfView > -60.0f && speedFieldOfView < 60.0f)) return fail("speedFieldOfView", "must be within ±60");
  return true;
}

void Cam_Follow::TakeTarget(CarController& car) {
  target = car.camTarget.get();
  if (!target)
    engine::log::error("Cam_Follow on '" + game_object().name + "': car '" + car.game_object().name +
                       "' has no camTarget (field 'camTarget'); the camera follows nothing");
}

void Cam_Follow::InitCamera(CarController& car, bool b_Splitscreen) {
  TakeTarget(car);
  if (b_Splitscreen) viewport = {0.0f, 0.0f, 0.5f, 1.0f};
}

void Cam_Follow::InitCameraHorizontal(CarController& car, bool b_Splitscreen, const std::string& PlayerName) {
  TakeTarget(car);
  if (!b_Splitscreen) return;
  if (PlayerName == "P1")
    viewport = {0.0f, 0.5f, 1.0f, 1.0f};
  else if (PlayerName == "P2")
    viewport = {0.0f, -0.5f, 1.0f, 1.0f};
}

void Cam_Follow::Pause() { b_Pause = !b_Pause; }

void Cam_Follow::on_late_update() {
  auto* cam = game_object().get_component<engine::Camera>();
  if (!cam) return;
  cam->rect = viewport;
  if (baseFieldOfView_ < 0.0f) baseFieldOfView_ = cam->fieldOfView;
  cam->fieldOfView = std::clamp(baseFieldOfView_ + extraFieldOfView_, 1.0f, 179.0f);
}
