/*
 * Pins the exact text of the preference keys, both those built from a number or name and the fixed
 * ones, along with the game mode names. Values are found again by this text, so a changed spelling
 * would cut off whatever was saved under the old one. The last two tests fix the order of the
 * binding keys and of the actions they are built from.
 */
#include "game/common/pref_keys.h"

#include "game/common/game_modes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(PrefKeys, BuiltKeysConcatenateTheirParts) {
    EXPECT_EQ(PrefKeys::PlayerCarLastSelection(0), "Player_0_CarLastSelection");
    EXPECT_EQ(PrefKeys::PlayerCarLastSelection(3), "Player_3_CarLastSelection");
    EXPECT_EQ(PrefKeys::PlayerCar(1), "Player_1_Car");
    EXPECT_EQ(PrefKeys::SceneLock("Track_Desert"), "Track_Desert_Lock");
    EXPECT_EQ(PrefKeys::SceneLead("Track_Desert"), "Track_Desert_Lead");
    EXPECT_EQ(PrefKeys::UnlockLevelStatus(0), "UnlockLevelStatus0");
    EXPECT_EQ(PrefKeys::UnlockLevelStatus(12), "UnlockLevelStatus12");
    EXPECT_EQ(PrefKeys::PlayerUnlockStatus(1), "PlayerUnlockStatus1");
    EXPECT_EQ(PrefKeys::BindingDesktop(1, "Left"), "PP_1_Desktop_Left");
    EXPECT_EQ(PrefKeys::BindingDesktop(2, "Respawn"), "PP_2_Desktop_Respawn");
    EXPECT_EQ(PrefKeys::BindingPad(1, "Right"), "PP_1_Pad_Right");
    // Computer cars read with their own number and get keys nobody writes.
    EXPECT_EQ(PrefKeys::BindingPad(3, "Break"), "PP_3_Pad_Break");
}

TEST(PrefKeys, MarkersAreTheFirstKeysOfTheirFamilies) {
    // The marker is the first keyboard key, not the first entry of AllBindingKeys: there the pad
    // keys lead and this one sits at index 9.
    EXPECT_EQ(PrefKeys::BindingsMarker, PrefKeys::BindingDesktop(1, "Left"));
    // Both unlock markers use number 1, although the builder also accepts 0.
    EXPECT_EQ(PrefKeys::UnlockLevelMarker, PrefKeys::UnlockLevelStatus(1));
    EXPECT_EQ(PrefKeys::PlayerUnlockMarker, PrefKeys::PlayerUnlockStatus(1));
}

TEST(PrefKeys, FixedKeysKeepTheirStoredSpelling) {
    EXPECT_EQ(PrefKeys::Which_GameMode, "Which_GameMode");
    EXPECT_EQ(PrefKeys::HowManyPlayers, "HowManyPlayers");
    // The odd spellings here and in chamionnshipState are part of the key and have to stay as they
    // are.
    EXPECT_EQ(PrefKeys::DifficultyChoise, "DifficultyChoise");
    EXPECT_EQ(PrefKeys::WeAreOnTrack, "WeAreOnTrack");
    EXPECT_EQ(PrefKeys::LastTableLoaded, "LastTableLoaded");
    EXPECT_EQ(PrefKeys::TotalCoins, "TotalCoins");
    EXPECT_EQ(PrefKeys::chamionnshipState, "chamionnshipState");
    EXPECT_EQ(PrefKeys::CurrentScore, "CurrentScore");
    EXPECT_EQ(PrefKeys::LastTimeTrialPlayer, "LastTimeTrialPlayer");
    EXPECT_EQ(PrefKeys::GlobalVolume, "GlobalVolume");
    EXPECT_EQ(PrefKeys::Unlocked, "Unlocked");
    EXPECT_EQ(GameMode::Arcade, "Arcade");
    EXPECT_EQ(GameMode::TimeTrial, "TimeTrial");
    EXPECT_EQ(GameMode::Championship, "Championship");
    EXPECT_EQ(GameMode::OnlineMultiPlayer, "OnlineMultiPlayer");
}

TEST(PrefKeys, ThirtySixDistinctBindingKeysInWriteOrder) {
    const auto keys = PrefKeys::AllBindingKeys();
    // Two players times two devices times nine actions. ASSERT ends the test on a wrong size,
    // before the indexing below could run past the end.
    ASSERT_EQ(keys.size(), 36u);
    // A set drops duplicates, so 36 survivors mean no two bindings share a key.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 36u);
    // Player 1: pads then keyboard, each in action order; then player 2.
    EXPECT_EQ(keys[0], "PP_1_Pad_Left");
    EXPECT_EQ(keys[3], "PP_1_Pad_Break");
    EXPECT_EQ(keys[4], "PP_1_Pad_Other");
    EXPECT_EQ(keys[8], "PP_1_Pad_Pause");
    EXPECT_EQ(keys[9], "PP_1_Desktop_Left");
    EXPECT_EQ(keys[17], "PP_1_Desktop_Pause");
    EXPECT_EQ(keys[18], "PP_2_Pad_Left");
    // Player 2 starts at 18 and Respawn is action 5, counted from 0, so 18 + 5 = 23; the keyboard
    // adds another 9.
    EXPECT_EQ(keys[23], "PP_2_Pad_Respawn");
    EXPECT_EQ(keys[35], "PP_2_Desktop_Pause");
}

TEST(PrefKeys, BindingActionsInTheirFixedOrder) {
    // These positions are the offsets within each block of nine above, so moving an action also
    // moves its keys in AllBindingKeys.
    const std::array<std::string_view, 9> expected = {
        "Left", "Right", "Acceleration", "Break", "Other", "Respawn", "Validate", "Back", "Pause"};
    EXPECT_EQ(PrefKeys::BindingActions, expected);
}
