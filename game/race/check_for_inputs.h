#pragma once
// CheckForInputs: lets the game pads work the interface and opens the pause page
// from the keyboard or a pad. One per scene; every frame:
//
// - Pad confirm: a press of either player's pad Validate binding presses the
//   focused button (or flips the focused sound toggle "Mute"). The event system
//   already submits on any pad's south button; a press it takes itself is left
//   to it, so a button is never pressed twice by one press.
// - Pause (scenes with a "PauseManager" only): P, Escape, or either player's pad
//   Pause binding opens the pause page of "Canvas_MainMenu" and pauses, as the
//   touch pause button does; the same keys on the pause page resume (ResumeGame).
//   Nothing happens while a result, loading or sub-page is up (Escape on the
//   controls page is that page's own way back), while the result objects are
//   active, or while the rebinding page awaits a new input. The page is judged as
//   it was at the end of the previous frame, so a press that just switched pages
//   (Escape going back to the pause page) does not act twice.
//
// Scene data: obj_Result and obj_SaveYourScore, the track interface's result and
// score-saving pages (both or neither).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"

class CheckForInputs : public engine::Component {
  VEXO_COMPONENT(CheckForInputs)
 public:
  /// Pages of the track interface on which the pause keys do nothing: the controls page (its
  /// own Back), the results and name entry (6, 8, 9, 10, 12, 13) and the loading page (7).
  static constexpr int kNoPausePages[] = {2, 6, 7, 8, 9, 10, 12, 13};
  static constexpr int kPausePage = 0;
  static constexpr int kOnlinePausePage = 15;

  engine::Ref<engine::EventSystem> eventSystem;  ///< "EventSystem"'s when not set
  std::vector<std::string> l_gamepadNames;       ///< connected pads, "<name> : <index>"
  std::string inputValidateJoystick1;            ///< "PP_1_Pad_Validate"
  std::string inputValidateJoystick2;            ///< "PP_2_Pad_Validate"
  std::string inputPauseJoystick1;               ///< "PP_1_Pad_Pause"
  std::string inputPauseJoystick2;               ///< "PP_2_Pad_Pause"
  engine::Ref<engine::GameObject> obj_Result;
  engine::Ref<engine::GameObject> obj_SaveYourScore;

  template <class V>
  void fields(V& v) {
    v("eventSystem", eventSystem);
    v("l_gamepadNames", l_gamepadNames);
    v("inputValidateJoystick1", inputValidateJoystick1);
    v("inputValidateJoystick2", inputValidateJoystick2);
    v("inputPauseJoystick1", inputPauseJoystick1);
    v("inputPauseJoystick2", inputPauseJoystick2);
    v("obj_Result", obj_Result);
    v("obj_SaveYourScore", obj_SaveYourScore);
  }
  template <class R>
  void operations(R& r) {
    r("F_OpenMenu", &CheckForInputs::F_OpenMenu);
    r("updateInputs", &CheckForInputs::updateInputs);
  }

  void on_start() override;
  void on_update() override;
  void on_late_update() override;

  /// Opens the pause page and pauses, as the touch pause button does.
  void F_OpenMenu();
  /// Reads the four pad bindings from the store (also done when a rebinding ends).
  void updateInputs();

 private:
  engine::EventSystem* Events() const;
  void PadConfirm(engine::EventSystem& events);
  void PauseKeys();
  /// Whether the result objects allow a pause now.
  bool ResultsAllowPause() const;
  bool PadPressed(const std::string& binding) const;

  int lastPage_ = -1;          ///< page of "Canvas_MainMenu" at the end of the last frame
  bool wasCapturing_ = false;  ///< navigation events were off in the last frame
};
