#pragma once
// CarController: the car. Every car of the grid, human or computer driven, is
// one object with this component and a rigid body. The car has no wheel
// colliders: it floats on four downward rays, one per wheel, each a spring and
// damper pushing the body up at the wheel. Every physics step the component
// turns its control state (touch flags, game-pad axes, keys, or the flags the
// computer driver sets) into throttle and steering, then applies suspension,
// grip, drive and turning, caps the speed, poses the visual wheels and body
// roll, sets the engine pitch and watches for a car that is stuck.
//
// The race manager, the touch controls, the computer driver, the lap counter,
// the chase camera and the pause controller read and write the public fields
// directly; the fields list below is the designer's view of the car.
//
// The component is spread over files by role:
//   car_physics.cpp     the physics step (suspension rays, drive, grip, steering, speed cap)
//   car_controls.cpp    bindings, touch entry points, the control flags
//   car_activation.cpp  creation and start, activation, pause, timed sequences
//   car_respawn.cpp     the respawn: request, nearest checkpoint, "RepawnInitialization"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/data/fields.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/sequence/sequence.h"
#include "game/common/curve.h"
#include "game/vehicle/grip_datas.h"  // surfaces and car sound

class CarAI;
class CarPathFollow;
class respawnOrder;

class CarController : public engine::Component {
  VEXO_COMPONENT(CarController)
 public:
  /// Wheels per car: 0 and 1 front, 2 and 3 rear.
  static constexpr int kWheels = 4;

  // ---------------------------------------------------------------- object references
  engine::Ref<engine::Rigidbody> rb;                        ///< the car's body; taken from the car's own object on start
  std::vector<engine::Ref<engine::GameObject>> RayCastWheels;   ///< ray origins (cast along their own down)
  std::vector<engine::Ref<engine::GameObject>> Wheel_X_Rotate;  ///< visual pivots: suspension travel; 0 and 1 also steer
  std::vector<engine::Ref<engine::GameObject>> Wheel_Z_Rotate;  ///< visual wheels that spin with the forward speed
  std::vector<float> Wheel_X_RefLocalPosition;              ///< rest local y of each pivot, recorded on creation
  engine::Ref<engine::GameObject> Grp_BodyPlusBlobShadow;   ///< visual body and blob shadow, rolled when turning
  engine::Ref<engine::GameObject> t_ApplyForce;             ///< where the drive force pushes
  engine::Ref<engine::AudioSource> audio_;                  ///< engine sound; its pitch follows the speed
  engine::Ref<engine::AudioSource> objSkid_Sound;           ///< skid sound (optional)
  /// The car's computer driver, if any: set on start when the car's own object carries one.
  engine::Ref<CarAI> carAI;
  engine::LayerMask myLayerMask;                            ///< what the suspension and landing rays hit
  AnimationCurve curveRotation;                             ///< steering speed over the steering build-up (0…1)
  AnimationCurve curveAcceleration;                         ///< drive force over the acceleration build-up (0…1)
  AnimationCurve curve_01;                                  ///< settling speed of the spring direction blend (0…1)
  engine::Ref<engine::GameObject> frontCapsuleCollider;     ///< front collider, read by the computer driver
  engine::Ref<engine::GameObject> camTarget;                ///< what the chase camera follows

  // ---------------------------------------------------------------- tuning
  float MaxSpeed = 3.0f;                     ///< base top speed, units per second
  float randomSpeedOffset = 0.0f;            ///< added to the top speed (computer driver's draw)
  float offsetSpeedDifficultyManager = 0.0f; ///< added to the top speed (difficulty table)
  float offsetSpeedForMobile = 0.0f;         ///< added to the top speed on phones
  float CarRotationSpeed = 1.5f;             ///< rise rate of the steering build-up
  float offsetRotationForMobile = 0.0f;      ///< added to CarRotationSpeed on phones
  float springConstant = 0.0f;               ///< spring stiffness per wheel
  float damperConstant = 0.0f;               ///< damper coefficient per wheel
  float restLength = 0.0f;                   ///< compression = restLength − ray hit distance
  float dis = 0.2f;                          ///< wheel ray length
  float offsetWheelFront = 1.0f;             ///< visual front wheel height above the hit point (plus −0.03)
  float offsetWheelRear = 1.0f;              ///< visual rear wheel height above the hit point (plus −0.03)
  engine::Vector3 eulerAngleVelocity{0, 0, 0};  ///< turning rate, degrees per second about the car's axes (y: yaw)
  float offsetRotationWall = 0.0f;           ///< scale of an extra rotation by eulerAngleVelocity every step
  float Force = 120.0f;                      ///< drive force
  float BrakeForce = 35.0f;                  ///< scale of the grip force and of the angular damping
  float Coeff = 0.15f;                       ///< grip along the car (rolling resistance)
  float CoeffZ = 1.5f;                       ///< current grip across the car
  float refCoeffZ_Min = 0.5f;                ///< grip across at full steering lock (slides)
  float refCoeffZ_Max = 1.5f;                ///< grip across otherwise
  float CoeffZWhenCarIsSlow = 10.0f;         ///< grip across that a slow car without throttle tends to
  engine::Vector3 com{0, 0, 0};              ///< centre of mass in the body's frame
  float BodyRotationValue = 5.0f;            ///< body roll angle while turning, degrees
  float MaxAudioPitch = 0.9f;                ///< engine pitch added to 0.5 at top speed
  float SpringHeight = 0.11f;                ///< ray length of the skid marks
  bool onlineNoFakeRotation = false;         ///< true: the body roll is not updated
  bool b_UseSlidingSystem = false;           ///< true: this component does not drive the car at all
  bool b_IsMine = false;                     ///< simulated here (set on creation); false: no drive, damping or turning

  // ---------------------------------------------------------------- control state
  int playerNumber = 0;                      ///< 1-based grid slot
  std::string Input_Accelerator = "Vertical";  ///< game-pad axis names…
  std::string Input_Break = "";
  std::string Input_Left = "Left";
  std::string Input_Right = "Right";
  std::string Respawn = "";                  ///< …and the respawn button
  engine::KeyCode key_Up = engine::KeyCode::UpArrow;
  engine::KeyCode key_Down = engine::KeyCode::DownArrow;
  engine::KeyCode key_Left = engine::KeyCode::LeftArrow;
  engine::KeyCode key_Right = engine::KeyCode::RightArrow;
  engine::KeyCode key_Respawn = engine::KeyCode::H;
  bool b_btn_Acce = false;                   ///< touch controls (also pressed by the computer driver)
  bool b_btn_Break = false;
  bool b_btn_Left = false;
  bool b_btn_Right = false;
  bool b_RespawnMobile = false;              ///< a pending respawn request from the touch button
  bool b_AutoAcceleration = false;           ///< computer driven (decided on start); pads and keys are not read
  bool b_Pause = false;
  bool raceIsFinished = false;
  bool b_CountdownActivate = false;          ///< held at the start
  bool b_MaxAccelerationAfterCountdown = true;  ///< one-shot full throttle for a computer car after the start
  bool b_AccelerationImpact = false;         ///< lock-out after a car-to-car impact
  bool b_CarIsRespawning = false;
  bool b_allowRandomCarValue = true;         ///< gate of "I_AllowRandomCarValue"

  // ---------------------------------------------------------------- dynamic state
  float Input_Acceleration = 0.0f;           ///< throttle −1…1; negative brakes and reverses
  bool b_CarAccelerate = false;              ///< a throttle or brake input was active this step
  bool b_CarMoveForward = true;              ///< last pedal with separate pedal axes: true accelerate, false brake
  float btn_Rotation = 0.0f;                 ///< steering −1 (full left) … +1 (full right)
  float ReachMaxRotation = 0.0f;             ///< steering build-up 0…1
  int turnDirection = 0;                     ///< −1 left, +1 right, 0 centred
  float ReachMaxRotationAcc = 0.0f;          ///< acceleration build-up 0…1
  float tmpmulti = 0.0f;                     ///< drive multiplier: 1 forward, 0.25 in reverse
  float tmprotate = 0.0f;                    ///< turning enable 0…1
  float DirBackward_ = 1.0f;                 ///< steering sign: +1 forward, −1 backward
  float tmpFakeBodyRotation = 0.0f;          ///< current body roll, degrees
  int NumberOfWheelThatTouchGround = 0;
  bool StopAcceleration = false;             ///< a wheel ray hit a "Wall" this step: no drive
  float Slide_01 = 1.0f;                     ///< spring direction blend: share along the car's up…
  float Slide_02 = 0.0f;                     ///< …share along world up
  float Slide_03 = 0.0f;                     ///< …and the settling input of curve_01
  std::vector<float> previous_Length2 = std::vector<float>(kWheels, 0.0f);  ///< per wheel
  std::vector<float> current_Length2 = std::vector<float>(kWheels, 0.0f);
  std::vector<float> springVelocity2 = std::vector<float>(kWheels, 0.0f);
  std::vector<float> springforce2 = std::vector<float>(kWheels, 0.0f);
  std::vector<float> damperForce2 = std::vector<float>(kWheels, 0.0f);
  std::vector<float> tmpAngle = std::vector<float>(kWheels, 0.0f);  ///< 0: steering lock angle; 1: visual steering angle
  bool Once = false;                         ///< the skid sound is unmuted by the physics step
  float timerBeforeRespawn = 0.0f;           ///< seconds stuck, 0…3

  // ---------------------------------------------------------------- activation
  bool b_InitInputWhenGameStart = true;      ///< load the stored bindings on start
  /// The race manager's object ("Game_Manager", carrying the Game_Manager), found on creation.
  /// An object reference, as the race manager's header includes this one.
  engine::Ref<engine::GameObject> gameManager;
  engine::Ref<engine::GameObject> Capsule_Rear;   ///< collider objects, switched off and on with the car
  engine::Ref<engine::GameObject> Capsule_Front;
  engine::Ref<engine::GameObject> BodyCollider;
  engine::Ref<engine::BoxCollider> ColliderCarOnBack;  ///< the roof trigger
  engine::Vector3 tmpVelocity{0, 0, 0};      ///< velocity saved on pause
  engine::Ref<engine::AudioSource> obj_CarImpact_Sound;
  float t = 0.0f;                            ///< progress of the car's timed sequences

  // ---------------------------------------------------------------- respawn (car_respawn.cpp)
  engine::Ref<respawnOrder> respawnManager;  ///< the respawn queue, "RespawnOrderList"'s on start
  engine::Ref<CarPathFollow> carPathFollow;  ///< the car's path follower: its target picks the checkpoint
  engine::TemplateRef RespawnCloud;          ///< cloud effect shown where the car disappears (optional)
  // ---------------------------------------------------------------- end of respawn

  // ---------------------------------------------------------------- surfaces and car sound
  // (car_surface.cpp, car_sound.cpp)
  engine::AssetRef<grip_Datas> gripSurface;  ///< the track's surface table, from "Surface_Manager" on start
  int LastSuface = 0;                        ///< row last applied; row 0 counts as applied from the start
  float GripForward = 1.0f;                  ///< taken over from a surface row (the physics step does not read it)
  float SlideCoeff = 1.0f;                   ///< taken over from a surface row (not read by the physics step)
  float SlideEulerAngleY = 20.0f;            ///< taken over from a surface row (not read by the physics step)
  float impactVolumeMax = 0.3f;              ///< impact sound volume of a hard hit
  float surfaceTopSpeedShare = 1.0f;         ///< share of the top speed the ground allows now (eases to its row's)
  // ---------------------------------------------------------------- end of surfaces and car sound

  template <class V>
  void fields(V& v) {
    v("rb", rb);
    v("RayCastWheels", RayCastWheels);
    v("Wheel_X_Rotate", Wheel_X_Rotate);
    v("Wheel_Z_Rotate", Wheel_Z_Rotate);
    v("Wheel_X_RefLocalPosition", Wheel_X_RefLocalPosition);
    v("Grp_BodyPlusBlobShadow", Grp_BodyPlusBlobShadow);
    v("t_ApplyForce", t_ApplyForce);
    v("audio_", audio_);
    v("objSkid_Sound", objSkid_Sound);
    v("carAI", carAI);
    v("myLayerMask", myLayerMask);
    v("curveRotation", curveRotation);
    v("curveAcceleration", curveAcceleration);
    v("curve_01", curve_01);
    v("frontCapsuleCollider", frontCapsuleCollider);
    v("camTarget", camTarget);

    v("MaxSpeed", MaxSpeed);
    v("randomSpeedOffset", randomSpeedOffset);
    v("offsetSpeedDifficultyManager", offsetSpeedDifficultyManager);
    v("offsetSpeedForMobile", offsetSpeedForMobile);
    v("CarRotationSpeed", CarRotationSpeed);
    v("offsetRotationForMobile", offsetRotationForMobile);
    v("springConstant", springConstant);
    v("damperConstant", damperConstant);
    v("restLength", restLength);
    v("dis", dis);
    v("offsetWheelFront", offsetWheelFront);
    v("offsetWheelRear", offsetWheelRear);
    v("eulerAngleVelocity", eulerAngleVelocity);
    v("offsetRotationWall", offsetRotationWall);
    v("Force", Force);
    v("BrakeForce", BrakeForce);
    v("Coeff", Coeff);
    v("CoeffZ", CoeffZ);
    v("refCoeffZ_Min", refCoeffZ_Min);
    v("refCoeffZ_Max", refCoeffZ_Max);
    v("CoeffZWhenCarIsSlow", CoeffZWhenCarIsSlow);
    v("com", com);
    v("BodyRotationValue", BodyRotationValue);
    v("MaxAudioPitch", MaxAudioPitch);
    v("SpringHeight", SpringHeight);
    v("onlineNoFakeRotation", onlineNoFakeRotation);
    v("b_UseSlidingSystem", b_UseSlidingSystem);
    v("b_IsMine", b_IsMine);

    v("playerNumber", playerNumber);
    v("Input_Accelerator", Input_Accelerator);
    v("Input_Break", Input_Break);
    v("Input_Left", Input_Left);
    v("Input_Right", Input_Right);
    v("Respawn", Respawn);
    v("key_Up", key_Up);
    v("key_Down", key_Down);
    v("key_Left", key_Left);
    v("key_Right", key_Right);
    v("key_Respawn", key_Respawn);
    v("b_btn_Acce", b_btn_Acce);
    v("b_btn_Break", b_btn_Break);
    v("b_btn_Left", b_btn_Left);
    v("b_btn_Right", b_btn_Right);
    v("b_RespawnMobile", b_RespawnMobile);
    v("b_AutoAcceleration", b_AutoAcceleration);
    v("b_Pause", b_Pause);
    v("raceIsFinished", raceIsFinished);
    v("b_CountdownActivate", b_CountdownActivate);
    v("b_MaxAccelerationAfterCountdown", b_MaxAccelerationAfterCountdown);
    v("b_AccelerationImpact", b_AccelerationImpact);
    v("b_CarIsRespawning", b_CarIsRespawning);
    v("b_allowRandomCarValue", b_allowRandomCarValue);

    v("Input_Acceleration", Input_Acceleration);
    v("b_CarAccelerate", b_CarAccelerate);
    v("b_CarMoveForward", b_CarMoveForward);
    v("btn_Rotation", btn_Rotation);
    v("ReachMaxRotation", ReachMaxRotation);
    v("turnDirection", turnDirection);
    v("ReachMaxRotationAcc", ReachMaxRotationAcc);
    v("tmpmulti", tmpmulti);
    v("tmprotate", tmprotate);
    v("DirBackward_", DirBackward_);
    v("tmpFakeBodyRotation", tmpFakeBodyRotation);
    v("NumberOfWheelThatTouchGround", NumberOfWheelThatTouchGround);
    v("StopAcceleration", StopAcceleration);
    v("Slide_01", Slide_01);
    v("Slide_02", Slide_02);
    v("Slide_03", Slide_03);
    v("previous_Length2", previous_Length2);
    v("current_Length2", current_Length2);
    v("springVelocity2", springVelocity2);
    v("springforce2", springforce2);
    v("damperForce2", damperForce2);
    v("tmpAngle", tmpAngle);
    v("Once", Once);
    v("timerBeforeRespawn", timerBeforeRespawn);

    v("b_InitInputWhenGameStart", b_InitInputWhenGameStart);
    v("gameManager", gameManager);
    v("Capsule_Rear", Capsule_Rear);
    v("Capsule_Front", Capsule_Front);
    v("BodyCollider", BodyCollider);
    v("ColliderCarOnBack", ColliderCarOnBack);
    v("tmpVelocity", tmpVelocity);
    v("obj_CarImpact_Sound", obj_CarImpact_Sound);
    v("t", t);

    // respawn
    v("respawnManager", respawnManager);
    v("carPathFollow", carPathFollow);
    v("RespawnCloud", RespawnCloud);

    // surfaces and car sound
    v("gripSurface", gripSurface);
    v("LastSuface", LastSuface);
    v("GripForward", GripForward);
    v("SlideCoeff", SlideCoeff);
    v("SlideEulerAngleY", SlideEulerAngleY);
    v("impactVolumeMax", impactVolumeMax);
    v("surfaceTopSpeedShare", surfaceTopSpeedShare);
  }

  template <class R>
  void operations(R& r) {
    r("UpdateCarInputs", &CarController::UpdateCarInputs);
    r("Btn_AccelerationActivate", &CarController::Btn_AccelerationActivate);
    r("Btn_AccelerationDeactivate", &CarController::Btn_AccelerationDeactivate);
    r("Btn_BreakActivate", &CarController::Btn_BreakActivate);
    r("Btn_BreakDeactivate", &CarController::Btn_BreakDeactivate);
    r("Btn_LeftActivate", &CarController::Btn_LeftActivate);
    r("Btn_LeftDeactivate", &CarController::Btn_LeftDeactivate);
    r("Btn_RightActivate", &CarController::Btn_RightActivate);
    r("Btn_RightDeactivate", &CarController::Btn_RightDeactivate);
    r("Btn_Respawn", &CarController::Btn_Respawn);
    r("DeactivateCar", &CarController::DeactivateCar);
    r("ActivateCar", &CarController::ActivateCar);
    r("Pause", &CarController::Pause);
    r("RespawnTheCar", &CarController::RespawnTheCar);
    r("RepawnInitialization", &CarController::RepawnInitialization);
    r("I_ActivateCar", &CarController::I_ActivateCar);
    r("I_AllowRandomCarValue", &CarController::I_AllowRandomCarValue);
    // surfaces and car sound
    r("CheckSurface", &CarController::CheckSurface);
    r("InitCarAudioSource", &CarController::InitCarAudioSource);
    r("Vexo_I_audioFadeIn", &CarController::Vexo_I_audioFadeIn);
  }

  // ---------------------------------------------------------------- lifecycle
  /// A car needs four ray origins, a pivot per origin, four spinning wheels, the body group,
  /// the drive point, the three curves and four-entry per-wheel lists; false names the first
  /// field that falls short (a template file with it is refused).
  bool check_fields(std::string& field, std::string& problem) const override;
  /// Records the wheel rest heights, finds the race manager, decides b_IsMine. A car built
  /// without what check_fields asks for is reported and stays disabled.
  void on_create() override;
  /// Loads the bindings, takes the body, the sounds and the computer driver.
  void on_start() override;
  /// Runs the physics step unless b_UseSlidingSystem is set.
  void on_fixed_update() override;

  // ---------------------------------------------------------------- readouts
  /// The top speed in force: MaxSpeed + randomSpeedOffset + offsetSpeedDifficultyManager + offsetSpeedForMobile.
  float EffectiveMaxSpeed() const;
  /// Speed for display: |velocity| / 5 × 220 rounded to the nearest integer (halves to even); below 1 gives 0.
  float Vexo_KMH() const;
  /// Forward (z) component of the velocity in the car's own frame.
  float _localVelovity() const;
  /// Dumps show the speed as the player sees it and the forward speed.
  void visit_state(engine::FieldVisitor& v) override {
    float kmh = rb ? Vexo_KMH() : 0.0f, forward = rb ? _localVelovity() : 0.0f, top = EffectiveMaxSpeed();
    v("KMH", kmh);
    v("localVelocity", forward);
    v("effectiveMaxSpeed", top);
  }

  // ---------------------------------------------------------------- bindings
  /// Loads the ten bindings of player `playerNumber` from the store (nothing in online mode);
  /// a missing key binds nothing.
  void UpdateCarInputs();
  /// The first key code, in declared order, named `playerLoad`; KeyCode::None when none is.
  engine::KeyCode FindTheKeyCodeUpdate(const std::string& playerLoad) const;
  /// Sets the four axis names and the respawn button name, in that order.
  void InitPlayerButton(const std::string& _Input_Left, const std::string& _Input_Right,
                        const std::string& _Input_Accelerator, const std::string& _Input_Break,
                        const std::string& _Respawn);

  // ---------------------------------------------------------------- touch controls
  /// Accelerator pressed: b_btn_Acce on, b_btn_Break off.
  void Btn_AccelerationActivate();
  /// Accelerator released: both pedal flags off.
  void Btn_AccelerationDeactivate();
  /// Brake pressed: b_btn_Break on (the accelerator flag stays as it is).
  void Btn_BreakActivate();
  /// Brake released: both pedal flags off.
  void Btn_BreakDeactivate();
  /// Left pressed: b_btn_Left on, b_btn_Right off.
  void Btn_LeftActivate();
  /// Left released.
  void Btn_LeftDeactivate();
  /// Right pressed: b_btn_Right on, b_btn_Left off.
  void Btn_RightActivate();
  /// Right released.
  void Btn_RightDeactivate();
  /// Asks for a respawn on the next physics step (not after the finish, at the start or while respawning).
  void Btn_Respawn();

  // ---------------------------------------------------------------- activation and pause
  /// Freezes the body (kinematic) and switches off the wheel rays, colliders, roof trigger and visible body.
  void DeactivateCar();
  /// Starts "I_ActivateCar", which undoes DeactivateCar at once and ends a frame later.
  void ActivateCar();
  /// Toggles the pause: pausing saves the velocity and freezes the body; resuming gives the
  /// velocity back (a car paused while respawning stays frozen).
  void Pause();
  /// Takes the car out of play and puts it back on the track; ignored while a respawn runs.
  void RespawnTheCar();

  // ---------------------------------------------------------------- respawn (car_respawn.cpp)
  /// The checkpoint (object tagged "Checkpoint") nearest to the path follower's target, the
  /// first found on equal distances; nullptr when the scene has none.
  engine::GameObject* FindClosestCheckpoint();
  /// Timed sequence: hide the car behind the cloud, carry it to the checkpoint in its turn,
  /// wait for a free spot, switch it on again (a human car then has 1 s of grace).
  engine::Sequence RepawnInitialization();
  /// A trigger tagged "RespawnZone" respawns the car.
  void on_trigger_enter(engine::Collider& other) override;
  // ---------------------------------------------------------------- end of respawn

  /// Timed sequence: the body moves again, colliders and visuals come back; ends after one frame.
  engine::Sequence I_ActivateCar();
  /// Timed sequence after a landing: a new draw of the driver's handicaps, then one second
  /// (frozen while paused) during which no second copy starts.
  engine::Sequence I_AllowRandomCarValue();

  // ---------------------------------------------------------------- surfaces and car sound
  // (car_surface.cpp, car_sound.cpp)
  /// Applies the surface-table row of the ground under the car (a ray 10 long straight down):
  /// on a change of row the car's own grip values (as it had them on its first check) are
  /// multiplied by the row's factors; ground whose tag no row names sends the car back to row 0.
  /// While a car-to-car lock-out runs nothing changes, and when it ends the row is applied
  /// again, so the car gets its own grip back. Nothing without a table. Runs every physics step.
  void CheckSurface();
  /// The impact sound: against another car full impactVolumeMax from a relative speed of 5,
  /// less below; against anything else quieter, and silent from a relative speed of 5.
  void on_collision_enter(const engine::Collision& collision) override;
  /// Engine sound set-up on start: heard in a race scene, positional for a computer car.
  void InitCarAudioSource();
  /// Timed sequence: the engine sound starts silent and rises to its authored volume at 0.2 per
  /// second of unpaused frame time.
  engine::Sequence Vexo_I_audioFadeIn();
  // ---------------------------------------------------------------- end of surfaces and car sound

  /// The ground under one wheel as this physics step's suspension ray found it.
  struct WheelGround {
    bool hit = false;  ///< false: the ray missed, or was not cast (a wall under an earlier wheel)
    engine::RaycastHit ray;
  };
  /// The suspension rays of the step numbered `wheelGroundStep` (World::fixed_step_count), so the
  /// car's effects read the ground under the wheels instead of casting the same rays again.
  WheelGround wheelGround[kWheels];
  uint64_t wheelGroundStep = ~uint64_t{0};

 private:
  // --- the physics step (car_physics.cpp)
  /// The per-step procedure.
  void Vexo_carV1();
  void UpdateThrottle(float h, bool ai);
  void UpdateSteering(float h, bool ai);
  void UpdateBodyRoll(float h, bool ai, float speed);
  void UpdateSuspension(float h, float speed);
  void UpdateGroundWork(float h, bool ai, float speed, const engine::Vector3& lv);
  void UpdateSkidSoundAtLock(const engine::Vector3& lv);
  void UpdateEnginePitch(float h, float speed);
  void UpdateGripWhenSlow(float h);
  void UpdateStuckWatch(float h, bool ai);
  /// Pushes a human car back off a wall it has been pressed against nose-first for a moment.
  void UpdateWallRecovery(float h, bool ai, const engine::Vector3& lv);
  float wallStuckTimer_ = 0.0f;  ///< seconds pressed nose-first against a wall
  /// Angle of the ground under the body (90 + slope in degrees; 0 when level or nothing is hit).
  float GroundSlopeAngle();

  // --- input reads (car_controls.cpp); pads and keys only, never for a computer car
  bool KeyHeld(engine::KeyCode code) const;
  float Axis(const std::string& name) const;
  bool PadButtonHeld(const std::string& name) const;

  // --- partners (car_activation.cpp)
  /// True when the stored game mode is "OnlineMultiPlayer" (a damaged value is reported and reads as not online).
  bool IsOnlineMode() const;
  /// The computer driver, or nullptr.
  CarAI* CarAIComponent() const;
  bool CarAIEnabled() const;
  /// The driver's angle to its target, degrees; 0 without a driver.
  float CarAIAngle() const;
  /// Switches the car's collider and visual objects on or off (shared by deactivation and "I_ActivateCar").
  void SetCarPartsActive(bool active);

  // The ground ray under the body is the same for every wheel of a step: cast once, when first needed.
  float slopeAngle_ = 0.0f;
  bool slopeAngleKnown_ = false;

  // --- surfaces (car_surface.cpp): the car's own grip values, which the rows' factors scale
  struct OwnGrip {
    float CoeffZWhenCarIsSlow, GripForward, BrakeForce, SlideCoeff, SlideEulerAngleY, refCoeffZ_Min, refCoeffZ_Max,
        Coeff;
  };
  OwnGrip ownGrip_{};
  bool ownGripKnown_ = false;
  bool surfaceLockOut_ = false;          ///< a car-to-car lock-out was running at the last check
  float surfaceTopSpeedTarget_ = 1.0f;   ///< the current row's MaxSpeed
  void ApplySurfaceRow(const grip_Datas::_Surface& row);

  // --- respawn (car_respawn.cpp)
  /// The cloud copy where the car disappears: RespawnCloud's, else a particle effect.
  engine::GameObject* SpawnRespawnCloud();
};

// The driver, the path follower and the respawn queue refer back to the car; their headers
// come last so that either include order completes every class the fields above name.
#include "game/track/car_ai.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/respawn_order.h"
