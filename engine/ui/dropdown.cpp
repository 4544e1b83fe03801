/*
 * Keeps the chosen index, its caption and the open list's highlight in step. The highlight moves
 * separately from the value, so closing the list discards it and only a submit turns it into the
 * choice.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine {

VEXO_REGISTER_COMPONENT(Dropdown)

int Dropdown::clamp_index(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::refresh_caption() {
  if (Text* t = captionText.get())
    t->text = value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

void Dropdown::set_value_without_notify(int index) {
  value = clamp_index(index);
  refresh_caption();
}

void Dropdown::set_value(int index) {
  // Clamped before comparing: index 9 with 3 options becomes 2, and runs no actions if 2 is
  // already chosen.
  const int next = clamp_index(index);
  if (next == value) return;
  set_value_without_notify(next);
  invoke_actions(onValueChanged, OpArg{value}, *this, "onValueChanged");
}

void Dropdown::show() {
  if (!is_interactable() || options.empty()) return;
  expanded_ = true;
  highlighted_ = clamp_index(value);
}

void Dropdown::on_pointer_click(const UiEventData&) {
  if (expanded_)
    hide();
  else
    show();
}

void Dropdown::on_submit(const UiEventData&) {
  if (!expanded_) {
    show();
    return;
  }
  // Closed first, so the actions that set_value runs already find the list closed.
  hide();
  if (is_interactable()) set_value(highlighted_);
}

bool Dropdown::use_move(MoveDirection d) {
  if (!expanded_) return false;
  if (d == MoveDirection::Up) highlighted_ = clamp_index(highlighted_ - 1);
  if (d == MoveDirection::Down) highlighted_ = clamp_index(highlighted_ + 1);
  return true;
}

}  // namespace engine
