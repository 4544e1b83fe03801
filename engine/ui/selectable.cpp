/*
 * Answers where navigation goes from a widget and which state and colour it shows. The state is
 * not stored: state() derives it from the widget's flags and the world's current event system on
 * each call, and state_color() maps it to the colour block.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine {

// Returns the object as set, active or not; passing over inactive neighbours is left to the
// caller.
GameObject* Navigation::neighbour(MoveDirection direction) const {
  if (mode == NavigationMode::None) return nullptr;
  switch (direction) {
    case MoveDirection::Up: return selectOnUp.get();
    case MoveDirection::Down: return selectOnDown.get();
    case MoveDirection::Left: return selectOnLeft.get();
    case MoveDirection::Right: return selectOnRight.get();
    case MoveDirection::None: break;
  }
  return nullptr;
}

bool Selectable::is_interactable() const {
  return interactable && is_active_and_enabled() && CanvasGroup::allows_interaction(game_object());
}

SelectionState Selectable::state() const {
  if (!is_interactable()) return SelectionState::Disabled;
  const World* w = game_object().world();
  const EventSystem* es = w ? EventSystem::current(*w) : nullptr;
  // Without a world or an event system there is no pointer or selection to consult, so an
  // interactable widget counts as Normal.
  if (!es) return SelectionState::Normal;
  if (es->is_pressed(game_object())) return SelectionState::Pressed;
  if (es->currentSelectedGameObject() == &game_object()) return SelectionState::Selected;
  if (es->is_hovered(game_object())) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::state_color() const {
  switch (state()) {
    case SelectionState::Normal: return colors.normalColor;
    case SelectionState::Highlighted: return colors.highlightedColor;
    case SelectionState::Pressed: return colors.pressedColor;
    case SelectionState::Selected: return colors.selectedColor;
    case SelectionState::Disabled: return colors.disabledColor;
  }
  return colors.normalColor;
}

}  // namespace engine
