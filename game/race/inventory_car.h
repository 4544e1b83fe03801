#pragma once
// The race configuration: which car templates may stand on each grid slot,
// and the switches every track scene shares. Designers author it once
// (content/assets/inventory_car.json); nothing writes it at run time.

#include <vector>

#include "engine/data/asset.h"

/// The car templates of one grid slot.
struct ItemCar {
  std::vector<engine::TemplateRef> Cars;

  template <class V>
  void fields(V& v) {
    v("Cars", Cars);
  }
};

class InventoryCar : public engine::Asset {
  VEXO_ASSET(InventoryCar)
 public:
  /// One entry per grid slot (player index 0…3); "Player_"i"_CarLastSelection" indexes entry i's Cars.
  std::vector<ItemCar> inventoryItem;
  /// When true, the race copies the two mobile offsets into every car.
  bool b_mobile = false;
  float mobileMaxSpeedOffset = 0.0f;
  float mobileWheelStearingOffsetReactivity = 0.0f;
  /// Whether races begin with the countdown.
  bool b_Countdown = true;
  /// Whether crossing the start line counts laps and can finish the race.
  bool b_LapCounter = true;

  template <class V>
  void fields(V& v) {
    v("inventoryItem", inventoryItem);
    v("b_mobile", b_mobile);
    v("mobileMaxSpeedOffset", mobileMaxSpeedOffset);
    v("mobileWheelStearingOffsetReactivity", mobileWheelStearingOffsetReactivity);
    v("b_Countdown", b_Countdown);
    v("b_LapCounter", b_LapCounter);
  }
};
