// TimeResult, race-result phase: recording each finisher's row, the sound fade,
// player names, the placing message and coins, and the race-time text.
#include "game/championship/time_result.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/common/game_modes.h"
#include "game/common/math_helpers.h"
#include "game/common/pref_keys.h"
#include "game/race/stored_prefs.h"
#include "game/vehicle/car_controller.h"

// Polls the lap counter each frame, records finished cars in order of place and then lowers the
// cars' sounds. PositionCounter is the gate: a finisher is taken only when its place equals the
// counter, and recording it moves the counter on. In a championship each recorded car adds one
// entry to listScore, listPoints and listCarPosition, which must stay index-aligned because the
// standings phase reads them together. In the other modes recording leads to PlayerName, which
// shows player 1's placing and credits the coins. Polling ends once b_btn_NextTrack is set.
VEXO_REGISTER_COMPONENT(TimeResult)

// ---------------------------------------------------------------- helpers

std::string TimeResult::Where() const { return "TimeResult on '" + game_object().name + "': "; }

bool TimeResult::IsChampionship() const { return RacePrefs::StoredMode(*this) == GameMode::Championship; }

// The result is cached in lapCounter, so the scene is searched only while that is empty. Callers
// must handle null, which comes back when the object or its component is missing.
LapCounter* TimeResult::FindLapCounter() {
  if (!lapCounter)
    if (engine::GameObject* o = world().find(LapCounter::kObjectName)) lapCounter = o->get_component<LapCounter>();
  return lapCounter.get();
}

// The recording code indexes all four lists with the same car index and no further bounds checks,
// so this must hold before any of them is read.
bool TimeResult::ListsAgree(const LapCounter& lc) {
  const size_t n = lc.carController.size();
  if (lc.raceFinished.size() == n && lc.carPosition.size() == n && lc.carTime.size() == n) return true;
  if (!listsReported_)
    engine::log::error(Where() + "the lap counter on '" + lc.game_object().name +
                       "' has per-car lists of different lengths (carController " + std::to_string(n) +
                       ", raceFinished " + std::to_string(lc.raceFinished.size()) + ", carPosition " +
                       std::to_string(lc.carPosition.size()) + ", carTime " + std::to_string(lc.carTime.size()) +
                       "); no results are recorded");
  listsReported_ = true;
  return false;
}

// Only the upper bound of the child index is checked, so callers must pass a non-negative one.
// Null means the caller skips that column and the rest of the row is still filled.
engine::Text* TimeResult::RowText(engine::GameObject& row, int child) const {
  const auto& children = row.children();
  engine::Text* text = child < static_cast<int>(children.size()) ? children[child]->get_component<engine::Text>() : nullptr;
  if (!text)
    engine::log::error(Where() + "field 'objScore' ('" + objScore.path + "'): child " + std::to_string(child) +
                       " of the score row has no Text; that column stays empty");
  return text;
}

void TimeResult::Focus(engine::GameObject* button) const {
  if (!button) return;
  engine::EventSystem* events = world().find_component<engine::EventSystem>();
  if (!events) {
    engine::log::error(Where() + "no EventSystem in the scene; '" + button->name + "' does not get the focus");
    return;
  }
  events->SetSelectedGameObject(button);
}

void TimeResult::PlayStamp(objStamp* stamp) {
  if (!stamp) return;
  stamp->game_object().set_active(true);
  stamp->AP_LogoAnimation();
}

// ---------------------------------------------------------------- lifecycle

void TimeResult::on_start() {
  PlayStamp(objStamp_01.get());
  if (!btn_NextPage) engine::log::error(Where() + "field 'btn_NextPage' is not set; nothing gets the focus");
  Focus(btn_NextPage.get());
}

void TimeResult::on_update() {
  // Runs before the fade because it looks up lapCounter, which FadeSounds reads without searching
  // for it.
  RecordFinishers();
  FadeSounds();
}

void TimeResult::RecordFinishers() {
  LapCounter* lc = FindLapCounter();
  // The list check comes last, so a length mismatch is not reported once the standings phase has
  // begun.
  if (b_btn_NextTrack || !lc || !ListsAgree(*lc)) return;
  const int n = static_cast<int>(lc->carController.size());
  // True on the first frame with cars and whenever their number changes. That frame only sizes the
  // flags and the container, 320 units for 8 cars, and recording starts on the next one.
  if (static_cast<int>(TimeIsCalulated.size()) != n) {
    TimeIsCalulated.assign(static_cast<size_t>(n), false);
    engine::RectTransform* content = objScoreContent ? objScoreContent->get_component<engine::RectTransform>() : nullptr;
    if (content)
      content->sizeDelta = {0.0f, kRowHeight * static_cast<float>(n)};
    else if (IsChampionship())
      engine::log::error(Where() + "field 'objScoreContent' is not set or has no RectTransform; the rows' container keeps its height");
    return;
  }
  // Car-index order: several finishers can be recorded in one frame, and one whose place is
  // not the next waits for a later frame.
  for (int i = 0; i < n; ++i)
    if (lc->raceFinished[i] && !TimeIsCalulated[i] && lc->carPosition[i] == PositionCounter) Vexo_InstantiateScorePrefab(i);
}

void TimeResult::FadeSounds() {
  LapCounter* lc = lapCounter.get();
  if (!lc) return;
  // Steps are scaled by the frame time, so the fade does not depend on the frame rate. With the
  // default fadeSpeed of 0.1 an engine at volume 1.0 takes nine seconds to come down to 0.1.
  const float dt = world().delta_time();
  for (const auto& ref : lc->carController) {
    CarController* c = ref.get();
    if (!c) continue;
    // The engine idles on quietly; skids and impacts die out at one volume unit a second.
    if (c->audio_) c->audio_->volume = MoveTowards(c->audio_->volume, 0.1f, dt * fadeSpeed);
    if (c->objSkid_Sound) c->objSkid_Sound->volume = MoveTowards(c->objSkid_Sound->volume, 0.0f, dt);
    if (c->obj_CarImpact_Sound) c->obj_CarImpact_Sound->volume = MoveTowards(c->obj_CarImpact_Sound->volume, 0.0f, dt);
  }
}

// ---------------------------------------------------------------- one finisher

void TimeResult::Vexo_InstantiateScorePrefab(int value) {
  // The checks are repeated here because this method is also registered as an operation and called
  // while the results are being closed, not just from RecordFinishers. Whether the car already has
  // a row is not checked: callers test TimeIsCalulated first, as a second call would add another
  // row and use up a place.
  LapCounter* lc = FindLapCounter();
  if (!lc) {
    engine::log::error(Where() + "no LapCounter on '" + std::string(LapCounter::kObjectName) + "'; car " +
                       std::to_string(value) + " is not recorded");
    return;
  }
  if (!ListsAgree(*lc)) return;
  const int n = static_cast<int>(lc->carController.size());
  if (value < 0 || value >= n) {
    engine::log::error(Where() + "car index " + std::to_string(value) + " is outside the lap counter's " +
                       std::to_string(n) + " cars; not recorded");
    return;
  }
  // The flags may not be sized yet when the call comes before RecordFinishers has seen the cars.
  if (static_cast<int>(TimeIsCalulated.size()) != n) TimeIsCalulated.assign(static_cast<size_t>(n), false);
  TimeIsCalulated[value] = true;

  if (IsChampionship()) {
    // A car counts as finished by what it had done when the results closed, not by the
    // closing itself (which marks every car finished).
    const bool finished = value < static_cast<int>(finishedBeforeClose_.size()) ? finishedBeforeClose_[value]
                                                                                : bool(lc->raceFinished[value]);
    const std::string place = std::to_string(PositionCounter);
    // The winner earns as many points as there are cars and the last car earns one: with 8 cars,
    // place 1 gives 8, place 3 gives 6 and place 8 gives 1.
    const int points = n + 1 - PositionCounter;
    engine::GameObject* row = nullptr;
    if (objScore && objScoreContent) {
      row = &world().instantiate(*objScore.root, objScoreContent.get());
      row->name = place;
      if (engine::Text* t = RowText(*row, 0)) t->text = place;
      PlayerName(value, RowText(*row, 1), PositionCounter);
      // Both the time and the did-not-finish text depend on the flag chosen above, not on
      // raceFinished, which is true for every car once the results are closed.
      if (engine::Text* t = RowText(*row, 2)) t->text = finished ? F_Timer(lc->carTime[value]) : std::string(kDidNotFinish);
      if (engine::Text* t = RowText(*row, 3)) t->text = "+" + std::to_string(points);
    } else if (!rowTemplateReported_) {
      rowTemplateReported_ = true;
      engine::log::error(Where() + "field '" + (objScore ? "objScoreContent" : "objScore") +
                         "' is not set; no score rows are shown (the points still count)");
    }
    // The lists stay in step even without a row, so the standings still get every car.
    listScore.emplace_back(row);
    listPoints.push_back(points);
    listCarPosition.push_back(value);
  } else {
    // No row exists in these modes. The call matters for player 1's message and coins; the text
    // passed in can only receive player 2's label.
    PlayerName(value, dummyText.get(), PositionCounter);
  }
  // Moving the counter lets the next place be recorded, in the same frame if that car has a higher
  // index. With cars 0, 1, 2 finished in places 2, 1, 3, the first frame records car 1 and the
  // second records cars 0 and 2.
  ++PositionCounter;
}

// ---------------------------------------------------------------- names and coins

void TimeResult::PlayerName(int value, engine::Text* objNameTxt, int tempPlayerPos) {
  LapCounter* lc = FindLapCounter();
  const CarController* c = lc && value >= 0 && value < static_cast<int>(lc->carController.size())
                               ? lc->carController[static_cast<size_t>(value)].get()
                               : nullptr;
  // With no lap counter, an index out of range or an empty car reference, all texts and coins stay
  // as they are.
  if (!c) return;
  // The car's playerNumber decides here, not its index. A car that matches neither branch keeps
  // the template's name text in its row until the standings replace it.
  if (c->playerNumber == 1) {
    // This branch returns before the coin code, so a championship race pays no coins here.
    if (IsChampionship()) {
      if (objNameTxt) objNameTxt->text = stringForPlayerText + "1";
      return;
    }
    if (coinsAwarded_) return;  // one race pays once
    // Set before the payout, so a repeated call for player 1 cannot add to the stored total again.
    coinsAwarded_ = true;
    if (playerPos) playerPos->text = PlacingMessage(tempPlayerPos);
    ingameCoinsNo = CoinsForPlace(tempPlayerPos);
    engine::Store& store = world().store();
    store.set_int(PrefKeys::TotalCoins, RacePrefs::GetInt(*this, PrefKeys::TotalCoins) + ingameCoinsNo);
    // Read back after the write, so the label shows the stored total rather than a separately kept
    // sum.
    totalCoinsNo = RacePrefs::GetInt(*this, PrefKeys::TotalCoins);
    if (ingameCoins) ingameCoins->text = "Coins Earned : " + std::to_string(ingameCoinsNo);
    if (totalCoins) totalCoins->text = "Total Coins : " + std::to_string(totalCoinsNo);
  } else if (c->playerNumber == 2 && !c->b_AutoAcceleration) {
    if (objNameTxt) objNameTxt->text = stringForPlayerText + "2";
  }
}

std::string TimeResult::OrdinalSuffix(int place) {
  // Two digits are needed because 11 to 13 are exceptions in every hundred: 111 leaves 11 and gets
  // "th", while 121 leaves 21 and gets "st".
  const int lastTwo = std::abs(place) % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (lastTwo % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string TimeResult::PlacingMessage(int place) {
  const std::string body = "You Come On The " + std::to_string(place) + OrdinalSuffix(place) + " Position !!";
  return place >= 1 && place <= 3 ? "Congratulations " + body : body;
}

// The test keeps zero out of the division. Integer division drops the fraction, so place 2 earns
// 1500 and place 7 earns 428.
int TimeResult::CoinsForPlace(int place) { return place < 1 ? 0 : 3000 / place; }

// ---------------------------------------------------------------- time text

// The same text as the race clock: the results read like the clock the player watched.
std::string TimeResult::F_Timer(float value) { return LapCounter::RaceClockText(value); }
