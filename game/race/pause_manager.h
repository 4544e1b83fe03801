#pragma once
// Pause: one toggle freezes and releases every moving part of a race. The
// platform clock keeps running; each part has its own pause flag or toggle and
// freezes itself while it is set:
//
//   the countdown and the race manager   on "Game_Manager"
//   every car and its computer driver    objects tagged "Car"
//   every chase camera                   objects tagged "CarCamera"
//   every particle effect                objects tagged "ParticleSystem"
//   the lap counter and the race clock   on "StartLine_lapCounter"
//
// Every step flips a state, none sets one, so all parts start running and are
// always flipped together: the first call pauses the race, the next resumes it.
//
// PauseManager sits on the scene object "PauseManager". The touch pause button
// calls Vexo::PauseMobile.DisplayUIPauseMenu, which hides the touch controls,
// opens the pause page (page 0 of the track interface) and then pauses; the
// keyboard and pad pause keys (CheckForInputs) do the same. The pause page's
// resume button calls PauseManager.ResumeGame: the race runs again, the race page
// (page 5) comes back, and so do the touch controls if the scene started with them
// (MobileInitAfterPause).

#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "game/frontend/menu_manager.h"

class PauseManager : public engine::Component {
  VEXO_COMPONENT(PauseManager)
 public:
  /// Name of the scene object that carries the pause controller.
  static constexpr std::string_view kObjectName = "PauseManager";

  template <class R>
  void operations(R& r) {
    r("PauseGame", &PauseManager::PauseGame);
    r("ResumeGame", &PauseManager::ResumeGame);
  }

  /// Page of the track interface shown while the race runs.
  static constexpr int kRacePage = 5;

  /// Flips the whole race between running and paused, in this order: the countdown, the
  /// race manager, each car then its computer driver (enabled or not), each chase camera,
  /// each particle effect (a playing one is held, any other starts playing), the lap counter.
  void PauseGame();

  /// The pause page's Resume: flips the race back to running (only when it is paused, so a
  /// second press cannot pause it again; an online race was never paused), shows the race
  /// page of "Canvas_MainMenu", drops the focus (the pause keys work on a race without a
  /// focused button) and brings the touch controls back through MobileInitAfterPause.
  void ResumeGame();
  /// True while the race is paused: the race manager's flag, else the first car's.
  bool IsPaused() const;
};

namespace Vexo {

/// The touch pause button's component: opens the pause page and pauses the race.
class PauseMobile : public engine::Component {
  VEXO_COMPONENT(PauseMobile)
 public:
  /// Page of the track interface that holds the pause menu.
  static constexpr int kPausePage = 0;
  /// Page shown instead in an online race (which is not paused).
  static constexpr int kOnlinePausePage = 15;

  engine::Ref<Menu_Manager> canvas_MainMenu;      ///< page manager of the track interface (scene)
  engine::Ref<engine::EventSystem> eventSystem;   ///< "EventSystem"'s, looked up on every use

  template <class V>
  void fields(V& v) {
    v("canvas_MainMenu", canvas_MainMenu);
    v("eventSystem", eventSystem);
  }
  template <class R>
  void operations(R& r) {
    r("DisplayUIPauseMenu", &PauseMobile::DisplayUIPauseMenu);
  }

  /// Shows the pause page, focuses "btn_Sound" with "Submit" as the submit input, and calls
  /// "PauseManager"'s PauseGame. Online: shows page 15 and focuses "btn_ResumeOnline" instead,
  /// and nothing is paused.
  void DisplayUIPauseMenu();

  /// The steps of DisplayUIPauseMenu for any caller (the pause keys too): hides the touch layer
  /// "Canvas_MobileButtons" (it would draw over the page), shows the pause page of `canvas`,
  /// focuses "btn_Sound" and pauses; online, page 15 with "btn_ResumeOnline" and no pause.
  static void OpenPauseMenu(engine::Component& caller, Menu_Manager* canvas);

 private:
  /// Gives `buttonName`'s object the focus and restores the standard submit input.
  static void FocusButton(engine::World& world, engine::EventSystem* events, std::string_view buttonName);
};

}  // namespace Vexo
