#pragma once
// The speed readout of each human player, read every frame; the text is made
// again only when the speed it shows changes.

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

 private:
  /// Writes the readout of `kmh` into `text` unless `shown` says it already holds it.
  static void Show(engine::Text& text, float kmh, float& shown);
  float shownP1_ = -1.0f;  ///< the speed each text holds; -1: not written yet
  float shownP2_ = -1.0f;
};
