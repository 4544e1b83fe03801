/*
 * Turns reads of the world's persistent store into calls that give an empty value and a log line
 * where the store throws a StoreError. The mode helpers are stacked: IsOnline asks StoredMode,
 * which asks GetString, so a damaged or unknown mode ends up as not online. What has already been
 * logged is remembered by the store through first_report, not here.
 */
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

// Once per run and key: some readers run every frame, and one bad value must not flood the log.
void report(const engine::Component& reader, std::string_view key, const engine::StoreError& e) {
  // The reader is not part of this key, so when two components read the same damaged entry only
  // the first is named in the log.
  if (!reader.world().store().first_report("unreadable " + std::string(key))) return;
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

bool IsKnownMode(std::string_view mode) {
  return mode == ::GameMode::Arcade || mode == ::GameMode::TimeTrial || mode == ::GameMode::Championship ||
         mode == ::GameMode::OnlineMultiPlayer;
}

std::string StoredMode(const engine::Component& reader) {
  std::string mode = GetString(reader, PrefKeys::Which_GameMode);
  // An empty mode passes without a warning: either nothing was chosen, or GetString has already
  // reported the entry.
  if (mode.empty() || IsKnownMode(mode)) return mode;
  if (reader.world().store().first_report("unknown " + std::string(PrefKeys::Which_GameMode)))
    engine::log::warning(std::string(reader.type_name()) + " on '" + reader.game_object().name + "': stored key '" +
                         std::string(PrefKeys::Which_GameMode) + "' holds \"" + mode +
                         "\", which is no game mode; it reads as empty (no mode chosen)");
  return {};
}

bool IsOnline(const engine::Component& reader) { return StoredMode(reader) == ::GameMode::OnlineMultiPlayer; }

int RacedPlayers(const engine::Component& reader) {
  // Any count but 2 becomes 1, so a missing count (0) and a stored 5 both give one player.
  return GetInt(reader, PrefKeys::HowManyPlayers) == 2 ? 2 : 1;
}

}  // namespace RacePrefs
