// TimeResult, standings phase (championship only): closing the race's rows,
// the standings the championship manager returns, the unlock decision after
// the last track, and the two loading actions of the standings page.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/selectable.h"
#include "game/championship/championship_state.h"
#include "game/championship/time_result.h"
#include "game/common/pref_keys.h"
#include "game/race/stored_prefs.h"
#include "game/vehicle/car_controller.h"

// Closes a championship race and turns its rows into the standings page. The next-page action
// freezes who had really finished, records the remaining cars and hands the car and points lists
// to the manager found here, in the scene first and then through its static instance. Part2 takes
// the standing order and totals, moves the manager's track index on, reuses the race's rows and
// finally runs the unlock check. That order matters, since the check recognises the end of a
// championship by the index already being equal to the track count.
championshipM* TimeResult::FindManager() const {
  if (engine::GameObject* o = world().find(championshipM::kObjectName))
    if (championshipM* m = o->get_component<championshipM>()) return m;
  // The manager survives scene changes; a track scene need not hold its own copy.
  if (championshipM* m = championshipM::instance.get()) return m;
  engine::log::error(Where() + "no scene object '" + std::string(championshipM::kObjectName) +
                     "' with a championshipM; the championship cannot go on");
  return nullptr;
}

// ---------------------------------------------------------------- next page

void TimeResult::Vexo_NextTrackOrRestartChampionship() {
  // The flag is set only after the checks below have passed, so a press refused during the stamp
  // animation or for lack of a lap counter can be repeated.
  if (nextPagePressed_) return;  // a second press finds the results already closed
  if (objStamp_01 && !objStamp_01->b_AnimationEnded) return;
  LapCounter* lc = FindLapCounter();
  if (!lc) {
    engine::log::error(Where() + "no LapCounter on '" + std::string(LapCounter::kObjectName) +
                       "'; the results cannot be closed");
    return;
  }
  if (!ListsAgree(*lc)) return;
  nextPagePressed_ = true;
  // Ends the polling in RecordFinishers, since every car is about to be marked as finished.
  b_btn_NextTrack = true;

  const size_t n = lc->carController.size();
  if (TimeIsCalulated.size() != n) TimeIsCalulated.assign(n, false);
  // This copy must be taken before the next line overwrites the flags. Row creation uses it to
  // choose between a race time and "DNF"; without it every car would show a time.
  finishedBeforeClose_ = lc->raceFinished;
  lc->raceFinished.assign(n, true);
  CompleteRows();

  // Comes after CompleteRows so that both lists cover every car. Without a manager the rows are
  // still completed, but no standings follow.
  if (championshipM* manager = FindManager()) manager->Vexo_CalculateResult(listCarPosition, listPoints);
}

// Expects lapCounter to be resolved and TimeIsCalulated to have one flag per car; the next-page
// action sees to both before calling.
void TimeResult::CompleteRows() {
  LapCounter* lc = lapCounter.get();
  if (!lc) return;
  const int n = static_cast<int>(lc->carController.size());
  // Cars still on track get the rows of their current race places…
  const int first = static_cast<int>(listScore.size()) + 1;
  // Walking by place and not by car keeps the rows in race order. With 4 cars, two of them
  // recorded, and cars 1 and 3 in places 4 and 3, p = 3 records car 3 and p = 4 records car 1. The
  // number a row shows comes from PositionCounter, so it can differ from p when places are shared
  // or missing.
  for (int p = first; p <= n; ++p)
    for (int i = 0; i < n; ++i)
      if (!TimeIsCalulated[i] && lc->carPosition[i] == p) Vexo_InstantiateScorePrefab(i);
  // …and a car whose place matched no row (0, out of range, or shared) is listed after them,
  // so every car scores and stands in the standings.
  for (int i = 0; i < n; ++i)
    if (!TimeIsCalulated[i]) {
      // Logged before the call below, which advances PositionCounter past the place named in the
      // message.
      engine::log::warning(Where() + "car " + std::to_string(i) + " had race place " +
                           std::to_string(lc->carPosition[i]) + ", which matched no row; it is listed at place " +
                           std::to_string(PositionCounter));
      Vexo_InstantiateScorePrefab(i);
    }
}

// ---------------------------------------------------------------- standings

std::string TimeResult::StandingsName(int c, int players) const {
  // Human names are settled first, so useCarName affects computer cars only. A player count other
  // than 1 or 2 leaves even car 0 with a computer car's name.
  if (c == 0 && (players == 1 || players == 2)) return stringForPlayerText + "1";
  if (c == 1 && players == 2) return stringForPlayerText + "2";
  const LapCounter* lc = lapCounter.get();
  if (useCarName && lc && c >= 0 && c < static_cast<int>(lc->carController.size()))
    if (const CarController* car = lc->carController[static_cast<size_t>(c)].get()) return car->game_object().name;
  // The label and its number are one space apart whatever spaces the prefix ends with.
  std::string prefix = stringForCPUText;
  while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
  // Car indices start at zero, so with the default prefix car 4 becomes "CPU 5". A prefix that is
  // empty or all spaces leaves just the number.
  const std::string number = std::to_string(c + 1);
  return prefix.empty() ? number : prefix + " " + number;
}

// Works on the rows the race left behind: row k held the car in race place k + 1 and now shows the
// car standing at k + 1.
void TimeResult::Vexo_NextTrackOrRestartChampionship_Part2(const std::vector<int>& carName,
                                                           const std::vector<int>& carPoints) {
  if (standingsShown_) return;  // the track advances once per race
  championshipM* manager = FindManager();
  const championshipInventory::_Championship* champ = manager ? manager->CurrentChampionship() : nullptr;
  if (!champ) return;
  // Set only once a championship has been found, so a call that failed above can be made again.
  standingsShown_ = true;

  if (objNextPage) objNextPage->set_active(false);
  b_btn_NextTrack = true;
  // Read before the index moves on, so cur is the track just raced.
  const int cur = manager->currentTrackInTheList;
  const int n = static_cast<int>(champ->scenesName.size());
  engine::Selectable* mainMenu = btn_MainMenu ? btn_MainMenu->get_component<engine::Selectable>() : nullptr;
  engine::GameObject* focus = nullptr;
  engine::GameObject* right = nullptr;
  // With 4 tracks, indices 0 to 2 lead to the next track and index 3 ends the championship.
  if (cur < n - 1) {
    if (objNextTrack) objNextTrack->set_active(true);
    manager->currentTrackInTheList = cur + 1;
    if (txt_ScreenTitle) txt_ScreenTitle->text = s_NewTitleGlobalresult;
    PlayStamp(objStamp_02.get());
    if (updateSpriteScale) updateSpriteScale->Vexo_UpdateNextTrackSprite();
    // Here one button takes both the focus and the place beside the main menu; after the last
    // track the main menu has the focus and restart is the neighbour.
    focus = right = btn_NextTrack.get();
  } else {
    if (objRestartChampionship) objRestartChampionship->set_active(true);
    // The index now lies one past the last track, which is the state the unlock check looks for.
    // Restarting sets it back to 0.
    manager->currentTrackInTheList = cur + 1;
    if (txt_ScreenTitle) txt_ScreenTitle->text = s_NewTitleFinalResult;
    PlayStamp(objStamp_03.get());
    if (updateSpriteScale) updateSpriteScale->Vexo_UpdateTrackSprite();
    focus = btn_MainMenu.get();
    right = btn_RestartChampionship.get();
  }
  if (!updateSpriteScale) engine::log::error(Where() + "field 'updateSpriteScale' is not set; no track preview");
  Focus(focus);
  changeBtnNavigation.Vexo_NewButtonNavigation(mainMenu, right ? right->get_component<engine::Selectable>() : nullptr,
                                               "Right");
  if (objTxt_Time) objTxt_Time->set_active(false);

  // The shortest list sets the limit, so a mismatch is logged and leaves some rows unchanged
  // instead of reading past an end.
  const size_t rows = std::min({listScore.size(), carName.size(), carPoints.size()});
  if (carName.size() != listScore.size() || carPoints.size() != listScore.size())
    engine::log::error(Where() + "the standings list " + std::to_string(carName.size()) + " cars and " +
                       std::to_string(carPoints.size()) + " totals for " + std::to_string(listScore.size()) +
                       " rows; only " + std::to_string(rows) + " rows are filled");
  const int players = RacePrefs::RacedPlayers(*this);
  for (size_t k = 0; k < rows; ++k) {
    engine::GameObject* row = listScore[k].get();
    // Recording stores an empty entry for a car when no row could be created.
    if (!row) continue;
    if (engine::Text* t = RowText(*row, 0)) t->text = std::to_string(k + 1);
    if (engine::Text* t = RowText(*row, 1)) t->text = StandingsName(carName[k], players);
    // Totals have no race time, so the column is hidden along with its header.
    if (row->children().size() > 2) row->children()[2]->set_active(false);
    if (engine::Text* t = RowText(*row, 3)) t->text = std::to_string(carPoints[k]);
  }

  // Must follow the index change above; with the old index the check would stop at its first test.
  Vexo_checkIfNewChampionshipNeedToBeUnlocked(carName, carPoints);
}

// ---------------------------------------------------------------- unlock

void TimeResult::Vexo_checkIfNewChampionshipNeedToBeUnlocked(const std::vector<int>& carName,
                                                             const std::vector<int>& /*carPoints*/) {
  championshipM* manager = FindManager();
  const championshipInventory::_Championship* champ = manager ? manager->CurrentChampionship() : nullptr;
  if (!champ) return;
  const int s = manager->currentSelectedChampionship;
  const int cur = manager->currentTrackInTheList;
  const int n = static_cast<int>(champ->scenesName.size());
  // Goes on only after the last track and only if another championship follows: with 3
  // championships, s = 2 stops here.
  if (cur != n || s >= manager->ChampionshipCount() - 1) {
    engine::log::info("No more Championship not Available");
    return;
  }
  // An earlier unlock ends it here, so the medal is not shown again and nothing is saved.
  if (manager->IsUnlocked(s + 1)) return;

  // The players the race ran with: a missing count raced (and is judged as) one player.
  const int players = RacePrefs::RacedPlayers(*this);
  // For an empty list, -1 matches no car, so only the force flag can still open the next
  // championship.
  const int leader = carName.empty() ? -1 : carName[0];
  const bool humanLeads = leader == 0 || (players == 2 && leader == 1);
  if (!humanLeads && !bForceUnlockChampioniship) {
    engine::log::info("New Championship not Available");
    return;
  }

  engine::log::info("New Championship Available");
  if (grp_Medal) grp_Medal->set_active(true);
  // Growing to s + 2 entries makes index s + 1 valid: with s = 1 and 2 entries, the list becomes 3
  // long and entry 2 is set.
  if (static_cast<int>(manager->listChampionshipState.size()) <= s + 1)
    manager->listChampionshipState.resize(static_cast<size_t>(s + 2), false);
  manager->listChampionshipState[static_cast<size_t>(s + 1)] = true;
  manager->Vexo_Save_ChampionshipData();
  manager->Vexo_UnlockTrackInArcadeAndTimeTrialMode(s + 1);
}

// ---------------------------------------------------------------- loading

void TimeResult::Vexo_RestartChampionship() {
  championshipM* manager = FindManager();
  if (!manager) return;
  // The totals and the index are reset before the load starts, so it begins from the first track
  // with no points carried over.
  manager->listScore.clear();
  manager->currentTrackInTheList = 0;
  // Started on the manager, so the load outlives this scene.
  manager->StartAsynchronousLoad();
}

void TimeResult::Vexo_LoadNextChampionshipTrack() {
  // The index is left alone because Part2 has already advanced it; another step here would skip a
  // track.
  if (championshipM* manager = FindManager()) manager->StartAsynchronousLoad();
}
