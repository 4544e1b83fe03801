#include "game/progress/lap_counter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/store/store.h"
#include "game/common/math_helpers.h"
#include "game/common/pref_keys.h"
#include "game/race/game_manager.h"
#include "game/race/stored_prefs.h"
#include "game/track/car_path_follow.h"
#include "game/track/waypoint_circuit.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(LapCounter)

// ---------------------------------------------------------------- formats

std::string LapCounter::RaceClockText(float seconds) {
  const int m = static_cast<int>(std::floor(seconds / 60.0f));
  const int s = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  const int ms = static_cast<int>(std::floor(std::fmod(seconds * 1000.0f, 1000.0f)));
  char buf[48];
  if (m == 0)
    std::snprintf(buf, sizeof buf, "%02d:%03d", s, ms);
  else
    std::snprintf(buf, sizeof buf, "%d:%02d:%03d", m, s, ms);  // "%d" gives one digit below ten, two from ten on
  return buf;
}

int LapCounter::ProgressTotal(float progress, float trackLength, int lap) {
  return RoundToInt((progress + trackLength * static_cast<float>(lap)) * 1000.0f);
}

// ---------------------------------------------------------------- set-up

void LapCounter::on_start() {
  if (!RacePrefs::IsOnline(*this)) start_sequence("I_Init", I_Init());
}

void LapCounter::Online_InitLapCOunter() {
  // Online every car is someone's: the results list every place, players 1 and 2 included.
  everyPlace_ = true;
  start_sequence("I_Init", I_Init());
}

engine::Sequence LapCounter::I_Init() {
  if (inventoryItemCar) b_ActivateLapCounter = inventoryItemCar->b_LapCounter;
  if (engine::GameObject* path = world().find(WaypointCircuit::kObjectName)) Track = path->get_component<WaypointCircuit>();
  auto findManager = [this] {
    if (!gameManager)
      if (engine::GameObject* o = world().find(Game_Manager::kObjectName)) gameManager = o->get_component<Game_Manager>();
    return bool(gameManager);
  };
  if (!findManager()) co_await engine::WaitUntil{findManager};
  if (!gameManager->b_initDone) co_await engine::WaitUntil{[this] { return gameManager && gameManager->b_initDone; }};
  if (!gameManager) co_return;  // the race manager went away while we waited

  const size_t n = static_cast<size_t>(std::max(gameManager->howManyCarsInRace, 0));
  car.assign(n, nullptr);
  carController.assign(n, nullptr);
  carProgressDistance.assign(n, 0.0f);
  carLap.assign(n, 0);
  carTime.assign(n, 0.0f);
  raceFinished.assign(n, false);
  carPosition.assign(n, 0);

  InitCar();
  if (car.size() > 0 && car[0]) ShowLap(Txt_P1_Lap, car[0]->iLapCounter);
  if (car.size() > 1 && car[1]) ShowLap(Txt_P2_Lap, car[1]->iLapCounter);
  co_await engine::NextFrame{};
}

void LapCounter::InitCar() {
  for (engine::GameObject* o : world().find_all_with_tag("Car")) {
    CarController* controller = o->get_component<CarController>();
    if (!controller) continue;
    const int n = controller->playerNumber;
    if (n < 1 || n > static_cast<int>(car.size())) {
      engine::log::error("LapCounter on '" + game_object().name + "': car '" + o->name + "': field 'playerNumber' = " +
                         std::to_string(n) + " has no row among the " + std::to_string(car.size()) + " cars");
      continue;
    }
    car[n - 1] = o->get_component<CarPathFollow>();
    if (!car[n - 1])
      engine::log::error("LapCounter on '" + game_object().name + "': car '" + o->name +
                         "' has no CarPathFollow; its laps are not counted");
    carController[n - 1] = controller;
    if (n == 2 && !Game_Manager::IsComputerDriven(*controller)) player2IsManageByCPU = false;
  }
  initDone = true;
}

// ---------------------------------------------------------------- every frame

void LapCounter::on_update() {
  if (b_Pause || !initDone) return;
  for (size_t i = 0; i < car.size(); ++i)
    if (car[i]) {
      carLap[i] = car[i]->iLapCounter;
      carProgressDistance[i] = car[i]->progressDistance;
    }
  // The circuit knows its length only after its first query: read it until it is there.
  if (Track && trackLengthReference == 0.0f) trackLengthReference = Track->Length;
  positionOnRace();
  if (startTimer) F_Timer();
}

void LapCounter::positionOnRace() {
  RefreshPositionTimer = MoveTowards(RefreshPositionTimer, RefreshPosTime_, world().delta_time());
  const bool refresh = RefreshPositionTimer == RefreshPosTime_;
  const int n = static_cast<int>(car.size());

  // Ascending by total, stable, then reversed: the highest total first and, of equal
  // totals, the higher index first. The insertion sort is stable and allocation-free.
  ranking_.clear();
  for (int i = 0; i < n; ++i) ranking_.emplace_back(car[i].get(), ProgressTotal(carProgressDistance[i], trackLengthReference, carLap[i]));
  for (size_t i = 1; i < ranking_.size(); ++i)
    for (size_t j = i; j > 0 && ranking_[j].CompareTo(&ranking_[j - 1]) < 0; --j) std::swap(ranking_[j], ranking_[j - 1]);
  std::reverse(ranking_.begin(), ranking_.end());

  auto is = [](const progressionCompare& record, const engine::Ref<CarPathFollow>& follower) {
    return follower && record.car.get() == follower.get();
  };
  auto placeText = [n](int place) { return std::to_string(place) + "/" + std::to_string(n); };

  for (int j = 0; j < static_cast<int>(ranking_.size()); ++j) {
    const progressionCompare& record = ranking_[j];
    if (!b_Multiplayer) {
      // Before the clock starts the players read last and second to last. A player's place
      // is kept even without its text widget: the results screen waits for it.
      if (n > 0 && !raceFinished[0] && is(record, car[0])) {
        if (Timer == 0.0f) {
          if (Txt_P1) Txt_P1->text = placeText(n);
        } else {
          if (refresh && Txt_P1) Txt_P1->text = placeText(j + 1);
          carPosition[0] = j + 1;
        }
      }
      if (n > 1 && !raceFinished[1] && is(record, car[1])) {
        if (Timer == 0.0f) {
          if (Txt_P2) Txt_P2->text = placeText(n - 1);
        } else {
          if (refresh && Txt_P2) Txt_P2->text = placeText(j + 1);
          carPosition[1] = j + 1;
        }
      }
    }
    for (int k = everyPlace_ ? 0 : 2; k < n; ++k)
      if (!raceFinished[k] && is(record, car[k])) carPosition[k] = j + 1;
  }

  RepairTies();
  if (refresh) RefreshPositionTimer = 0.0f;
}

void LapCounter::RepairTies() {
  // Two finished cars can share a place (a car's place freezes when it crosses the line).
  // The faster one moves up into a free place above, otherwise the slower one moves down.
  // A shared first place has no place above it: there the slower one always moves down to
  // second, so no car ever ends up in place 0.
  const int n = static_cast<int>(carPosition.size());
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      if (a == b || !raceFinished[a] || !raceFinished[b] || carPosition[a] != carPosition[b]) continue;
      const int p = carPosition[a];
      bool aboveTaken = false;
      for (int k = 0; k < n; ++k)
        if (carPosition[k] == p - 1) aboveTaken = true;
      const bool aFaster = carTime[a] < carTime[b];
      if (p > 1 && !aboveTaken)
        carPosition[aFaster ? a : b] = p - 1;
      else
        carPosition[aFaster ? b : a] = p + 1;
    }
}

void LapCounter::F_Timer() {
  Timer += world().delta_time();
  if (Txt_Timer) Txt_Timer->text = RaceClockText(Timer);
}

void LapCounter::Pause() { b_Pause = !b_Pause; }

void LapCounter::displayLap(CarPathFollow&) {}

// ---------------------------------------------------------------- start line

void LapCounter::ShowLap(const engine::Ref<engine::Text>& widget, int lap) const {
  if (widget) widget->text = "Lap " + std::to_string(lap) + "/" + std::to_string(lapNumber);
}

void LapCounter::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& hit = other.game_object();
  // Cars start outside the trigger; a crossing before the lists exist has no row to go to.
  if (hit.tag != "Car" || !initDone) return;
  // The car's path follower sits on the car's object; a collider on a child of the car
  // counts for the car.
  CarPathFollow* follower = hit.get_component_in_parent<CarPathFollow>();
  if (!follower) {
    engine::log::error("LapCounter on '" + game_object().name + "': object '" + hit.name +
                       "' is tagged Car but has no CarPathFollow; the crossing is ignored");
    return;
  }
  engine::GameObject& entering = follower->game_object();
  const int lap = follower->iLapCounter;
  const int n = static_cast<int>(car.size());

  if (lap <= lapNumber && b_ActivateLapCounter && !b_Multiplayer) {
    if (n > 0 && car[0] && &car[0]->game_object() == &entering) ShowLap(Txt_P1_Lap, car[0]->iLapCounter);
    if (n > 1 && car[1] && car[1]->game_object().name == entering.name) ShowLap(Txt_P2_Lap, car[1]->iLapCounter);
  }

  if (!b_ActivateLapCounter || lap < lapNumber + 1) return;
  for (int i = 0; i < n; ++i) {
    if (!car[i] || &car[i]->game_object() != &entering) continue;
    CarController* controller = entering.get_component<CarController>();
    if (raceFinished[i]) {
      if (controller) controller->raceIsFinished = true;
      continue;
    }
    raceFinished[i] = true;
    carTime[i] = Timer;
    if (controller) controller->raceIsFinished = true;
    if (!RacePrefs::IsOnline(*this)) OnCarFinished(i);
  }
}

void LapCounter::OnCarFinished(int index) {
  if (index == 0 && player2IsManageByCPU) {
    // One human: the finish time goes to the time-trial table through "CurrentScore".
    world().store().set_int(PrefKeys::CurrentScore, SecondsToStoredMs(carTime[0]));
    if (gameManager) gameManager->RaceIsFinished();
  } else if ((index == 0 || index == 1) && !player2IsManageByCPU) {
    // Two humans: the race ends when the second of them crosses the line.
    if (carController.size() > 1 && carController[0] && carController[1] && carController[0]->raceIsFinished &&
        carController[1]->raceIsFinished)
      if (gameManager) gameManager->RaceIsFinished();
  }
}
