#pragma once
// The speed readout of each human player, refreshed every frame.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class Game_Manager;

class KMH : public engine::Component {
  VEXO_COMPONENT(KMH)
 public:
  engine::Ref<Game_Manager> gManager;
  engine::Ref<engine::Text> txtP1;  ///< player 1's speed
  engine::Ref<engine::Text> txtP2;  ///< player 2's speed, only while the second camera is up

  template <class V>
  void fields(V& v) {
    v("gManager", gManager);
    v("txtP1", txtP1);
    v("txtP2", txtP2);
  }

  void on_update() override;
  /// "KMH: " and the speed as a whole number.
  static std::string SpeedText(float kmh);
};
