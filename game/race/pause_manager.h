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
// calls Vexo::PauseMobile.DisplayUIPauseMenu, which opens the pause page (page 0
// of the track interface) and then pauses; the pause page's resume button calls
// PauseManager.PauseGame once more (and MobileInitAfterPause.ActivateMobileInput
// to bring the touch controls back).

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
  }

  /// Flips the whole race between running and paused, in this order: the countdown, the
  /// race manager, each car then its computer driver (enabled or not), each chase camera,
  /// each particle effect (a playing one is held, any other starts playing), the lap counter.
  void PauseGame();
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

 private:
  /// Gives `buttonName`'s object the focus and restores the standard submit input.
  void FocusButton(std::string_view buttonName);
};

}  // namespace Vexo
