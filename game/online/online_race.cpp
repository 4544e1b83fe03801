// The online race on the track: grid, countdown, inputs, results (online_race.h).

#include "game/online/online_race.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/online/online_session.h"
#include "game/race/difficulty_manager.h"
#include "game/race/game_manager.h"
#include "game/race/pause_manager.h"
#include "game/track/car_ai.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/car_controller.h"

// Runs one online race in lockstep: each machine simulates the cars itself from a shared seed and
// the inputs handed in for each frame. AttachTo binds the component to the race manager and a
// link, and on_start reports the track as loaded. BeforeFrame must see frame 0 first, because that
// call builds the grid; it then steps the countdown and applies inputs, and AfterFrame looks for
// the end of the race. on_update keeps the local player's texts and results page current.
// gridBuilt_ holds all three back until the grid exists, and LeaveRace puts the stored difficulty
// back and drops the link.
VEXO_REGISTER_COMPONENT(online::OnlineRace)

namespace online {

namespace {

// Not owned. While set it takes precedence over the running session, and LeaveRace clears it when
// the race that used it ends.
RaceLink* g_link = nullptr;

constexpr std::string_view kWaitingText = "Waiting for the other players...";

void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->set_active(active);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (t && t->text != text) t->text = text;
}

}  // namespace

// Keeps the raw pointer, which a race then copies into link_ and uses from frame to frame, so the
// link must outlive that race. Null goes back to the current session.
void OnlineRace::SetLink(RaceLink* link) { g_link = link; }

RaceLink* OnlineRace::LinkToUse() {
  if (g_link) return g_link;
  return Session::current();
}

// Adds the component and fills in link_ and manager_ afterwards. on_start does nothing without
// both, so it has to run after this method has returned. Without a link nothing is added and the
// result is null.
OnlineRace* OnlineRace::AttachTo(Game_Manager& manager) {
  RaceLink* link = LinkToUse();
  if (!link) {
    engine::log::error("Game_Manager on '" + manager.game_object().name +
                       "': the stored mode is OnlineMultiPlayer but no online session is running; no car is placed");
    return nullptr;
  }
  auto& race = manager.game_object().add_component<OnlineRace>();
  race.link_ = link;
  race.manager_ = &manager;
  return &race;
}

// Returns null when there is no manager, no race component on it, or either is already destroyed,
// so callers must check the result.
OnlineRace* OnlineRace::Of(engine::World& world) {
  // The race manager's instance is the quick way; a second World in the process (tests) has
  // its own manager, found by name.
  Game_Manager* gm = Game_Manager::instance.get();
  if (!gm || gm->is_destroyed()) return nullptr;  // no race manager anywhere (the menu)
  if (&gm->world() != &world) {
    engine::GameObject* o = world.find(Game_Manager::kObjectName);
    gm = o ? o->get_component<Game_Manager>() : nullptr;
  }
  if (!gm || gm->is_destroyed()) return nullptr;
  auto* race = gm->game_object().get_component<OnlineRace>();
  return race && !race->is_destroyed() ? race : nullptr;
}

std::string OnlineRace::Where() const { return "OnlineRace on '" + game_object().name + "': "; }

// ---------------------------------------------------------------- before frame 0

void OnlineRace::on_start() {
  if (!link_ || !manager_) return;
  const RaceSetup& s = link_->setup();
  localSlot = s.local_slot;
  // A bad slot is only logged: the machine still reports itself loaded and simulates the race,
  // with no car of its own. Slots count from 0, so 4 players allow 0 to 3.
  if (s.players.empty() || localSlot < 0 || localSlot >= static_cast<int>(s.players.size()))
    engine::log::error(Where() + "the race set-up's local slot " + std::to_string(localSlot) + " is not one of its " +
                       std::to_string(s.players.size()) + " players; this machine drives no car");
  // Stays on screen until BuildGrid blanks it on frame 0.
  if (Countdown* c = manager_->countdown.get()) SetText(c->txt_Countdown, std::string(kWaitingText));
  loaded_ = true;
  link_->mark_loaded();
}

// ---------------------------------------------------------------- frame 0: the grid

const engine::GameObject* OnlineRace::TemplateFor(int slot) {
  Game_Manager& gm = *manager_;
  // The first slot's list must hold a car, since it serves the players and is also the fallback
  // for computer slots. The other slots' lists may be empty.
  if (!gm.inventoryItemCar || gm.inventoryItemCar->inventoryItem.empty() ||
      gm.inventoryItemCar->inventoryItem[0].Cars.empty()) {
    engine::log::error(Where() + "the race manager's field 'inventoryItemCar' has no car list for slot 0; no car");
    return nullptr;
  }
  const auto& slots = gm.inventoryItemCar->inventoryItem;
  const RaceSetup& s = link_->setup();
  const engine::TemplateRef* tpl = nullptr;
  // Slots below the player count belong to people, the rest to the computer: with 2 players and 4
  // places, slots 0 and 1 take the players' chosen cars, and 2 and 3 draw theirs.
  if (slot < static_cast<int>(s.players.size())) {
    // A player's car is an index into the first slot's list, as the menu and --car count them.
    const auto& cars = slots[0].Cars;
    int car = s.players[static_cast<size_t>(slot)].car;
    if (car < 0 || car >= static_cast<int>(cars.size())) {
      engine::log::error(Where() + "player '" + s.players[static_cast<size_t>(slot)].name + "': car " +
                         std::to_string(car) + " is not one of the " + std::to_string(cars.size()) +
                         " cars; the first car is used");
      car = 0;
    }
    tpl = &cars[static_cast<size_t>(car)];
  } else {
    // A computer car: one of its slot's cars, drawn from the race's seeded numbers so that every
    // machine draws the same (a machine's stored choices are its own).
    const auto& cars = slot < static_cast<int>(slots.size()) && !slots[static_cast<size_t>(slot)].Cars.empty()
                           ? slots[static_cast<size_t>(slot)].Cars
                           : slots[0].Cars;
    // Draws once for each computer slot, in slot order. An extra or skipped draw on one machine
    // would shift its later random numbers and part it from the others. The upper bound is the
    // last index, so 5 cars give 0 to 4.
    tpl = &cars[static_cast<size_t>(world().random().range_int(0, static_cast<int>(cars.size()) - 1))];
  }
  // Checked after the draw, so a machine that lacks this template has still used up the same
  // random number as the others.
  if (!*tpl) {
    engine::log::error(Where() + "the car template '" + tpl->path + "' for slot " + std::to_string(slot) +
                       " is not loaded; that place stays empty");
    return nullptr;
  }
  return tpl->root;
}

// Runs on frame 0, after BeforeFrame has seeded the random numbers, because TemplateFor draws from
// them. The order inside matters too: the cars are spawned before the car list is made, and the
// lap counter and camera are set up after it.
void OnlineRace::BuildGrid() {
  Game_Manager& gm = *manager_;
  const RaceSetup& s = link_->setup();
  engine::Store& store = world().store();

  // The computer drivers read the stored difficulty: the same one on every machine.
  hadDifficulty_ = store.has_key(PrefKeys::DifficultyChoise);
  if (hadDifficulty_) {
    try {
      savedDifficulty_ = store.get_int(PrefKeys::DifficultyChoise);
    } catch (const engine::StoreError&) {
      // A stored value that cannot be read counts as no value, so RestoreDifficulty will delete
      // the key rather than write back a number that was never read.
      hadDifficulty_ = false;
    }
  }
  difficultySaved_ = true;
  // Clamped to the table's entries: with 3 difficulties the index stays within 0 to 2, and an
  // empty table gives 0.
  int difficulty = kOnlineDifficulty;
  if (auto* table = gm.game_object().get_component<DifficultyManager>())
    difficulty = std::clamp(difficulty, 0, std::max(static_cast<int>(table->difficulties.size()) - 1, 0));
  store.set_int(PrefKeys::DifficultyChoise, difficulty);

  const int places = gm.howManyCarsInRace;
  const int players = static_cast<int>(s.players.size());
  if (players > places)
    engine::log::error(Where() + "the race has " + std::to_string(players) + " players but the track " +
                       std::to_string(places) + " start positions; the players past them get no car");
  // Both lists are sized by start positions, not players, so a slot that gets no car keeps an
  // empty name and counts as not human. ApplyInputs then passes over it.
  driverNames.assign(static_cast<size_t>(places), std::string());
  humanSlots.assign(static_cast<size_t>(places), false);

  for (int i = 0; i < places; ++i) {
    const std::string place = Game_Manager::StartPositionName(i);
    engine::GameObject* start = world().find(place);
    if (!start) {
      engine::log::error(Where() + "no start position '" + place + "' for slot " + std::to_string(i + 1) +
                         "; that slot gets no car");
      continue;
    }
    const engine::GameObject* tpl = TemplateFor(i);
    if (!tpl) continue;
    engine::GameObject& car = gm.SpawnCar(*tpl);
    CarController* controller = car.get_component<CarController>();
    if (!controller) {
      engine::log::error(Where() + "car template '" + car.name + "' has no CarController");
      continue;
    }
    const bool human = i < players;
    controller->playerNumber = i + 1;
    // b_IsMine means "simulated here": in lockstep every machine simulates every car.
    controller->b_IsMine = true;
    // Set on the grid for each car; while it is true, ApplyInputs ignores respawn requests.
    controller->b_CountdownActivate = true;
    // No car reads keys, pads or touch itself online: its controls come from FrameInputs.
    controller->key_Up = controller->key_Down = controller->key_Left = controller->key_Right =
        controller->key_Respawn = engine::KeyCode::None;
    controller->Input_Accelerator = controller->Input_Break = controller->Input_Left = controller->Input_Right =
        controller->Respawn = "";
    controller->b_InitInputWhenGameStart = false;
    // A player on autopilot still counts as human for names and slots, but the computer drives the
    // car and ApplyInputs ignores that player's bits.
    gm.SetComputerDriven(car, !human || s.players[static_cast<size_t>(i)].autopilot);
    gm.PlaceOnStart(car, *start);
    humanSlots[static_cast<size_t>(i)] = human;
    driverNames[static_cast<size_t>(i)] = human ? s.players[static_cast<size_t>(i)].name : car.name;
  }

  gm.CreateCarList();
  if (LapCounter* lc = gm.lapcounter.get()) {
    // The lap count must be in place before the counter is initialised below.
    lc->lapNumber = s.laps;
    // The lap counter's own player texts follow grid slots 1 and 2; this race keeps the local
    // player's (on_update).
    lc->b_Multiplayer = true;
    lc->Online_InitLapCOunter();
  } else {
    engine::log::error(Where() + "the race manager has no lap counter; laps and finishes are not counted");
  }

  // One player on this screen: player 1's heads-up texts and the full-screen camera.
  SetActiveIfSet(gm.Player2Position, false);
  SetActiveIfSet(gm.Player2PositionPart2, false);
  SetActiveIfSet(gm.Player2LapCounter, false);
  SetActiveIfSet(gm.obj_LineSplitScreen_Part_01, false);
  SetActiveIfSet(gm.obj_LineSplitScreen_Part_02, false);
  if (gm.cam_P2) gm.cam_P2->game_object().set_active(false);
  gm.playerOneSlot = localSlot;
  // Needs the car list made above, and is skipped when this machine has no car.
  if (CarController* mine = LocalCar(); mine && gm.cam_P1) gm.cam_P1->InitCamera(*mine, false);
  if (gm.canvas_MainMenu) gm.canvas_MainMenu->GoToOtherPageWithHisNumber(kRacePage);
  if (Countdown* c = gm.countdown.get()) SetText(c->txt_Countdown, "");

  const int texts = gm.countdown ? static_cast<int>(gm.countdown->list_Txt.size()) : 0;
  // The cars are released as the last text appears, not after it: 4 texts give kFirstCountFrame +
  // 3 * kFramesPerCount. With one text or none it is kFirstCountFrame itself; the max keeps -1
  // from becoming a huge unsigned number.
  releaseFrame = static_cast<int>(kFirstCountFrame + kFramesPerCount * static_cast<uint32_t>(std::max(texts - 1, 0)));
  gridBuilt_ = true;
}

// ---------------------------------------------------------------- every frame

CarController* OnlineRace::CarOf(int slot) const {
  // list_Cars is empty until the grid is built, so an early call gets null, as does a slot out of
  // range.
  if (!manager_ || slot < 0 || slot >= static_cast<int>(manager_->list_Cars.size())) return nullptr;
  return manager_->list_Cars[static_cast<size_t>(slot)].get();
}

std::string OnlineRace::DriverName(int slot) const {
  return slot >= 0 && slot < static_cast<int>(driverNames.size()) ? driverNames[static_cast<size_t>(slot)] : "";
}

// False without a car, after the finish, and when the computer drives, whether by autopilot or
// after a hand-over.
bool OnlineRace::LocalControlsLive() const {
  const CarController* car = LocalCar();
  return car && !car->raceIsFinished && !Game_Manager::IsComputerDriven(*car);
}

void OnlineRace::BeforeFrame(uint32_t frame, const FrameInputs& inputs) {
  if (!manager_ || !link_) return;
  if (frame == 0) {
    // The machines come here after different histories (menus, lobby, a load frame of their
    // own length): everything the race draws comes from the seed, and the physics world starts
    // afresh, so the steps each machine ran before leave nothing behind that could part them.
    world().random().seed(link_->setup().seed);
    world().physics().restart_world();
    BuildGrid();
  }
  if (!gridBuilt_) return;
  RunCountdown(frame);
  ApplyInputs(inputs);
}

// Acts only on frames a whole number of kFramesPerCount past kFirstCountFrame. With 4 texts, steps
// 0 to 3 show them, step 3 also starts the race, and step 4 blanks the line, so the last text
// stays up for one step after the start.
void OnlineRace::RunCountdown(uint32_t frame) {
  Game_Manager& gm = *manager_;
  Countdown* c = gm.countdown.get();
  const int texts = c ? static_cast<int>(c->list_Txt.size()) : 0;
  if (frame < kFirstCountFrame) return;
  const uint32_t since = frame - kFirstCountFrame;
  if (since % kFramesPerCount != 0) return;
  const int j = static_cast<int>(since / kFramesPerCount);
  if (j < texts) {
    SetText(c->txt_Countdown, c->list_Txt[static_cast<size_t>(j)]);
    if (c->_audio && j < static_cast<int>(c->list_Audio.size()) && !c->list_Audio[static_cast<size_t>(j)].empty()) {
      c->_audio->clip = c->list_Audio[static_cast<size_t>(j)];
      c->_audio->play();
    }
  } else if (j == texts && c) {
    SetText(c->txt_Countdown, "");
  }
  // Outside the text branches, so the race also starts when the scene has no countdown.
  if (static_cast<int>(frame) == releaseFrame) gm.RaceStart();
}

void OnlineRace::HandToComputer(int slot) {
  CarController* car = CarOf(slot);
  if (!car) return;
  engine::log::info(Where() + "'" + DriverName(slot) + "' left the race; the computer drives car " +
                    std::to_string(slot + 1));
  manager_->SetComputerDriven(car->game_object(), true);
  // The car decides on start whether it is computer driven; a hand-over mid-race says so here.
  car->b_AutoAcceleration = true;
  // ApplyInputs skips computer-driven cars from now on, so a button held at the hand-over would
  // otherwise stay pressed.
  car->b_btn_Acce = car->b_btn_Break = car->b_btn_Left = car->b_btn_Right = false;
}

void OnlineRace::ApplyInputs(const FrameInputs& inputs) {
  // Picks the slots whose bit is new this frame: a mask of 0110 against a remembered 0010 leaves
  // 0100, so only slot 2 is handed over. Bits are kept once seen, so each hand-over happens once
  // and is not undone if a later mask lacks the bit.
  const uint8_t newlyLeft = static_cast<uint8_t>(inputs.computer_mask & ~computerMask_);
  computerMask_ |= inputs.computer_mask;
  for (int s = 0; s < kMaxPlayers && s < static_cast<int>(humanSlots.size()); ++s) {
    if (!humanSlots[static_cast<size_t>(s)]) continue;
    // Done before the check below, so the leaver's bits are already ignored on this same frame.
    if (newlyLeft & (1u << s)) HandToComputer(s);
    CarController* car = CarOf(s);
    if (!car || Game_Manager::IsComputerDriven(*car)) continue;
    const uint8_t bits = inputs.bits[static_cast<size_t>(s)];
    car->b_btn_Acce = bits & InputBits::Accelerate;
    car->b_btn_Break = bits & InputBits::Brake;
    car->b_btn_Left = bits & InputBits::Left;
    car->b_btn_Right = bits & InputBits::Right;
    // The car only logs a respawn request online; the respawn itself runs here, on the same
    // frame everywhere, under the car's own conditions.
    if ((bits & InputBits::Respawn) && !car->raceIsFinished && !car->b_CountdownActivate && !car->b_CarIsRespawning &&
        !car->b_AutoAcceleration)
      car->RespawnTheCar();
  }
}

void OnlineRace::AfterFrame(uint32_t frame) {
  if (!gridBuilt_ || raceOver) return;
  const LapCounter* lc = manager_->lapcounter.get();
  if (!lc || !lc->initDone) return;
  // Starting with all true and any false means a list without cars does not end the race; the end
  // test needs both.
  bool all = true, any = false;
  for (size_t i = 0; i < lc->raceFinished.size() && i < lc->carController.size(); ++i) {
    // An empty place must not count as unfinished, or it would hold the race open until the grace
    // period runs out.
    if (!lc->carController[i]) continue;
    if (lc->raceFinished[i])
      any = true;
    else
      all = false;
  }
  if (any && !anyFinished_) {
    anyFinished_ = true;
    // Kept from the first finish only, computer cars included. If that is frame 5000, the race
    // ends at the latest on frame 5000 + kFinishGraceFrames.
    firstFinishFrame_ = frame;
  }
  const bool localDone = localSlot >= 0 && static_cast<size_t>(localSlot) < lc->raceFinished.size() &&
                         lc->raceFinished[static_cast<size_t>(localSlot)];
  // The local player sees the results at once, while the race goes on for the others.
  if (localDone && !resultsShown_) ShowResults();
  if ((any && all) || (anyFinished_ && frame - firstFinishFrame_ >= kFinishGraceFrames)) {
    // Makes later calls return early, so the link is told of the finish once.
    raceOver = true;
    if (!resultsShown_) ShowResults();
    engine::log::info("online race over at frame " + std::to_string(frame));
    link_->mark_finished();
  }
}

void OnlineRace::ShowResults() {
  resultsShown_ = true;
  Game_Manager& gm = *manager_;
  SetActiveIfSet(gm.canvasMobileInputs, false);
  if (gm.canvas_MainMenu) gm.canvas_MainMenu->GoToOtherPageWithHisNumber(kResultsPage);
}

void OnlineRace::Fail(const std::string& message) {
  // The first failure wins. An empty message is replaced below, so failureText is non-empty
  // afterwards and this test holds.
  if (!failureText.empty()) return;
  failureText = message.empty() ? "The online race was stopped." : message;
  engine::log::error("online race: " + failureText);
  // Nothing moves any more: the others' inputs will never come.
  if (engine::GameObject* pause = world().find(PauseManager::kObjectName))
    if (auto* manager = pause->get_component<PauseManager>(); manager && gridBuilt_ && !manager->IsPaused())
      manager->PauseGame();
  if (Countdown* c = manager_ ? manager_->countdown.get() : nullptr) SetText(c->txt_Countdown, "");
  ShowResults();
}

// ---------------------------------------------------------------- the heads-up texts

void OnlineRace::on_update() {
  if (!gridBuilt_ || !manager_) return;
  // A page switch asked while another runs is dropped: the results page is asked again until it
  // is up (page 15, the online pause, stays until the player resumes).
  if (Menu_Manager* pages = manager_->canvas_MainMenu.get();
      resultsShown_ && pages && !pages->b_Coutine && pages->CurrentPage != kResultsPage &&
      pages->CurrentPage != Vexo::PauseMobile::kOnlinePausePage)
    pages->GoToOtherPageWithHisNumber(kResultsPage);
  LapCounter* lc = manager_->lapcounter.get();
  if (!lc || !lc->initDone || localSlot < 0 || static_cast<size_t>(localSlot) >= lc->carPosition.size()) return;
  const size_t me = static_cast<size_t>(localSlot);
  // Before the start a field of 4 reads "4/4"; a position of 0 or less is treated the same way.
  const int cars = static_cast<int>(lc->car.size());
  // Before the start every player reads last, as in the other modes.
  const int place = lc->Timer == 0.0f || lc->carPosition[me] <= 0 ? cars : lc->carPosition[me];
  std::string placeText = std::to_string(place) + "/" + std::to_string(cars);
  if (placeText != lastPlaceText_) {
    SetText(lc->Txt_P1, placeText);
    lastPlaceText_ = std::move(placeText);
  }
  // Past the last lap the text is left alone: with 3 laps, a counter of 4 keeps "Lap 3/3". A
  // counter of 0 shows as lap 1.
  if (const CarPathFollow* path = lc->car[me].get(); path && path->iLapCounter <= lc->lapNumber) {
    std::string lapText = "Lap " + std::to_string(std::max(path->iLapCounter, 1)) + "/" + std::to_string(lc->lapNumber);
    if (lapText != lastLapText_) {
      SetText(lc->Txt_P1_Lap, lapText);
      if (manager_->Player1LapCounter)
        if (auto* t = manager_->Player1LapCounter->get_component<engine::Text>()) t->text = lapText;
      lastLapText_ = std::move(lapText);
    }
  }
}

// ---------------------------------------------------------------- buttons

void OnlineRace::ResumeRace() {
  Game_Manager* gm = manager_;
  if (gm && gm->canvas_MainMenu)
    gm->canvas_MainMenu->GoToOtherPageWithHisNumber(resultsShown_ ? kResultsPage : kRacePage);
  if (engine::EventSystem* events = engine::EventSystem::current(world())) events->SetSelectedGameObject(nullptr);
}

void OnlineRace::RestoreDifficulty() {
  // Does nothing before BuildGrid has saved a value or after the first restore, so repeated calls
  // cannot overwrite a later choice.
  if (!difficultySaved_) return;
  difficultySaved_ = false;
  engine::Store& store = world().store();
  if (hadDifficulty_)
    store.set_int(PrefKeys::DifficultyChoise, savedDifficulty_);
  else
    store.delete_key(PrefKeys::DifficultyChoise);
}

void OnlineRace::LeaveRace() {
  RestoreDifficulty();
  engine::SceneManager& scenes = world().scenes();
  std::string next(kMenuScene);
  // Only a race running on the session itself talks to it and returns to the lobby; a race on a
  // link given through SetLink goes to the menu.
  if (Session* session = Session::current(); session && link_ == session) {
    if (session->phase() == Session::Phase::Finished)
      session->back_to_lobby();
    else
      session->leave();
    next = kLobbyScene;
  }
  // Compared while link_ still holds the pointer, so a different link set in the meantime is kept.
  if (link_ == g_link) g_link = nullptr;
  // Also stops AfterFrame before it can use the link that is cleared next.
  raceOver = true;  // this machine's frames are no longer held for the others
  link_ = nullptr;
  // A missing lobby scene falls back to the menu. If that is missing too, the scene stays, but the
  // race is already detached from its link and BeforeFrame does nothing more.
  if (scenes.index_of(next) < 0) {
    engine::log::error(Where() + "no scene \"" + next + "\" in the build list; loading \"" + std::string(kMenuScene) +
                       "\"");
    next = kMenuScene;
  }
  if (scenes.index_of(next) < 0) {
    engine::log::error(Where() + "no scene \"" + next + "\" in the build list; staying here");
    return;
  }
  scenes.load_scene(next);
}

}  // namespace online
