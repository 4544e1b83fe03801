#pragma once
// Every key the game keeps in the persistent store, in one place. Spellings
// are the stored ones and must not be "corrected" ("DifficultyChoise",
// "chamionnshipState", "Break"): changing one loses the players' saved data.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace PrefKeys {

// Player choices.
/// string: mode of the next or current race (see GameMode).
inline constexpr std::string_view Which_GameMode = "Which_GameMode";
/// int: number of human players, 1 or 2.
inline constexpr std::string_view HowManyPlayers = "HowManyPlayers";
/// int: 0 Easy, 1 Medium, 2 Expert.
inline constexpr std::string_view DifficultyChoise = "DifficultyChoise";
/// int: 1 while the menu is entered from a track, else 0.
inline constexpr std::string_view WeAreOnTrack = "WeAreOnTrack";
/// int: index of the track last shown in the track selection; also the
/// first-run marker of the tracks' default best-times tables.
inline constexpr std::string_view LastTableLoaded = "LastTableLoaded";

// Progress and purchases.
/// int: the coin balance; also its own first-run marker.
inline constexpr std::string_view TotalCoins = "TotalCoins";
/// string: championship unlocks, "True," or "False," per championship.
inline constexpr std::string_view chamionnshipState = "chamionnshipState";
/// Stored value of a track's SceneLock key when the track may be played.
inline constexpr std::string_view Unlocked = "Unlocked";

// Time trial.
/// int: player 1's finish time in milliseconds.
inline constexpr std::string_view CurrentScore = "CurrentScore";
/// string: the last name entered in the time-trial table.
inline constexpr std::string_view LastTimeTrialPlayer = "LastTimeTrialPlayer";

// Online races (the lobby).
/// string: the name last typed on the online page.
inline constexpr std::string_view OnlinePlayerName = "Online_PlayerName";
/// string: the address last joined ("host" or "host:port").
inline constexpr std::string_view OnlineLastAddress = "Online_LastAddress";

// Audio.
/// float: master volume 0…1; also its own first-run marker.
inline constexpr std::string_view GlobalVolume = "GlobalVolume";

// First-run markers that are keys of a built family.
/// Marker of the 36 binding keys: when missing, all are written with defaults.
inline constexpr std::string_view BindingsMarker = "PP_1_Desktop_Left";
/// Marker of the track purchase flags.
inline constexpr std::string_view UnlockLevelMarker = "UnlockLevelStatus1";
/// Marker of the car purchase flags.
inline constexpr std::string_view PlayerUnlockMarker = "PlayerUnlockStatus1";

/// int: car index chosen for player index i (0…3): "Player_" + i + "_CarLastSelection".
std::string PlayerCarLastSelection(int i);
/// string: name of the car shown for player index i: "Player_" + i + "_Car".
std::string PlayerCar(int i);
/// string: a track's lock state, "Unlocked" when playable: scene + "_Lock".
std::string SceneLock(std::string_view scene);
/// string: a track's best-times table: scene + "_Lead".
std::string SceneLead(std::string_view scene);
/// string: text cut out of a track's best-times table because it did not read as records
/// (scene + "_Lead_Damaged"), kept so that nothing a player earned is thrown away; each
/// repair appends what it cut. Nothing reads it back.
std::string SceneLeadDamaged(std::string_view scene);
/// int: 1 when track n is bought: "UnlockLevelStatus" + n.
std::string UnlockLevelStatus(int n);
/// int: 1 when car n is bought: "PlayerUnlockStatus" + n.
std::string PlayerUnlockStatus(int n);

/// The binding actions, in their fixed order (the position indexes the
/// default-input lists).
inline constexpr std::array<std::string_view, 9> BindingActions = {
    "Left", "Right", "Acceleration", "Break", "Other", "Respawn", "Validate", "Back", "Pause"};

/// string: keyboard key name of player p (1-based): "PP_" + p + "_Desktop_" + action.
std::string BindingDesktop(int p, std::string_view action);
/// string: game-pad axis or button of player p (1-based): "PP_" + p + "_Pad_" + action.
std::string BindingPad(int p, std::string_view action);

/// All 36 binding keys in the order the defaults are written: for player 1
/// then 2, the nine pad keys in action order, then the nine keyboard keys.
std::vector<std::string> AllBindingKeys();

}  // namespace PrefKeys
