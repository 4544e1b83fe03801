// The press-a-key page between the championship pages and a track.
#include "game/championship/menu_transition.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/championship/championship_state.h"

// Turns the first key press after a short delay into one track load. on_update drives it: it
// starts Vexo_Wait, which arms the page, and on a press starts the menu or the track sequence, as
// b_isMainMenu says. Both bring up the loading page first; the menu one then hands over to the
// championship page, the track one to the championship manager, restarting or continuing by
// whichButtonIsPressed.
VEXO_REGISTER_COMPONENT(MenuTransition)

namespace {

constexpr float kWaitBeforeKeys = 0.5f;

std::string Where(const MenuTransition& t) { return "MenuTransition on '" + t.game_object().name + "': "; }

/// The championship manager on "championshipManager", or nullptr with one error line.
championshipM* Manager(const MenuTransition& t) {
  engine::GameObject* holder = t.world().find(championshipM::kObjectName);
  championshipM* manager = holder ? holder->get_component<championshipM>() : nullptr;
  if (!manager)
    engine::log::error(Where(t) + "no object '" + std::string(championshipM::kObjectName) +
                       "' with a championshipM; no track is loaded");
  return manager;
}

/// Shows the loading page through the page manager.
void ShowLoadingPage(MenuTransition& t) {
  // A missing reference costs only the loading page: the error is logged and the calling sequence
  // still goes on to the track load.
  if (!t.canvasMainMenu)
    engine::log::error(Where(t) + "field 'canvasMainMenu' is empty; the loading page is not shown");
  else if (!t.canvasGroup)
    engine::log::error(Where(t) + "field 'canvasGroup' is empty; the loading page is not shown");
  else
    t.canvasMainMenu->GoToOtherPage(t.canvasGroup.get());
}

}  // namespace

void MenuTransition::on_update() {
  if (!b_WaitBeforeAllowsKey) {
    // The wait spans many frames, so b_Once keeps the later ones from starting another Vexo_Wait
    // before b_WaitBeforeAllowsKey turns true.
    if (!b_Once) {
      b_Once = true;
      start_sequence("Vexo_Wait", Vexo_Wait());
    }
    return;
  }
  // A key held since before the page appeared counts: the page is armed, not waiting for a
  // fresh press.
  if (b_isLoadingTrack || !world().input().any_key()) return;
  // Set before the sequence starts, so a key still held in the next frame does not start a second
  // load.
  b_isLoadingTrack = true;
  if (b_isMainMenu)
    start_sequence("Vexo_I_LoadNewTrackChampionship_MainMenu", Vexo_I_LoadNewTrackChampionship_MainMenu());
  else
    start_sequence("Vexo_I_LoadNewTrackChampionship_Track", Vexo_I_LoadNewTrackChampionship_Track());
}

engine::Sequence MenuTransition::Vexo_Wait() {
  co_await engine::WaitForSeconds{kWaitBeforeKeys};
  b_WaitBeforeAllowsKey = true;
  co_await engine::NextFrame{};
}

engine::Sequence MenuTransition::Vexo_I_LoadNewTrackChampionship_MainMenu() {
  ShowLoadingPage(*this);
  if (objChampionship)
    objChampionship->Vexo_LoadFirstChampionshipTrack();
  else
    engine::log::error(Where(*this) + "field 'objChampionship' is empty; no track is loaded");
  co_await engine::NextFrame{};
}

engine::Sequence MenuTransition::Vexo_I_LoadNewTrackChampionship_Track() {
  ShowLoadingPage(*this);
  if (whichButtonIsPressed == 1)
    Vexo_RestartChampionship();
  else if (whichButtonIsPressed == 0)
    Vexo_LoadNextChampionshipTrack();
  else
    engine::log::error(Where(*this) + "field 'whichButtonIsPressed': " + std::to_string(whichButtonIsPressed) +
                       " is neither 0 (next track) nor 1 (restart); no track is loaded");
  co_await engine::NextFrame{};
}

void MenuTransition::Vexo_RestartChampionship() {
  championshipM* manager = Manager(*this);
  if (!manager) return;
  // Emptied rather than zeroed: the next scoring sizes an empty list to the race's grid.
  manager->listScore.clear();
  manager->currentTrackInTheList = 0;
  // Started on the manager: the load outlives this page's scene.
  manager->StartAsynchronousLoad();
}

void MenuTransition::Vexo_LoadNextChampionshipTrack() {
  // The track number is not advanced here. AsynchronousLoad reads currentTrackInTheList at the end
  // of the frame, so it must name the next track by then, or the same one loads again.
  if (championshipM* manager = Manager(*this)) manager->StartAsynchronousLoad();
}

void MenuTransition::Vexo_Change_whichButtonIsPressed(int value) { whichButtonIsPressed = value; }
