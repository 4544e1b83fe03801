/*
 * Builds the store keys that vary by player, car, track or scene by joining fixed text with a
 * number or a name. Nothing here touches the store, so code that writes a value and code that
 * reads it meet only when both pass the same arguments.
 */
#include "game/common/pref_keys.h"

#include <cassert>

namespace PrefKeys {

namespace {

std::string Join(std::string_view head, int number, std::string_view tail) {
    std::string key(head);
    key += std::to_string(number);
    key += tail;
    return key;
}

std::string Join(std::string_view head, std::string_view tail) {
    std::string key(head);
    key += tail;
    return key;
}

}  // namespace

// Index 0 gives "Player_0_CarLastSelection", whereas the binding keys count players from 1.
std::string PlayerCarLastSelection(int i) {
    assert(i >= 0 && "PlayerCarLastSelection takes the 0-based player index");
    return Join("Player_", i, "_CarLastSelection");
}

std::string PlayerCar(int i) {
    assert(i >= 0 && "PlayerCar takes the 0-based player index");
    return Join("Player_", i, "_Car");
}

std::string SceneLock(std::string_view scene) { return Join(scene, "_Lock"); }

std::string SceneLead(std::string_view scene) { return Join(scene, "_Lead"); }

// Extends SceneLead, so a change to that suffix carries over to this key.
std::string SceneLeadDamaged(std::string_view scene) { return SceneLead(scene) + "_Damaged"; }

std::string UnlockLevelStatus(int n) { return Join("UnlockLevelStatus", n, ""); }

std::string PlayerUnlockStatus(int n) { return Join("PlayerUnlockStatus", n, ""); }

std::string BindingDesktop(int p, std::string_view action) {
    return Join("PP_", p, "_Desktop_") + std::string(action);
}

std::string BindingPad(int p, std::string_view action) {
    return Join("PP_", p, "_Pad_") + std::string(action);
}

std::vector<std::string> AllBindingKeys() {
    std::vector<std::string> keys;
    // Two players, two devices and nine actions make 36 keys.
    keys.reserve(2 * 2 * BindingActions.size());
    for (int p = 1; p <= 2; ++p) {
        for (std::string_view action : BindingActions) keys.push_back(BindingPad(p, action));
        for (std::string_view action : BindingActions) keys.push_back(BindingDesktop(p, action));
    }
    return keys;
}

}  // namespace PrefKeys
