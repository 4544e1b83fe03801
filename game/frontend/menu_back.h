#pragma once
// MenuBack: the "Escape / pad east button goes back" rule of one page. While
// its object (the page) is active, a cancel press of the working event
// system (Escape, or button 17 of any pad, by default) presses `backButton`,
// exactly as a click would: a button that does not react does nothing.
//
// One cancel press goes back one page: pressing back shows the previous page
// within the same frame, and that page's MenuBack must not take the same
// press, so only the first MenuBack to see a press in a frame acts.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class MenuBack : public engine::Component {
  VEXO_COMPONENT(MenuBack)
 public:
  engine::Ref<engine::Button> backButton;  ///< the page's back button

  template <class V>
  void fields(V& v) {
    v("backButton", backButton);
  }

  /// A MenuBack without a back button is reported once, on start.
  void on_start() override;
  void on_update() override;

 private:
  /// The press already taken: the event system it came from and its frame.
  struct Handled {
    engine::Handle eventSystem;
    uint64_t frame = 0;
  };
  static Handled handled_;
};
