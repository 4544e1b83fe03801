/*
 * Builds both players' 36 bindings as an ordered list of key and value pairs, taken from an asset
 * or from the constant rows, and puts them into the store. EnsureDefaultBindings looks at the
 * marker key first and fills only the gaps when it is present, while the other writers replace
 * every binding. In the other direction, StoredKeyCode turns one stored value back into a key code
 * and falls back to the constant rows, even where an asset supplied different defaults.
 */
#include "game/race/default_inputs.h"

#include <array>
#include <cassert>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_ASSET(DefaultInputsValues)
VEXO_REGISTER_COMPONENT(SetupDefaultInputs)
VEXO_REGISTER_COMPONENT(EnsureDefaultInputs)

void EnsureDefaultInputs::on_create() { DefaultInputs::EnsureDefaultBindings(world().store(), defaultInputsValues.get()); }

// Guards the unchecked indexing in asset_table, which reads up to Gamepad[8] and Desktop[5]. Only
// lengths are tested, so a misspelt key name passes. The first shortfall ends the check: five
// Desktop values for player 2 report "ListOfInputs[1].Desktop".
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
using Binding = std::pair<std::string, std::string>;  // key, value

// Values are matched to actions by index alone, so a row must keep the order of
// PrefKeys::BindingActions. Left and Right (0 and 1) name the same axis.
constexpr Row kPad1 = {"Joystick1Axis1", "Joystick1Axis1", "Joystick1Axis6", "Joystick1Axis5", "", "Joystick1Button19",
                       "Joystick1Button16", "Joystick1Button17", "Joystick1Button9"};
constexpr Row kDesktop1 = {"LeftArrow", "RightArrow", "UpArrow", "DownArrow", "", "H", "", "", ""};
constexpr Row kPad2 = {"Joystick2Axis1", "Joystick2Axis1", "Joystick2Axis6", "Joystick2Axis5", "", "Joystick2Button19",
                       "Joystick2Button16", "Joystick2Button17", "Joystick2Button9"};
constexpr Row kDesktop2 = {"S", "F", "E", "D", "", "C", "", "", ""};

// One player's 18 keys in their write order: the nine pad keys, then the nine keyboard keys.
void add_player(std::vector<Binding>& out, int p, const Row& pad, const Row& desktop) {
  // Both rows are indexed by action, so BindingActions may not grow past the nine places of a Row.
  for (size_t a = 0; a < PrefKeys::BindingActions.size(); ++a)
    out.emplace_back(PrefKeys::BindingPad(p, PrefKeys::BindingActions[a]), std::string(pad[a]));
  for (size_t a = 0; a < PrefKeys::BindingActions.size(); ++a)
    out.emplace_back(PrefKeys::BindingDesktop(p, PrefKeys::BindingActions[a]), std::string(desktop[a]));
}

std::vector<Binding> built_in_table() {
  std::vector<Binding> out;
  add_player(out, 1, kPad1, kDesktop1);
  add_player(out, 2, kPad2, kDesktop2);
  return out;
}

std::vector<Binding> asset_table(const DefaultInputsValues& asset) {
  std::vector<Binding> out;
  for (int p = 1; p <= 2; ++p) {
    // Players are numbered from 1 in the keys but from 0 in the asset.
    const auto& l = asset.ListOfInputs[static_cast<size_t>(p - 1)];
    const auto& g = l.Gamepad;
    const auto& d = l.Desktop;
    // "Other" is reserved and always empty; menu keys come from the pad only.
    const Row pad = {g[0], g[1], g[2], g[3], "", g[5], g[6], g[7], g[8]};
    const Row desktop = {d[0], d[1], d[2], d[3], "", d[5], "", "", ""};
    // The rows only view the asset's strings; add_player copies them, so the returned table does
    // not depend on the asset.
    add_player(out, p, pad, desktop);
  }
  return out;
}

std::vector<Binding> default_table(const DefaultInputsValues* asset) {
  return asset ? asset_table(*asset) : built_in_table();
}

// Writes `table` in one transaction, the marker last: a store holding the marker holds the rest.
void write_all(engine::Store& store, const std::vector<Binding>& table) {
  store.transaction([&] {
    // Points into `table`, which stays unchanged during the loop, so the marker can be held back
    // without a copy.
    const Binding* marker = nullptr;
    for (const Binding& b : table) {
      if (b.first == PrefKeys::BindingsMarker)
        marker = &b;
      else
        store.set_string(b.first, b.second);
    }
    assert(marker);
    store.set_string(marker->first, marker->second);
  });
}

}  // namespace

void EnsureDefaultBindings(engine::Store& store, const DefaultInputsValues* asset) {
  store.transaction([&] {
    if (!store.has_key(PrefKeys::BindingsMarker)) {
      // This opens a further transaction inside the current one, so the store has to accept
      // nesting.
      DefaultInputsParameters(store, asset);
      return;
    }
    int missing = 0;
    std::string first;
    // Presence counts, not content: a key stored as "" is kept. If all of player 2's keys are
    // absent, 18 are written and the first one named is a pad key, as pads lead the table.
    for (const Binding& b : default_table(asset))
      if (!store.has_key(b.first)) {
        store.set_string(b.first, b.second);
        if (missing++ == 0) first = b.first;
      }
    if (missing > 0)
      engine::log::warning("Stored bindings: \"" + std::string(PrefKeys::BindingsMarker) + "\" is stored but " +
                           std::to_string(missing) + " of the 36 binding keys were missing (first \"" + first +
                           "\"); they get their defaults, the stored ones are kept");
  });
}

// There is no marker test here, so bindings the player has changed are overwritten too.
void DefaultInputsParameters(engine::Store& store, const DefaultInputsValues* asset) {
  write_all(store, default_table(asset));
}

void InputsData(engine::Store& store, const DefaultInputsValues& asset) { write_all(store, asset_table(asset)); }

void InputsNoData(engine::Store& store) { write_all(store, built_in_table()); }

// An empty result is ambiguous: it also comes back for known keys whose default is empty, such as
// player 1's keyboard Pause.
std::string BuiltInDefault(std::string_view key) {
  for (const Binding& b : built_in_table())
    if (b.first == key) return b.second;
  return {};
}

engine::KeyCode StoredKeyCode(engine::Store& store, const std::string& key, std::string_view reader) {
  std::string value;
  std::string problem;
  try {
    value = store.get_string(key);
  } catch (const engine::StoreError& e) {
    problem = std::string("is unreadable (") + e.what() + ")";
  }
  // After a failed read `value` is still empty, so `problem` must be tested first or the failure
  // would pass for an unbound key.
  if (problem.empty()) {
    // "None" is handled before the lookup because KeyCode::None is also the sign of an unknown
    // name below.
    if (value.empty() || value == "None") return engine::KeyCode::None;
    const engine::KeyCode code = engine::key_from_name(value);
    if (code != engine::KeyCode::None) return code;
    problem = "holds \"" + value + "\", which names no key";
  }
  const std::string fallback = BuiltInDefault(key);
  // Only the warning is limited to the first report; the fallback applies on every call, and the
  // stored value is left as it is.
  if (store.first_report("binding " + key))
    engine::log::warning(std::string(reader) + ": binding " + key + " " + problem + "; it uses its default \"" +
                         fallback + "\"");
  return engine::key_from_name(fallback);
}

}  // namespace DefaultInputs
