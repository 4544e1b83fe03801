#pragma once
// PageFocus: keeps the keyboard and pad focus on the page a player sees. While
// its page is shown and the working event system's selection is empty or lies
// on a hidden page (the page that was just left), it selects `firstSelected`.
// Pointer users never notice it; keyboard and pad users always find a focused
// button after a page switch, whichever way the page was opened.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class PageFocus : public engine::Component {
  VEXO_COMPONENT(PageFocus)
 public:
  engine::Ref<engine::GameObject> firstSelected;  ///< the button focused when the page opens

  template <class V>
  void fields(V& v) {
    v("firstSelected", firstSelected);
  }

  void on_update() override;
};
