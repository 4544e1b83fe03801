#pragma once
// Dropdown: one choice out of a list of option texts. A click or a submit
// opens the list with the current option highlighted; while it is open, up and
// down move the highlight, submit chooses the highlighted option and closes
// the list, cancel or another click closes it unchanged. A new choice shows its
// text in captionText and runs onValueChanged with the option's index (an int).
// (The list's rows are drawn by the renderer from `options`, is_expanded() and
// highlighted_option().)

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_action.h"

namespace engine {

class Dropdown : public Selectable {
  VEXO_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  int value = 0;  ///< index into options (checked when a scene loads)
  Ref<Text> captionText;
  std::vector<UiAction> onValueChanged;

  template <class V>
  void fields(V& v) {
    selectable_fields(v);
    v("options", options);
    v("value", value);
    v("captionText", captionText);
    v("onValueChanged", onValueChanged);
  }
  template <class R>
  void operations(R& r) {
    r("SetValue", &Dropdown::set_value);
    r("Show", &Dropdown::show);
    r("Hide", &Dropdown::hide);
  }

  void on_create() override { refresh_caption(); }

  /// Chooses option `index` (clamped to the list); a change runs onValueChanged.
  void set_value(int index);
  /// Chooses an option without running onValueChanged.
  void set_value_without_notify(int index);
  /// Opens the list (when the dropdown reacts and has options).
  void show();
  /// Closes the list.
  void hide() { expanded_ = false; }
  bool is_expanded() const { return expanded_; }
  /// The option the open list highlights.
  int highlighted_option() const { return highlighted_; }
  /// Shows the chosen option's text in captionText.
  void refresh_caption();

  void on_pointer_click(const UiEventData&) override;
  void on_submit(const UiEventData&) override;
  void on_cancel(const UiEventData&) override { hide(); }
  bool use_move(MoveDirection d) override;

 private:
  int clamp_index(int index) const;
  bool expanded_ = false;
  int highlighted_ = 0;
};

}  // namespace engine
