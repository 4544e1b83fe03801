#include "game/race/cam_follow.h"

#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/common/math_helpers.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(Cam_Follow)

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

  heading = LerpAngle(heading, wantedHeading, rotationDamping * dt);
  currentHeight = Lerp(currentHeight, wantedHeight, heightDamping * dt);

  const engine::Quaternion turn = engine::Transform::quaternion_from_euler({0.0f, heading, 0.0f});
  engine::Vector3 p = t.position() - turn * engine::Vector3(0, 0, 1) * distance;
  p.y = currentHeight;
  transform().set_position(p);
  transform().look_at(t.position());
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
  if (auto* cam = game_object().get_component<engine::Camera>())
    cam->rect = viewport;
}
