#pragma once
// Cam_Follow: a player's chase camera. It trails its target (the car's
// `camTarget` object) at `distance` behind and `height` above it, eases
// toward the target's heading and height, and always looks at the target. It
// sits on an object tagged "CarCamera" (the pause controller finds cameras by
// that tag) that also carries the camera; the renderer draws through the
// object's pose into `viewport`.
//
// In a two-player race the race manager splits the screen: side by side
// (player 1 on the left half) or one above the other (player 1 on the top
// half). A one-player race uses the full screen.
//
// The camera never looks through something solid: when a static collider
// (walls, ground, the track; not cars or anything else that moves, not
// triggers) lies between the target and the place the camera wants, the
// camera is pulled in along that line to stay `obstacleRadius` in front of
// it, at once, and eases back out at `obstacleReturnSpeed` once the way is
// clear. With a clear way it stands exactly where the follow rule puts it.
// Its field of view widens by up to `speedFieldOfView` degrees as the
// followed car nears its top speed, eased at `fieldOfViewDamping`.

#include <string>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/core/game_object.h"

class CarController;

/// A camera's part of the screen as (x, y, width, height) in fractions of the
/// screen, origin at the bottom left. The part outside the screen is cut off
/// when drawing (the bottom half of a horizontal split is (0, −0.5, 1, 1)).
/// The same rectangle the engine's Camera draws with.
using ViewportRect = engine::ViewRect;

class Cam_Follow : public engine::Component {
  VEXO_COMPONENT(Cam_Follow)
 public:
  /// Tag of the objects that carry a chase camera.
  static constexpr std::string_view kTag = "CarCamera";

  engine::Ref<engine::GameObject> target;  ///< the point followed: the car's camTarget
  float distance = 10.0f;                  ///< horizontal distance behind the target
  float height = 5.0f;                     ///< height above the target
  float rotationDamping = 0.0f;            ///< per second: how fast the heading follows
  float heightDamping = 0.0f;              ///< per second: how fast the height follows
  bool b_Pause = false;                    ///< while true the camera does not move
  bool b_Find_Target_Automatically = false;  ///< on start, follow a car of the scene
  ViewportRect viewport;                   ///< the camera's part of the screen (full screen by default)
  float obstacleRadius = 0.12f;            ///< distance kept from a wall between the target and the camera
  float obstacleReturnSpeed = 2.0f;        ///< per second: how fast a pulled-in camera eases back out
  float speedFieldOfView = 8.0f;           ///< degrees added to the field of view at the car's top speed
  float fieldOfViewDamping = 2.0f;         ///< per second: how fast the field of view follows the speed

  template <class V>
  void fields(V& v) {
    v("target", target);
    v("distance", distance);
    v("height", height);
    v("rotationDamping", rotationDamping);
    v("heightDamping", heightDamping);
    v("b_Pause", b_Pause);
    v("b_Find_Target_Automatically", b_Find_Target_Automatically);
    v("viewport", viewport);
    v("obstacleRadius", obstacleRadius);
    v("obstacleReturnSpeed", obstacleReturnSpeed);
    v("speedFieldOfView", speedFieldOfView);
    v("fieldOfViewDamping", fieldOfViewDamping);
  }
  template <class R>
  void operations(R& r) {
    r("Pause", &Cam_Follow::Pause);
  }

  /// With b_Find_Target_Automatically: follows the camTarget of the cars tagged "Car"
  /// (the last one found wins).
  void on_start() override;
  /// The follow step (nothing while paused or without a target).
  void on_fixed_update() override;
  /// Hands the viewport and the field of view to the Camera on this object, which draws them.
  void on_late_update() override;
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Follows `car`'s camTarget; with b_Splitscreen the camera takes the left half (0, 0, 0.5, 1).
  void InitCamera(CarController& car, bool b_Splitscreen);
  /// Follows `car`'s camTarget; with b_Splitscreen "P1" takes the top half (0, 0.5, 1, 1),
  /// "P2" the bottom half (0, −0.5, 1, 1); another name keeps the viewport.
  void InitCameraHorizontal(CarController& car, bool b_Splitscreen, const std::string& PlayerName);
  /// Toggles b_Pause.
  void Pause();

  /// Angle interpolation from a to b (degrees) by t clamped to 0…1, the shorter way across 360°.
  static float LerpAngle(float a, float b, float t);

  /// Share (0…1) of the wanted distance the camera stands at now: 1 with a clear way.
  float PullIn() const { return pull_; }

 private:
  /// target = the car's camTarget (reported when the car has none).
  void TakeTarget(CarController& car);
  /// Share of the way from `from` to `to` that is clear of static colliders, less obstacleRadius.
  float ClearShare(const engine::Vector3& from, const engine::Vector3& to);
  /// The car whose camTarget is followed (nullptr when the target belongs to no car).
  const CarController* FollowedCar();

  float pull_ = 1.0f;                   // share of the wanted distance in use
  float followHeight_ = 0.0f;           // the follow rule's height while pulled in
  engine::Vector3 placed_{0.0f};        // where this camera last put itself
  float baseFieldOfView_ = -1.0f;       // the Camera's own field of view (below 0: not read yet)
  float extraFieldOfView_ = 0.0f;       // degrees added for speed now
  engine::Ref<engine::GameObject> carOf_;   // target the followed car was looked up for
  engine::Ref<CarController> followedCar_;
};
