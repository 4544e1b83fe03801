// The grid: the spawning set-up, the car list, the camera assignment, the
// test start and the race start.

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/rect_transform.h"
#include "game/championship/championship_state.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/race/car_list_receiver.h"
#include "game/race/game_manager.h"
#include "game/race/stored_prefs.h"
#include "game/track/car_ai.h"

namespace {

/// Page of the track interface shown once the grid is ready.
constexpr int kPageGridReady = 5;
/// Spawned cars stand this much above their start position.
constexpr float kSpawnRaise = 0.15f;
/// The lone car of a time trial starts on this place (1-based) when the grid has it.
constexpr int kTimeTrialPlace = 4;

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

std::string Game_Manager::StartPositionName(int slot) {
  const int n = slot + 1;
  return (n < 10 ? "Start_Position_0" : "Start_Position_") + std::to_string(n);
}

std::string Game_Manager::TimeTrialStartName(int gridSlots) {
  return StartPositionName(std::clamp(gridSlots, 1, kTimeTrialPlace) - 1);
}

CarAI* Game_Manager::CarAIOf(const engine::GameObject& car) { return car.get_component<CarAI>(); }

bool Game_Manager::IsComputerDriven(const CarController& car) {
  const CarAI* driver = CarAIOf(car.game_object());
  return driver && driver->enabled();
}

void Game_Manager::InitGame() { start_sequence("I_InitGame", I_InitGame()); }

// ---------------------------------------------------------------- spawning

const engine::GameObject* Game_Manager::SlotTemplate(int slot) const {
  if (!inventoryItemCar) {
    engine::log::error(Where() + "field 'inventoryItemCar': no race configuration is set; no car can be spawned");
    return nullptr;
  }
  const std::vector<ItemCar>& slots = inventoryItemCar->inventoryItem;
  const std::string asset = "race configuration '" + inventoryItemCar.path + "'";
  if (slots.empty() || slots[0].Cars.empty()) {
    engine::log::error(Where() + asset + ": field 'inventoryItem[0].Cars' is empty; no car can be spawned");
    return nullptr;
  }
  // Slots past the configuration's list take the first car of slot 0, whatever is stored.
  const engine::TemplateRef* tpl = &slots[0].Cars[0];
  if (slot < static_cast<int>(slots.size())) {
    const std::vector<engine::TemplateRef>& cars = slots[slot].Cars;
    if (cars.empty()) {
      engine::log::error(Where() + asset + ": field 'inventoryItem[" + std::to_string(slot) +
                         "].Cars' is empty; slot " + std::to_string(slot) + " gets no car");
      return nullptr;
    }
    const std::string key = PrefKeys::PlayerCarLastSelection(slot);
    int s = RacePrefs::GetInt(*this, key);
    if (s < 0 || s >= static_cast<int>(cars.size())) {
      // A stored choice the slot cannot serve (a car list that shrank, a damaged save)
      // falls back to the slot's first car.
      engine::log::warning(Where() + "stored '" + key + "' = " + std::to_string(s) + " is outside slot " +
                           std::to_string(slot) + "'s " + std::to_string(cars.size()) +
                           " cars; the slot's first car is used");
      s = 0;
    }
    tpl = &cars[s];
  }
  if (!*tpl) {
    engine::log::error(Where() + asset + ": the car template '" + tpl->path + "' for slot " + std::to_string(slot) +
                       " is not loaded");
    return nullptr;
  }
  return tpl->root;
}

engine::GameObject& Game_Manager::SpawnCar(const engine::GameObject& tpl) {
  engine::GameObject& car = world().instantiate(tpl);
  constexpr std::string_view kCloneSuffix = "(Clone)";
  if (car.name.ends_with(kCloneSuffix)) car.name.erase(car.name.size() - kCloneSuffix.size());
  return car;
}

void Game_Manager::PlaceOnStart(engine::GameObject& car, const engine::GameObject& start) {
  engine::Vector3 p = start.transform.position();
  p.y += kSpawnRaise;
  car.transform.set_position(p);
  car.transform.set_rotation(start.transform.rotation());
}

void Game_Manager::SetComputerDriven(engine::GameObject& car, bool driven) {
  CarAI* driver = CarAIOf(car);
  if (!driver) {
    // Without a driver the car counts as human driven, which is what "disabled" asks for.
    if (driven)
      engine::log::error(Where() + "car '" + car.name + "' has no CarAI; it cannot be computer driven");
    return;
  }
  driver->set_enabled(driven);
}

engine::Sequence Game_Manager::I_InitGame() {
  const std::string mode = RacePrefs::StoredMode(*this);
  // A missing or damaged player count (a track opened without the menu, a fresh store) races as
  // one player: read literally, the second car would keep no driver and never move.
  const int stored_players = RacePrefs::GetInt(*this, PrefKeys::HowManyPlayers);
  const int players = RacePrefs::RacedPlayers(*this);
  if (stored_players != players)
    engine::log::info(Where() + "stored \"" + std::string(PrefKeys::HowManyPlayers) + "\" = " +
                      std::to_string(stored_players) + " is not 1 or 2; racing with one player");

  // S1: what the menu chose.
  {
    std::string line = "Race set-up\nWhich_GameMode: " + mode + "\nHowManyPlayers: " + std::to_string(players) +
                       "\nDifficultyChoise: " + std::to_string(RacePrefs::GetInt(*this, PrefKeys::DifficultyChoise));
    for (int i = 0; i < howManyCarsInRace; ++i) {
      const std::string key = PrefKeys::PlayerCarLastSelection(i);
      line += "\n" + key + ": " + std::to_string(RacePrefs::GetInt(*this, key));
    }
    engine::log::debug(line);
  }

  // S2: the placeholder cars leave at once, so the car list below only finds new cars.
  for (engine::GameObject* o : world().find_all_with_tag("Car"))
    if (o->get_component<CarController>()) {
      o->set_active(false);
      world().destroy(*o);
    }

  // S3: a championship race uses the current track's computer difficulty, and keeps it stored.
  if (mode == GameMode::Championship) {
    engine::GameObject* holder = world().find(championshipM::kObjectName);
    championshipM* champ = holder ? holder->get_component<championshipM>() : nullptr;
    if (!champ) {
      engine::log::error(Where() + "mode Championship needs the object '" + std::string(championshipM::kObjectName) +
                         "' with a championshipM; the stored difficulty is kept");
    } else if (const auto* record = champ->CurrentChampionship()) {
      const int track = champ->currentTrackInTheList;
      if (track < 0 || track >= static_cast<int>(record->AI_Difficulty.size()))
        engine::log::error(Where() + "championship '" + record->championshipName + "': field 'AI_Difficulty' has no entry " +
                           std::to_string(track) + " (has " + std::to_string(record->AI_Difficulty.size()) +
                           "); the stored difficulty is kept");
      else
        world().store().set_int(PrefKeys::DifficultyChoise, record->AI_Difficulty[track]);
    }
  }

  if (mode == GameMode::Arcade || mode == GameMode::Championship) {
    // S4: one car per grid slot.
    if (inventoryItemCar && static_cast<int>(inventoryItemCar->inventoryItem.size()) < howManyCarsInRace)
      engine::log::warning(Where() + "race configuration '" + inventoryItemCar.path + "': field 'inventoryItem' has " +
                           std::to_string(inventoryItemCar->inventoryItem.size()) + " slots for the " +
                           std::to_string(howManyCarsInRace) +
                           " cars of the grid; the slots past it get the first car of slot 0");
    for (int i = 0; i < howManyCarsInRace; ++i) {
      // A car without its place would stand unnumbered wherever its template put it (on the
      // track, in the others' way): such a slot stays empty.
      const std::string place = StartPositionName(i);
      engine::GameObject* start = world().find(place);
      if (!start) {
        engine::log::error(Where() + "field 'howManyCarsInRace' = " + std::to_string(howManyCarsInRace) +
                           ": no start position '" + place + "' for slot " + std::to_string(i + 1) +
                           "; that slot gets no car");
        continue;
      }
      const engine::GameObject* tpl = SlotTemplate(i);
      if (!tpl) continue;
      engine::GameObject& car = SpawnCar(*tpl);
      CarController* controller = car.get_component<CarController>();
      if (!controller) {
        engine::log::error(Where() + "car template '" + car.name + "' has no CarController");
        continue;
      }
      controller->playerNumber = i + 1;
      if (i == 0) {
        SetComputerDriven(car, b_AutopilotPlayer1);
      } else if (i == 1) {
        if (players == 2) {
          SetComputerDriven(car, false);
          SetActiveIfSet(Player2Position, true);
          SetActiveIfSet(Player2PositionPart2, true);
          SetActiveIfSet(Player2LapCounter, true);
        } else if (players == 1) {
          SetComputerDriven(car, true);
          SetActiveIfSet(Player2Position, false);
          SetActiveIfSet(Player2PositionPart2, false);
          SetActiveIfSet(Player2LapCounter, false);
        }
      } else {
        SetComputerDriven(car, true);
      }
      PlaceOnStart(car, *start);
    }
  } else if (mode == GameMode::TimeTrial) {
    // S5: the lone car on the fourth start position (the last of a shorter grid); only
    // player 1's lap display stays.
    if (const engine::GameObject* tpl = SlotTemplate(0)) {
      engine::GameObject& car = SpawnCar(*tpl);
      if (CarController* controller = car.get_component<CarController>())
        controller->playerNumber = 1;
      else
        engine::log::error(Where() + "car template '" + car.name + "' has no CarController");
      SetComputerDriven(car, b_AutopilotPlayer1);
      const std::string place = TimeTrialStartName(howManyCarsInRace);
      if (engine::GameObject* start = world().find(place))
        PlaceOnStart(car, *start);
      else
        engine::log::error(Where() + "no start position '" + place + "' for the time trial; car '" + car.name +
                           "' stays where its template put it");
    }
    SetActiveIfSet(Player1Position, false);
    SetActiveIfSet(Player1PositionPart2, false);
    SetActiveIfSet(Player2Position, false);
    SetActiveIfSet(Player2PositionPart2, false);
    SetActiveIfSet(Player2LapCounter, false);
  }
  // S6: any other mode spawns nothing.

  // S7, S8.
  CreateCarList();
  if (countdown && b_UseCountdown) countdown->b_ActivateCountdown = true;
  AssignCameras();
  if (canvas_MainMenu && !testMode_ && !b_TuningZone) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageGridReady);
  b_initDone = true;
  co_return;
}

// ---------------------------------------------------------------- car list

void Game_Manager::CreateCarList() {
  const std::vector<engine::GameObject*> found = world().find_all_with_tag("Car");
  list_Cars.assign(static_cast<size_t>(std::max(howManyCarsInRace, 0)), nullptr);
  for (engine::GameObject* o : found) {
    CarController* car = o->get_component<CarController>();
    if (!car) continue;
    if (inventoryItemCar && inventoryItemCar->b_mobile) {
      car->offsetSpeedForMobile = inventoryItemCar->mobileMaxSpeedOffset;
      car->offsetRotationForMobile = inventoryItemCar->mobileWheelStearingOffsetReactivity;
    }
    const int index = car->playerNumber - 1;
    if (index < 0 || index >= howManyCarsInRace) {
      engine::log::error(Where() + "car '" + o->name + "': field 'playerNumber' = " + std::to_string(car->playerNumber) +
                         " has no place among the " + std::to_string(howManyCarsInRace) + " grid slots");
      continue;
    }
    list_Cars[index] = car;
  }

  for (engine::GameObject* zone : world().find_all_with_tag("TriggerAI")) {
    bool handed = false;
    for (const auto& c : zone->components())
      if (auto* receiver = dynamic_cast<RaceCarListReceiver*>(c.get()); receiver && !c->is_destroyed()) {
        receiver->InitTriggersAI(list_Cars);
        handed = true;
      }
    if (!handed) engine::log::warning(Where() + "AI trigger zone '" + zone->name + "' has no TriggersAI");
  }
  b_initDone = true;
}

// ---------------------------------------------------------------- cameras

void Game_Manager::AssignCameras() {
  CarController* car1 = list_Cars.size() > 0 ? list_Cars[0].get() : nullptr;
  CarController* car2 = list_Cars.size() > 1 ? list_Cars[1].get() : nullptr;
  const bool secondHuman = car2 && !IsComputerDriven(*car2);

  if (secondHuman && cam_P2) InitSplitScreenPart1();
  if (car1 && cam_P1) {
    if (secondHuman) {
      InitSplitScreenPart2();
    } else {
      cam_P1->InitCamera(*car1, false);
      SetActiveIfSet(obj_LineSplitScreen_Part_01, false);
      SetActiveIfSet(obj_LineSplitScreen_Part_02, false);
    }
  }
}

void Game_Manager::InitSplitScreenPart1() {
  if (!cam_P2 || list_Cars.size() < 2 || !list_Cars[1]) return;
  cam_P2->game_object().set_active(true);
  if (splitScreenVertical) {
    // The second camera keeps the viewport it has in the scene (the right half).
    cam_P2->InitCamera(*list_Cars[1], false);
    return;
  }
  cam_P2->InitCameraHorizontal(*list_Cars[1], true, "P2");
  // Player 2's position display moves to the lower right corner of its half.
  if (Player2PositionPart2) {
    if (auto* rect = Player2PositionPart2->get_component<engine::RectTransform>()) {
      rect->anchorMin = {1.0f, 0.0f};
      rect->anchorMax = {1.0f, 0.0f};
      rect->pivot = {0.0f, 0.0f};
      rect->anchoredPosition = {0.0f, 0.0f};
    }
    Player2PositionPart2->transform.set_local_position({0.0f, 0.0f, 0.0f});
  }
}

void Game_Manager::InitSplitScreenPart2() {
  if (!cam_P1 || list_Cars.empty() || !list_Cars[0]) return;
  if (splitScreenVertical) {
    cam_P1->InitCamera(*list_Cars[0], true);
    SetActiveIfSet(obj_LineSplitScreen_Part_01, true);
    SetActiveIfSet(obj_LineSplitScreen_Part_02, true);
  } else {
    cam_P1->InitCameraHorizontal(*list_Cars[0], true, "P1");
  }
}

// ---------------------------------------------------------------- test start and race start

void Game_Manager::TestStart() {
  CreateCarList();
  if (countdown && b_UseCountdown) {
    countdown->b_ActivateCountdown = true;
  } else {
    for (const auto& car : list_Cars)
      if (car) car->b_CountdownActivate = false;
  }
  if (b_TuningZone && !list_Cars.empty() && list_Cars[0]) {
    list_Cars[0]->b_InitInputWhenGameStart = false;
    list_Cars[0]->b_CountdownActivate = false;
  }
  AssignCameras();
}

void Game_Manager::RaceStart() {
  for (const auto& car : list_Cars)
    if (car) car->b_CountdownActivate = false;
  if (lapcounter) lapcounter->startTimer = true;
}
