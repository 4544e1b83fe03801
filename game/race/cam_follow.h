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
  /// Hands the viewport to the Camera on this object, which draws it.
  void on_late_update() override;

  /// Follows `car`'s camTarget; with b_Splitscreen the camera takes the left half (0, 0, 0.5, 1).
  void InitCamera(CarController& car, bool b_Splitscreen);
  /// Follows `car`'s camTarget; with b_Splitscreen "P1" takes the top half (0, 0.5, 1, 1),
  /// "P2" the bottom half (0, −0.5, 1, 1); another name keeps the viewport.
  void InitCameraHorizontal(CarController& car, bool b_Splitscreen, const std::string& PlayerName);
  /// Toggles b_Pause.
  void Pause();

  /// Angle interpolation from a to b (degrees) by t clamped to 0…1, the shorter way across 360°.
  static float LerpAngle(float a, float b, float t);

 private:
  /// target = the car's camTarget (reported when the car has none).
  void TakeTarget(CarController& car);
};
