#pragma once
// EventSystem: the interface's input. It sits on the scene object named
// "EventSystem" (one per scene; only the first active one works) and, every
// frame, in this order:
//
// 1. Navigation (only while sendNavigationEvents is on). The horizontal and
//    vertical inputs give a direction once either passes 0.5 (the larger one
//    wins, vertical on a tie). The selected object hears on_move; unless its
//    widget uses the input (a slider stepping, an open drop-down), the
//    selection moves to the neighbour of the widget's navigation in that
//    direction, if that neighbour is active. A held direction moves once at
//    once, again after repeatDelay seconds, then inputActionsPerSecond times a
//    second; a new direction moves at once.
// 2. Submit and cancel (only while sendNavigationEvents is on, and not in a
//    frame in which a navigation move reached the selected object): when the submit input goes down, the
//    selected object hears on_submit (a button runs its onClick); the cancel
//    input likewise sends on_cancel.
// 3. Pointers (world().input().pointer_events(), in order). Each event finds
//    the front-most raycast target under the pointer (ui_raycast.h), laid out
//    for the window size of engine::Screen (screen.h). Its handler object is
//    that target or the nearest parent with a UiEventHandler (widgets are
//    handlers). Going down: the handler object hears on_pointer_down and, when
//    it is a widget that reacts and whose navigation mode is not None, it
//    becomes the selected object (a press elsewhere keeps the selection).
//    Moving: hover changes send on_pointer_exit and on_pointer_enter (to the
//    touched object and its parents, children first), and the pressed object
//    hears on_drag. Going up: the pressed object hears on_pointer_up, and
//    on_pointer_click when the pointer is released over the same handler
//    object (a button runs its onClick). A finger that lifts stops hovering.
//    Panel groups that let rays through, inactive objects and disabled
//    canvases are never touched; a widget under a non-interactable group is
//    touched (it stops the pointer) but does nothing.
//
// Input names: submitButton, cancelButton, horizontalAxis and verticalAxis
// name virtual inputs. The built-in ones are:
//   "Submit"      Return, KeypadEnter, Space, and button 16 (south face) of any pad
//   "Cancel"      Escape, and button 17 (east face) of any pad
//   "Horizontal"  LeftArrow −1 / RightArrow +1; on any pad the left stick x (Axis1),
//                 the d-pad x (Axis7) and the d-pad buttons 14 (left) and 15 (right)
//   "Vertical"    DownArrow −1 / UpArrow +1; on any pad the left stick y (Axis2) and
//                 d-pad y (Axis8), both pointing up when negative, and the d-pad
//                 buttons 12 (up) and 13 (down)
// Any other name is a key code name ("Return", "Joystick1Button16") or, for
// the axes, a pad axis name ("Joystick2Axis1"); an empty or unknown name is
// never pressed. Of several sources of an axis, the one pushed furthest wins.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/input/pointer.h"
#include "engine/ui/ui_events.h"

namespace engine {

class World;

class EventSystem : public Component {
  VEXO_COMPONENT(EventSystem)
 public:
  Ref<GameObject> firstSelected;  ///< selected on start
  bool sendNavigationEvents = true;
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float inputActionsPerSecond = 10.0f;
  float repeatDelay = 0.5f;

  template <class V>
  void fields(V& v) {
    v("firstSelected", firstSelected);
    v("currentSelectedGameObject", selected_);  // the selection, for dumps
    v("sendNavigationEvents", sendNavigationEvents);
    v("submitButton", submitButton);
    v("cancelButton", cancelButton);
    v("horizontalAxis", horizontalAxis);
    v("verticalAxis", verticalAxis);
    v("inputActionsPerSecond", inputActionsPerSecond);
    v("repeatDelay", repeatDelay);
  }

  /// The working event system: the first enabled one on an active object, or nullptr.
  static EventSystem* current(const World& world);

  /// The selected object, or nullptr.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Makes `object` (or nothing) the selected object: the old one hears on_deselect, the new
  /// one on_select. A call made while those run is refused with an error line.
  void SetSelectedGameObject(GameObject* object);

  /// True while a pointer is over `object` or an object below it.
  bool is_hovered(const GameObject& object) const;
  /// True while a pointer that went down on `object` is held.
  bool is_pressed(const GameObject& object) const;

  /// True in the frame the named virtual input (see above) went down.
  bool input_down(std::string_view name) const;
  /// The named virtual axis, −1…1.
  float input_axis(std::string_view name) const;
  /// The direction the navigation inputs point to now (MoveDirection::None below 0.5).
  MoveDirection navigation_direction() const;

  void on_start() override;
  void on_update() override;

 private:
  struct PointerState {
    PointerId id = 0;
    std::vector<Ref<GameObject>> hover;  ///< touched object and its parents, child first
    Ref<GameObject> press;               ///< handler object it went down on
    bool down = false;
  };

  bool process_navigation();
  void process_submit_and_cancel();
  void process_pointer(PointerPhase phase, PointerId id, Vector2 point);
  PointerState& pointer_state(PointerId id);
  void set_hover(PointerState& p, GameObject* target, const UiEventData& e);

  Ref<GameObject> selected_;
  std::vector<PointerState> pointers_;
  MoveDirection last_move_ = MoveDirection::None;
  int consecutive_moves_ = 0;
  float last_move_time_ = 0.0f;
  bool selecting_ = false;
};

}  // namespace engine
