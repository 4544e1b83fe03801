#pragma once
// TrackGhostInfo: on the track page's time-trial panel, whether the shown
// track has a ghost to race — "Ghost to beat: 02:55:768", "No ghost yet: set a
// time" or "Ghosts off (Options)". Refreshed
// whenever the shown track changes.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class TrackGhostInfo : public engine::Component {
  VEXO_COMPONENT(TrackGhostInfo)
 public:
  engine::Ref<engine::Text> txt_Ghost;

  template <class V>
  void fields(V& v) {
    v("txt_Ghost", txt_Ghost);
  }

  void on_update() override;
  /// The line for `scene` in this world (its ghost file, the switch).
  std::string GhostLine(const std::string& scene);

 private:
  int shown_ = -1;
  bool shownOn_ = true;
};
