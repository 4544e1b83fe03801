#pragma once
// Selectable: what every widget that can hold the selection shares (Button,
// Toggle, Slider, Dropdown): whether it reacts, where keyboard and pad
// navigation goes from it, and the colours of its states for the renderer.
//
// Navigation is explicit: in mode Explicit the four neighbours name the
// objects the selection moves to; an empty neighbour keeps the selection where
// it is, and one that is not active is passed over to its own neighbour in the
// same direction (the selection stays when that chain ends without an active one). Mode None never moves the selection
// and a pointer press does not select the widget. The record keeps the
// toolkit's order: mode, wrap-around flag, up, down, left, right (the wrap-around
// flag is kept for the data; explicit navigation does not use it).
//
// The state (for the colours) comes from the event system: Disabled when the
// widget does not react, else Pressed while a pointer that went down on it is
// held, else Selected, else Highlighted while a pointer is over it, else Normal.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/ui_events.h"

namespace engine {

enum class NavigationMode { None, Explicit };
inline constexpr std::array<std::string_view, 2> kNavigationModeNames = {"None", "Explicit"};
inline std::string_view enum_name(NavigationMode m) { return detail::enum_name_in(kNavigationModeNames, m); }
inline bool enum_from_name(std::string_view s, NavigationMode& m) { return detail::enum_from_name_in(kNavigationModeNames, s, m); }

struct Navigation {
  NavigationMode mode = NavigationMode::Explicit;
  bool wrapAround = false;
  Ref<GameObject> selectOnUp;
  Ref<GameObject> selectOnDown;
  Ref<GameObject> selectOnLeft;
  Ref<GameObject> selectOnRight;

  template <class V>
  void fields(V& v) {
    v("mode", mode);
    v("wrapAround", wrapAround);
    v("selectOnUp", selectOnUp);
    v("selectOnDown", selectOnDown);
    v("selectOnLeft", selectOnLeft);
    v("selectOnRight", selectOnRight);
  }

  /// The neighbour in `direction` (nullptr in mode None, for no direction, or when unset).
  GameObject* neighbour(MoveDirection direction) const;
};

struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  template <class V>
  void fields(V& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
  }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component, public UiEventHandler {
 public:
  bool interactable = true;
  Navigation navigation;
  ColorBlock colors;
  Ref<GameObject> targetGraphic;  ///< the image or text the state colour tints; empty: the widget's own

  /// Interactable, enabled, on an active object, and every panel group above allows it.
  bool is_interactable() const;
  /// The state the renderer shows (see above).
  SelectionState state() const;
  /// The colour of state().
  Color state_color() const;

  /// Called by the event system on navigation input while selected, before the selection
  /// moves; true when the widget used the input itself (a slider stepping its value).
  virtual bool use_move(MoveDirection) { return false; }

 protected:
  template <class V>
  void selectable_fields(V& v) {
    v("interactable", interactable);
    v("navigation", navigation);
    v("colors", colors);
    v("targetGraphic", targetGraphic);
  }
};

}  // namespace engine
