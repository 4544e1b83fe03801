#pragma once
// LapCounter: the race's referee, on the start-line trigger "StartLine_lapCounter".
// It keeps one row of per-car lists indexed by player index (playerNumber − 1),
// copies each car's lap and progress from its path follower every frame, ranks
// the cars by how far they have come, shows the live position ("2/4") and lap
// ("Lap 2/3") of the one or two human players, runs and shows the race clock,
// and detects each finish when a car enters the trigger after its last lap.
// Once the human player (or, with two, both) has finished it calls the race
// manager's RaceIsFinished(); with one human it first stores the finish time in
// milliseconds as "CurrentScore" for the time-trial table.
//
// Set-up is the timed sequence I_Init: it waits until the race manager has
// built its car list, sizes the seven per-car lists to howManyCarsInRace and
// registers the cars. Until then the per-frame work does nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/fields.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/text.h"
#include "game/race/inventory_car.h"
#include "game/track/car_path_follow.h"
#include "game/track/waypoint_circuit.h"
#include "game/vehicle/car_controller.h"

class Game_Manager;

class LapCounter : public engine::Component {
  VEXO_COMPONENT(LapCounter)
 public:
  /// Name of the scene object that carries the lap counter.
  static constexpr std::string_view kObjectName = "StartLine_lapCounter";

  /// A car and its progress in thousandths of a distance unit, for the ranking.
  struct progressionCompare {
    engine::Ref<CarPathFollow> car;
    int total = 0;
    progressionCompare() = default;
    progressionCompare(CarPathFollow* car_, int total_) : car(car_), total(total_) {}
    /// Ordered by total: +1 against a missing record, otherwise this total − the other's.
    int CompareTo(const progressionCompare* other) const { return other ? total - other->total : 1; }
  };

  engine::Ref<Game_Manager> gameManager;  ///< found during initialisation
  bool SeeInspector = false;              ///< authoring display flag
  bool b_Pause = false;                   ///< stops all per-frame work, the clock included
  engine::Color GizmoColor{1.0f, 0.92f, 0.016f, 0.5f};  ///< editor drawing only
  bool b_ActivateLapCounter = true;       ///< the start line counts laps and finishes
  int lapNumber = 3;                      ///< laps in the race

  // Per player index (playerNumber − 1), all howManyCarsInRace long once initialised.
  std::vector<engine::Ref<CarPathFollow>> car;
  std::vector<engine::Ref<CarController>> carController;
  std::vector<float> carProgressDistance;
  std::vector<int> carLap;
  std::vector<float> carTime;       ///< race time at the finish; 0 until then
  std::vector<bool> raceFinished;
  std::vector<int> carPosition;     ///< 1 = leader; 0 until first set

  float Timer = 0.0f;               ///< race time in seconds
  bool startTimer = false;          ///< set by the race start; the clock runs from then on
  engine::Ref<WaypointCircuit> Track;
  float trackLengthReference = 0.0f;  ///< loop length, captured once known
  engine::Ref<engine::Text> Txt_P1;
  engine::Ref<engine::Text> Txt_P2;
  engine::Ref<engine::Text> Txt_Timer;
  engine::Ref<engine::Text> Txt_P1_Lap;
  engine::Ref<engine::Text> Txt_P2_Lap;
  float RefreshPosTime_ = 0.2f;     ///< period of the position text refresh, seconds
  float RefreshPositionTimer = 0.0f;
  bool player2IsManageByCPU = true; ///< false when car 2 is driven by a second human
  bool initDone = false;
  engine::AssetRef<InventoryCar> inventoryItemCar;
  bool b_Multiplayer = false;       ///< when true the lap texts and player positions are not kept

  template <class V>
  void fields(V& v) {
    v("gameManager", gameManager);
    v("SeeInspector", SeeInspector);
    v("b_Pause", b_Pause);
    v("GizmoColor", GizmoColor);
    v("b_ActivateLapCounter", b_ActivateLapCounter);
    v("lapNumber", lapNumber);
    v("car", car);
    v("carController", carController);
    v("carProgressDistance", carProgressDistance);
    v("carLap", carLap);
    v("carTime", carTime);
    v("raceFinished", raceFinished);
    v("carPosition", carPosition);
    v("Timer", Timer);
    v("startTimer", startTimer);
    v("Track", Track);
    v("trackLengthReference", trackLengthReference);
    v("Txt_P1", Txt_P1);
    v("Txt_P2", Txt_P2);
    v("Txt_Timer", Txt_Timer);
    v("Txt_P1_Lap", Txt_P1_Lap);
    v("Txt_P2_Lap", Txt_P2_Lap);
    v("RefreshPosTime_", RefreshPosTime_);
    v("RefreshPositionTimer", RefreshPositionTimer);
    v("player2IsManageByCPU", player2IsManageByCPU);
    v("initDone", initDone);
    v("inventoryItemCar", inventoryItemCar);
    v("b_Multiplayer", b_Multiplayer);
  }
  template <class R>
  void operations(R& r) {
    r("I_Init", &LapCounter::I_Init);
    r("Online_InitLapCOunter", &LapCounter::Online_InitLapCOunter);
    r("InitCar", &LapCounter::InitCar);
    r("Pause", &LapCounter::Pause);
    r("CheckIfNextTrackMustBeUnlocked", &LapCounter::CheckIfNextTrackMustBeUnlocked);
  }

  /// Starts I_Init unless the stored mode is "OnlineMultiPlayer".
  void on_start() override;
  /// Copies progress, ranks the cars and runs the clock (once initialised and not paused).
  void on_update() override;
  /// Lap display and finish detection for cars entering the start line.
  void on_trigger_enter(engine::Collider& other) override;

  /// Set-up: waits for the race manager's car list, sizes the lists, registers the cars.
  engine::Sequence I_Init();
  /// Starts I_Init whatever the mode (entry point for an online race). The ranking then keeps
  /// every car's place in carPosition, the first two included (with b_Multiplayer set too).
  void Online_InitLapCOunter();
  /// Fills car and carController from the cars tagged "Car", by playerNumber.
  void InitCar();
  /// Ranks the cars, refreshes the position texts, repairs ties among finished cars.
  void positionOnRace();
  /// Advances the race clock by the frame time and shows it.
  void F_Timer();
  /// Toggles b_Pause.
  void Pause();
  /// A car completed a lap (called by its path follower); nothing to do here.
  void displayLap(CarPathFollow& carAddLap);
  /// Nothing to do here.
  void CheckIfNextTrackMustBeUnlocked() {}

  /// The race clock text of `seconds`: "ss:mmm" under a minute (07:042), "m:ss:mmm" up
  /// to nine minutes (1:07:042), "mm:ss:mmm" from ten minutes on (12:00:500).
  static std::string RaceClockText(float seconds);
  /// The ranking's progress value: round((progress + trackLength × lap) × 1000), halves to even.
  static int ProgressTotal(float progress, float trackLength, int lap);

 private:
  /// Moves finished cars that share a position apart (see the comment in the source).
  void RepairTies();
  /// Index of the car whose path follower is on `entering`, or −1.
  int IndexOf(const engine::GameObject& entering) const;
  void ShowLap(const engine::Ref<engine::Text>& widget, int lap) const;
  /// Called when a car finished: the race end for the human players.
  void OnCarFinished(int index);

  /// The ranking's records, kept between frames so the ranking allocates nothing.
  std::vector<progressionCompare> ranking_;
  /// Set by Online_InitLapCOunter: carPosition is kept for every car.
  bool everyPlace_ = false;
};

// The race manager refers back to the lap counter; its header comes last so that either
// include order completes both classes.
#include "game/race/game_manager.h"
