#pragma once
// Vexo_Skid: skid marks under the wheels while the car's skid sound plays, and
// the skid sound of a computer car (on while its driver is knocked by an
// impact). Each time the sound comes on, one mark per wheel group is created
// from the ObjTrail template as a child of the group, just above the ground;
// a mark follows its wheel while the wheel's ground ray (and the front ray, if
// there is one) touches ground and the sound stays on. When the wheel leaves
// the ground or the sound stops, the mark is detached where it is and stays on
// the track; marks are never destroyed here (their lifetime is the template's).
//
// The skid sound of a human car is switched by the car's physics step at full
// steering lock; this component only reads it.

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/data/fields.h"
#include "game/track/car_ai.h"
#include "game/vehicle/car_controller.h"

class Vexo_Skid : public engine::Component {
  VEXO_COMPONENT(Vexo_Skid)
 public:
  /// Name of the object below the car that carries the skid sound.
  static constexpr std::string_view kSkidSoundObject = "a_Skid";
  /// Name of the optional front ray origin below the car.
  static constexpr std::string_view kFrontRayObject = "Front_Ray_SlowCar";

  bool Auto = true;                 ///< find the sound, front ray and wheel groups on start
  float rayDistance = 0.3f;         ///< ground ray length; the car's SpringHeight when Auto
  float OffsetYPosition = 0.16f;    ///< height of a new mark above the ray's end
  engine::Ref<engine::AudioSource> carSkidSound;
  engine::TemplateRef ObjTrail;     ///< template of one mark
  bool lastFrameSkid = false;       ///< the skid sound was muted in the previous step
  std::vector<engine::Ref<engine::GameObject>> Grp_Wheels;        ///< wheel groups (parents of the wheel pivots)
  std::vector<engine::Ref<engine::GameObject>> listCurrentTrail;  ///< mark attached to each group, or none
  engine::Ref<CarController> carController;
  engine::Ref<CarAI> carAI;         ///< the car's computer driver, if any
  engine::Ref<engine::GameObject> Front_Ray;

  template <class V>
  void fields(V& v) {
    v("Auto", Auto);
    v("rayDistance", rayDistance);
    v("OffsetYPosition", OffsetYPosition);
    v("carSkidSound", carSkidSound);
    v("ObjTrail", ObjTrail);
    v("lastFrameSkid", lastFrameSkid);
    v("Grp_Wheels", Grp_Wheels);
    v("listCurrentTrail", listCurrentTrail);
    v("carController", carController);
    v("carAI", carAI);
    v("Front_Ray", Front_Ray);
  }

  /// With Auto: finds the skid sound, the front ray, the car and its wheel groups.
  void on_start() override;
  /// Drives a computer car's skid sound, creates marks when the sound comes on, detaches them.
  void on_fixed_update() override;

 private:
  void FindParts();
  bool SoundOn() const { return carSkidSound && !carSkidSound->mute; }
  void CreateMarks();
};
