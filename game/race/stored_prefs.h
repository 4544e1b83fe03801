#pragma once
// Reading the persistent store from a race component. A value the store cannot
// read (a damaged entry) is reported in one line naming the component, its
// object and the key, once per run and key (readers that run every frame would
// otherwise repeat it thousands of times), and reads as the type's empty value,
// so a broken save never stops a race.

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace RacePrefs {

/// The stored string under `key` ("" when missing or unreadable).
std::string GetString(const engine::Component& reader, std::string_view key);
/// The stored int under `key` (0 when missing or unreadable).
int GetInt(const engine::Component& reader, std::string_view key);
/// Whether `mode` is one of the game modes a store may hold ("Arcade", "TimeTrial",
/// "Championship", "OnlineMultiPlayer").
bool IsKnownMode(std::string_view mode);
/// The stored game mode "Which_GameMode". A value that is no game mode reads as empty (what
/// a store without a choice gives), with one warning per run.
std::string StoredMode(const engine::Component& reader);
/// Whether the stored game mode is "OnlineMultiPlayer".
bool IsOnline(const engine::Component& reader);
/// The human players a race runs with: 2 when "HowManyPlayers" holds 2, otherwise 1 (a track
/// opened without the menu, a damaged count), so the results name and reward the same drivers
/// the race gave cars to.
int RacedPlayers(const engine::Component& reader);

}  // namespace RacePrefs
