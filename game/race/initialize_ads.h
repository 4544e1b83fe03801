#pragma once
// InitializeAds (namespace VexoCreator): the game's advertising switches on
// the one advertising object of the run. The first one created becomes the
// instance and survives every scene change; a later copy (a scene opened a
// second time) removes its object. The track page reads b_EnableAds when the
// player tries to play a locked track.

#include <string>

#include "engine/core/component.h"

namespace VexoCreator {

class InitializeAds : public engine::Component {
  VEXO_COMPONENT(InitializeAds)
 public:
  /// The one advertising object of the run; empty before the first is created.
  static engine::Ref<InitializeAds> instance;

  std::string gameId = "0000000";  ///< advertising id of the application; no reader
  bool b_EnableAds = false;
  bool testMode = true;            ///< no reader

  template <class V>
  void fields(V& v) {
    v("gameId", gameId);
    v("b_EnableAds", b_EnableAds);
    v("testMode", testMode);
  }

  void on_create() override;
  void on_start() override;
};

}  // namespace VexoCreator
