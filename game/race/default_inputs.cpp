#include "game/race/default_inputs.h"

#include <array>
#include <string_view>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_ASSET(DefaultInputsValues)
VEXO_REGISTER_COMPONENT(SetupDefaultInputs)
VEXO_REGISTER_COMPONENT(EnsureDefaultInputs)

void EnsureDefaultInputs::on_create() {
  engine::Store& store = world().store();
  if (!store.has_key(PrefKeys::BindingsMarker))
    DefaultInputs::DefaultInputsParameters(store, defaultInputsValues.get());
}

bool DefaultInputsValues::check_fields(std::string& field, std::string& problem) const {
  if (ListOfInputs.size() < 2) {
    field = "ListOfInputs";
    problem = "needs an entry for each of the two players (has " + std::to_string(ListOfInputs.size()) + ")";
    return false;
  }
  for (size_t p = 0; p < 2; ++p) {
    const auto& l = ListOfInputs[p];
    if (l.Gamepad.size() < 9) {
      field = "ListOfInputs[" + std::to_string(p) + "].Gamepad";
      problem = "needs nine values, one per action (has " + std::to_string(l.Gamepad.size()) + ")";
      return false;
    }
    if (l.Desktop.size() < 6) {
      field = "ListOfInputs[" + std::to_string(p) + "].Desktop";
      problem = "needs six values, Left to Respawn (has " + std::to_string(l.Desktop.size()) + ")";
      return false;
    }
  }
  return true;
}

namespace DefaultInputs {
namespace {

using Row = std::array<std::string_view, 9>;  // by action position

void write_player(engine::Store& store, int p, const Row& pad, const Row& desktop) {
  for (size_t a = 0; a < PrefKeys::BindingActions.size(); ++a)
    store.set_string(PrefKeys::BindingPad(p, PrefKeys::BindingActions[a]), pad[a]);
  for (size_t a = 0; a < PrefKeys::BindingActions.size(); ++a)
    store.set_string(PrefKeys::BindingDesktop(p, PrefKeys::BindingActions[a]), desktop[a]);
}

}  // namespace

void DefaultInputsParameters(engine::Store& store, const DefaultInputsValues* asset) {
  if (asset)
    InputsData(store, *asset);
  else
    InputsNoData(store);
}

void InputsData(engine::Store& store, const DefaultInputsValues& asset) {
  for (int p = 1; p <= 2; ++p) {
    const auto& l = asset.ListOfInputs[p - 1];
    const auto& g = l.Gamepad;
    const auto& d = l.Desktop;
    // "Other" is reserved and always empty; menu keys come from the pad only.
    Row pad = {g[0], g[1], g[2], g[3], "", g[5], g[6], g[7], g[8]};
    Row desktop = {d[0], d[1], d[2], d[3], "", d[5], "", "", ""};
    write_player(store, p, pad, desktop);
  }
}

void InputsNoData(engine::Store& store) {
  write_player(store, 1,
               {"Joystick1Axis1", "Joystick1Axis1", "Joystick1Axis6", "Joystick1Axis5", "", "Joystick1Button19",
                "Joystick1Button16", "Joystick1Button17", "Joystick1Button9"},
               {"LeftArrow", "RightArrow", "UpArrow", "DownArrow", "", "H", "", "", ""});
  write_player(store, 2,
               {"Joystick2Axis1", "Joystick2Axis1", "Joystick2Axis6", "Joystick2Axis5", "", "Joystick2Button19",
                "Joystick2Button16", "Joystick2Button17", "Joystick2Button9"},
               {"S", "F", "E", "D", "", "C", "", "", ""});
}

}  // namespace DefaultInputs
