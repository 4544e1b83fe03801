#pragma once
// What the event system tells the objects of the interface. A component that
// wants to hear it derives from UiEventHandler as well as Component:
//
//   class Vexo_ButtonTasks : public engine::Component, public engine::UiEventHandler {
//     VEXO_COMPONENT(Vexo_ButtonTasks)
//    public:
//     void on_pointer_enter(const engine::UiEventData&) override;
//     void on_select(const engine::UiEventData&) override;
//   };
//
// Only enabled components on active objects are told. Pointer events go to
// the object a pointer touches and climb to its parents (see event_system.h
// for which object gets which event); selection, submit and cancel go to the
// selected object.

#include "engine/core/math.h"
#include "engine/input/pointer.h"

namespace engine {

class GameObject;

/// Directions of keyboard and pad navigation.
enum class MoveDirection { None, Left, Up, Right, Down };

/// The details of one interface event.
struct UiEventData {
  PointerId pointer = kMousePointer;  ///< the pointer behind a pointer event
  Vector2 position{0.0f, 0.0f};       ///< window pixels, origin bottom-left, y up
  MoveDirection move = MoveDirection::None;
};

class UiEventHandler {
 public:
  virtual ~UiEventHandler() = default;
  /// A pointer came over this object or one below it.
  virtual void on_pointer_enter(const UiEventData&) {}
  /// A pointer left this object and everything below it.
  virtual void on_pointer_exit(const UiEventData&) {}
  /// A pointer went down on this object.
  virtual void on_pointer_down(const UiEventData&) {}
  /// A pointer that went down on this object went up (anywhere).
  virtual void on_pointer_up(const UiEventData&) {}
  /// A pointer that went down on this object moved (anywhere).
  virtual void on_drag(const UiEventData&) {}
  /// A pointer went down and up on this object.
  virtual void on_pointer_click(const UiEventData&) {}
  /// This object became the selected one.
  virtual void on_select(const UiEventData&) {}
  /// This object stopped being the selected one.
  virtual void on_deselect(const UiEventData&) {}
  /// The submit input went down while this object was selected.
  virtual void on_submit(const UiEventData&) {}
  /// The cancel input went down while this object was selected.
  virtual void on_cancel(const UiEventData&) {}
  /// Navigation input while this object was selected (`move` says where); sent before the
  /// selection moves along the widget's navigation.
  virtual void on_move(const UiEventData&) {}
};

}  // namespace engine
