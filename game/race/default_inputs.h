#pragma once
// Default key and game-pad bindings of both players, and the data asset that
// can supply other defaults. The race manager and the input menu both write
// them through the functions below, so both follow the same rules.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/asset.h"

namespace engine {
class Store;
}

class DefaultInputsValues : public engine::Asset {
  VEXO_ASSET(DefaultInputsValues)
 public:
  /// One player's defaults by action position (0 Left, 1 Right, 2 Acceleration, 3 Break,
  /// 4 Other, 5 Respawn, 6 Validate, 7 Back, 8 Pause).
  struct _ListOfInputs {
    std::vector<std::string> Desktop;
    std::vector<std::string> Gamepad;
    template <class V>
    void fields(V& v) {
      v("Desktop", Desktop);
      v("Gamepad", Gamepad);
    }
  };
  /// Entry 0 player 1, entry 1 player 2.
  std::vector<_ListOfInputs> ListOfInputs;

  template <class V>
  void fields(V& v) {
    v("ListOfInputs", ListOfInputs);
  }
  /// Two players, nine pad and six keyboard values each, or the asset is refused at load.
  bool check_fields(std::string& field, std::string& problem) const override;
};

/// A scene component that only points at the default binding asset.
class SetupDefaultInputs : public engine::Component {
  VEXO_COMPONENT(SetupDefaultInputs)
 public:
  engine::AssetRef<DefaultInputsValues> defaultInputsValues;
  template <class V>
  void fields(V& v) {
    v("defaultInputsValues", defaultInputsValues);
  }
};

/// For scenes without a race manager (the test ground): writes the default bindings on
/// creation when the store has none yet, as a race scene would, so keys and pads drive at once.
class EnsureDefaultInputs : public engine::Component {
  VEXO_COMPONENT(EnsureDefaultInputs)
 public:
  engine::AssetRef<DefaultInputsValues> defaultInputsValues;
  template <class V>
  void fields(V& v) {
    v("defaultInputsValues", defaultInputsValues);
  }
  void on_create() override;
};

namespace DefaultInputs {

/// Writes both players' 36 binding keys: from the asset when given, else the built-in table.
void DefaultInputsParameters(engine::Store& store, const DefaultInputsValues* asset);
/// From the asset: pad keys Left…Pause from Gamepad[0,1,2,3,5,6,7,8] ("Other" empty), keyboard
/// keys Left…Respawn from Desktop[0,1,2,3,5] (Other, Validate, Back, Pause empty).
/// Per player the nine pad keys, then the nine keyboard keys; player 1 first.
void InputsData(engine::Store& store, const DefaultInputsValues& asset);
/// The built-in table, in the same order.
void InputsNoData(engine::Store& store);

}  // namespace DefaultInputs
