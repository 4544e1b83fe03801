#pragma once
// Default key and game-pad bindings of both players, and the data asset that
// can supply other defaults. The race manager and the input menu both write
// them through the functions below, so both follow the same rules.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/asset.h"
#include "engine/input/key_code.h"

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

/// For scenes without a race manager (the test ground): ensures the default bindings on
/// creation (DefaultInputs::EnsureDefaultBindings), as a race scene would, so keys and pads
/// drive at once.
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

/// The first-run initialiser of the bindings. When the marker "PP_1_Desktop_Left" is missing,
/// writes all 36 defaults (DefaultInputsParameters). When the marker is there but other binding
/// keys are not (a first run cut short before the writes were grouped), writes only the missing
/// ones from the defaults, keeps every stored one, and logs one warning naming how many were
/// missing. Either way in one store transaction: a kill leaves all the writes or none.
void EnsureDefaultBindings(engine::Store& store, const DefaultInputsValues* asset);

/// Writes both players' 36 binding keys: from the asset when given, else the built-in table.
/// All or none (one store transaction), the marker "PP_1_Desktop_Left" last, so a store that
/// has the marker has every binding.
void DefaultInputsParameters(engine::Store& store, const DefaultInputsValues* asset);
/// From the asset: pad keys Left…Pause from Gamepad[0,1,2,3,5,6,7,8] ("Other" empty), keyboard
/// keys Left…Respawn from Desktop[0,1,2,3,5] (Other, Validate, Back, Pause empty).
/// Per player the nine pad keys, then the nine keyboard keys; player 1 first.
void InputsData(engine::Store& store, const DefaultInputsValues& asset);
/// The built-in table, in the same order.
void InputsNoData(engine::Store& store);

/// The built-in default of one binding key ("PP_1_Desktop_Left" → "LeftArrow"); "" for a key
/// that is not one of the 36 (computer cars 3 and 4 read such keys).
std::string BuiltInDefault(std::string_view key);

/// A car's keyboard binding read from the store: the key code named by the stored value.
/// A value that names no key (a hand edit, a damaged save) falls back to the built-in default
/// of that key, with one warning per run and key naming `reader`, the key and the value. An
/// empty or missing value binds nothing, as stored; an unreadable one also falls back.
engine::KeyCode StoredKeyCode(engine::Store& store, const std::string& key, std::string_view reader);

}  // namespace DefaultInputs
