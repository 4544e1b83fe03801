#include "game/race/stored_prefs.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"

namespace RacePrefs {

namespace {

void report(const engine::Component& reader, std::string_view key, const engine::StoreError& e) {
  engine::log::error(std::string(reader.type_name()) + " on '" + reader.game_object().name + "': stored key '" +
                     std::string(key) + "' is unreadable (" + e.what() + "); it reads as empty");
}

}  // namespace

std::string GetString(const engine::Component& reader, std::string_view key) {
  try {
    return reader.world().store().get_string(key);
  } catch (const engine::StoreError& e) {
    report(reader, key, e);
    return {};
  }
}

int GetInt(const engine::Component& reader, std::string_view key) {
  try {
    return reader.world().store().get_int(key);
  } catch (const engine::StoreError& e) {
    report(reader, key, e);
    return 0;
  }
}

std::string StoredMode(const engine::Component& reader) { return GetString(reader, PrefKeys::Which_GameMode); }

bool IsOnline(const engine::Component& reader) { return StoredMode(reader) == ::GameMode::OnlineMultiPlayer; }

int RacedPlayers(const engine::Component& reader) {
  return GetInt(reader, PrefKeys::HowManyPlayers) == 2 ? 2 : 1;
}

}  // namespace RacePrefs
