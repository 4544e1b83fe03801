// The race end: the interstitial, the congratulation page and the winning
// sequences that open the result pages.

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/common/game_modes.h"
#include "game/common/math_helpers.h"
#include "game/race/game_manager.h"
#include "game/race/stored_prefs.h"

namespace {

constexpr int kPageCongratulation = 10;
constexpr int kPageArcadeResult = 6;
constexpr int kPageChampionshipResult = 12;
constexpr int kPageNameEntry = 9;
/// Seconds between the finish and the interstitial.
constexpr float kAdsDelay = 1.0f;

}  // namespace

// Entry point at the finish: it queues the interstitial by name, switches the input over to the
// menu and picks one winning sequence. It returns at once; the waiting happens frame by frame
// inside the sequence.
void Game_Manager::RaceIsFinished() {
  invoke("showAds", kAdsDelay);
  if (inputModule) inputModule->submitButton = "Submit";
  if (canvasMobileInputs) canvasMobileInputs->set_active(false);

  const std::string mode = RacePrefs::StoredMode(*this);
  // Any mode other than these two ends through the name entry page.
  if (mode == GameMode::Arcade || mode == GameMode::Championship)
    start_sequence("WinProcessARcade", WinProcessARcade());
  else
    start_sequence("WinProcessTimeTrial", WinProcessTimeTrial());
}

// Both winning sequences await this first, so their own page opens only after the congratulation
// page has had its time.
engine::Sequence Game_Manager::CongratulationWait() {
  if (canvas_MainMenu) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageCongratulation);
  // The step lands exactly on the target, so the loop ends; paused frames do not count.
  float t = 0.0f;
  // With a wait of 2 seconds and frames of 0.5, t goes 0.5, 1.0, 1.5, 2.0 and the loop ends after
  // four unpaused frames. A wait of 0 skips the loop.
  while (t != TimeBetweenCongratulationAndResultBoard) {
    if (!b_Pause) t = MoveTowards(t, TimeBetweenCongratulationAndResultBoard, world().delta_time());
    co_await engine::NextFrame{};
  }
}

engine::Sequence Game_Manager::WinProcessARcade() {
  co_await CongratulationWait();
  // Asked for again after the wait instead of being passed in, so the page follows the mode stored
  // by then.
  const std::string mode = RacePrefs::StoredMode(*this);
  if (mode == GameMode::OnlineMultiPlayer) co_return;
  if (mode == GameMode::Arcade) {
    engine::log::debug("Race end: " + mode);
    if (canvas_MainMenu) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageArcadeResult);
    if (eventSystem) eventSystem->SetSelectedGameObject(btn_Restart.get());
  } else if (mode == GameMode::Championship) {
    engine::log::debug("Race end: " + mode);
    if (canvas_MainMenu) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageChampionshipResult);
    if (eventSystem) eventSystem->SetSelectedGameObject(btn_ChampionshipNext.get());
  }
  co_await engine::NextFrame{};
}

// The page opens first, then the score is prepared, then the focus moves; an unset reference skips
// just its own step.
engine::Sequence Game_Manager::WinProcessTimeTrial() {
  co_await CongratulationWait();
  if (canvas_MainMenu) canvas_MainMenu->GoToOtherPageWithHisNumber(kPageNameEntry);
  if (leaderboard) leaderboard->InitPlayerScore();
  if (eventSystem) eventSystem->SetSelectedGameObject(btn_LetterValidation.get());
  co_await engine::NextFrame{};
}
