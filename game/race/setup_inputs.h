#pragma once
// SetupInputs: the rebinding page ("Controls"). Each of the two players picks a
// controller type (keyboard or game pad) and rebinds an action by choosing its
// button, then pressing the new key or pad control. A new binding is checked
// (right device, right player's pad, a button where only a button will do, no
// key used twice), stored at once under its "PP_" key and shown on the page.
//
// Buttons call it by name:
//   "ControllerType"  (Int player 0 | 1)   flips that player's keyboard/pad type;
//   "ChangeInput"     (String button name) starts rebinding "Btn_<Action>_J<p>":
//                     the action and the player come from the name;
//   "InitWhenButtonInputsIsPressed"        refreshes the page as it opens (it also
//                     refreshes itself whenever it comes back after being hidden);
//   "StopAllCoroutine"                     ends a capture and clears the messages.
//
// While a new input is awaited the event system's navigation events are off and
// its cancel input is blanked, so Return, the arrows, Escape and the pad's face
// buttons reach the capture instead of moving, pressing or leaving the page. The
// press that started the capture is never taken as the new input: capturing begins
// in the next frame. Whatever ends a capture (an input, the Back button, the page
// being hidden) gives the event system its inputs back.
//
// Scene data: ListOfVisualizationObjects[p − 1] holds player p's widgets in action
// order (Left, Right, Acceleration, Break, Other, Respawn, Validate, Back, Pause);
// the controller-type buttons are the scene objects "Btn_Choose_Controller_J1"/"_J2"
// with a child "txt".

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/race/default_inputs.h"

class SetupInputs : public engine::Component {
  VEXO_COMPONENT(SetupInputs)
 public:
  static constexpr int kPlayers = 2;
  static constexpr int kActions = 9;
  /// How long a message stays in a player's Info text.
  static constexpr float kMessageSeconds = 2.0f;
  static constexpr std::string_view kKeyboard = "Keyboard";
  static constexpr std::string_view kGamepad = "Gamepad";

  /// One player's current bindings by action position, mirrored from the store.
  struct _ListOfInputs {
    std::vector<std::string> Desktop;
    std::vector<std::string> Gamepad;
    template <class V>
    void fields(V& v) {
      v("Desktop", Desktop);
      v("Gamepad", Gamepad);
    }
  };
  /// One player's widgets on the page, by action position.
  struct _ListOfVisualizationObjects {
    std::vector<engine::Ref<engine::Text>> Names;       ///< the actions' names
    std::vector<engine::Ref<engine::Button>> Buttons;   ///< "Btn_<Action>_J<p>"
    std::vector<engine::Ref<engine::GameObject>> Shadow;  ///< shown behind the action being rebound
    std::vector<engine::Ref<engine::Text>> InputNames;  ///< each action's binding
    engine::Ref<engine::Text> Info;                     ///< messages
    template <class V>
    void fields(V& v) {
      v("Names", Names);
      v("Buttons", Buttons);
      v("Shadow", Shadow);
      v("InputNames", InputNames);
      v("Info", Info);
    }
  };

  bool b_Enabled = false;
  engine::Ref<engine::Text> m_Text;             ///< label of the action being rebound
  bool b_WaitForInputs = false;                 ///< true while a new input is awaited
  engine::Ref<engine::EventSystem> eventSystem;  ///< "EventSystem"'s when not set
  std::vector<std::string> l_gamepadNames;      ///< connected pads, "<name> : <index>"
  std::string s_ControllerType = std::string(kKeyboard);
  std::string s_ControllerTypeP2 = std::string(kKeyboard);
  std::string s_currentButtonToModify;          ///< name of the action button being rebound
  std::vector<_ListOfInputs> ListOfInputs;
  std::vector<_ListOfVisualizationObjects> ListOfVisualizationObjects;
  engine::AssetRef<DefaultInputsValues> defaultInputsValues;  ///< optional default bindings

  template <class V>
  void fields(V& v) {
    v("b_Enabled", b_Enabled);
    v("m_Text", m_Text);
    v("b_WaitForInputs", b_WaitForInputs);
    v("eventSystem", eventSystem);
    v("l_gamepadNames", l_gamepadNames);
    v("s_ControllerType", s_ControllerType);
    v("s_ControllerTypeP2", s_ControllerTypeP2);
    v("s_currentButtonToModify", s_currentButtonToModify);
    v("ListOfInputs", ListOfInputs);
    v("ListOfVisualizationObjects", ListOfVisualizationObjects);
    v("defaultInputsValues", defaultInputsValues);
  }
  template <class R>
  void operations(R& r) {
    r("ControllerType", &SetupInputs::ControllerType);
    r("ChangeInput", &SetupInputs::ChangeInput);
    r("InitWhenButtonInputsIsPressed", &SetupInputs::InitWhenButtonInputsIsPressed);
    r("StopAllCoroutine", &SetupInputs::StopAllCoroutine);
    r("EnableDisabled_SetupInput", &SetupInputs::EnableDisabled_SetupInput);
    r("DefaultInputsParameters", &SetupInputs::DefaultInputsParameters);
    r("InputsData", &SetupInputs::InputsData);
    r("InputsNoData", &SetupInputs::InputsNoData);
  }

  /// Takes the event system, writes the default bindings on a first run, loads the
  /// bindings, sets both players to "Keyboard" and shows the keyboard bindings.
  void on_start() override;
  /// Refreshes the page when it comes back after being hidden.
  void on_update() override;

  /// Flips player `PlayerNumber` (0 or 1) between "Keyboard" and "Gamepad"; player 0 needs
  /// one connected pad, player 1 two. Shows the type on the chooser's "txt" and that
  /// player's bindings of that type.
  void ControllerType(int PlayerNumber);
  /// Starts rebinding the action of the button named `buttonName` ("Btn_Left_J1").
  void ChangeInput(const std::string& buttonName);
  /// Ends any capture, reloads the bindings and shows them (the page is opening).
  void InitWhenButtonInputsIsPressed();
  /// Ends any capture, restores the labels and clears both Info texts.
  void StopAllCoroutine();
  void EnableDisabled_SetupInput(bool value) { b_Enabled = value; }
  /// The race manager's default writers (both write the same 36 keys), then a reload.
  void DefaultInputsParameters();
  void InputsData();
  void InputsNoData();

  /// Reads both players' 18 bindings from the store into ListOfInputs.
  void LoadBindings();
  /// Player `player`'s (1 or 2) controller type.
  const std::string& TypeOf(int player) const { return player == 1 ? s_ControllerType : s_ControllerTypeP2; }
  /// Shows `message` in player `player`'s Info text for kMessageSeconds, replacing any running one.
  void ShowMessage(int player, const std::string& message);

  // The two captures, started by ChangeInput under these names.
  engine::Sequence New_Input_Keyboard();
  engine::Sequence New_Input_Gamepad();

 private:
  /// What is being rebound: parsed from s_currentButtonToModify.
  struct Target {
    int player = 0;  ///< 1 or 2; 0 when nothing is being rebound
    int action = 0;  ///< position 0 … 8
  };
  static bool ParseButtonName(std::string_view name, Target& out);

  /// Player `player`'s widgets, or nullptr when the page lacks them (reported on start).
  _ListOfVisualizationObjects* Widgets(int player);
  /// Shows every action label of player `player` from its controller type's list.
  void ShowBindings(int player);
  void ShowAllBindings();
  void ShowShadow(const Target* target);
  /// Stores `value` as player target.player's binding of target.action on the keyboard
  /// (`pad` false) or the pad, updating ListOfInputs and the label; a pad axis bound to Left
  /// or Right binds the other direction too, in one store transaction.
  void StoreBinding(const Target& target, bool pad, const std::string& value, bool isAxis);

  /// Navigation events off and the cancel input blanked for as long as it lives (the component
  /// keeps one while a capture runs).
  class EventSystemHold {
   public:
    explicit EventSystemHold(engine::EventSystem* events);
    ~EventSystemHold();
    EventSystemHold(const EventSystemHold&) = delete;
    EventSystemHold& operator=(const EventSystemHold&) = delete;

   private:
    engine::Ref<engine::EventSystem> events_;
    bool navigation_ = true;
    std::string cancel_;
  };
  /// Ends the wait: b_WaitForInputs false, no shadow, nothing being rebound, the event
  /// system given back.
  void EndCapture();
  /// Gives the event system back if capture `id` is still the current one (a stopped capture
  /// sequence is only deleted at the end of the frame, maybe after a new capture began).
  void ReleaseCapture(uint64_t id);
  /// Lives in a capture sequence: releases that capture however the sequence ends.
  struct CaptureGuard {
    engine::Ref<SetupInputs> owner;
    uint64_t id = 0;
    ~CaptureGuard() {
      if (SetupInputs* s = owner.get()) s->ReleaseCapture(id);
    }
  };
  /// The target of the running capture.
  const Target& target() const { return target_; }

  Target target_;
  /// The hold of the running capture; a copy of the component (a template's instance) starts
  /// without one.
  struct HoldSlot {
    std::unique_ptr<EventSystemHold> hold;
    HoldSlot() = default;
    HoldSlot(const HoldSlot&) {}
    HoldSlot& operator=(const HoldSlot&) { return *this; }
  };
  HoldSlot hold_;
  uint64_t captureId_ = 0;                 ///< counts the captures started
  uint64_t lastUpdateFrame_ = 0;
};
