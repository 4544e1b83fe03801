// The championship manager: the stored unlock list and its repairs, the reset
// switch, the track unlocks for the other modes, the one manager that
// survives scene changes, and the loading of the current track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"
#include "game/common/pref_keys.h"
#include "tests/game/championship/championship_test_world.h"

namespace {

using championship_test::ChampionshipTest;
using Flags = std::vector<bool>;

// The writer puts a comma after the last flag too, while the reader also takes text without it.
// Words must match exactly: of the pieces "True", "yes", "", "true" and "False", just the first
// and last count. A skipped piece leaves no gap, so "False" becomes flag 1, not flag 4.
TEST(ChampionshipStateText, WritesEveryFlagWithItsCommaAndReadsBackTheWords) {
  EXPECT_EQ(championshipM::StateText({true, false, false}), "True,False,False,");
  EXPECT_EQ(championshipM::StateText({}), "");
  EXPECT_EQ(championshipM::ParseState("True,False,False,"), (Flags{true, false, false}));
  EXPECT_EQ(championshipM::ParseState("False,True"), (Flags{false, true})) << "no trailing comma";
  EXPECT_TRUE(championshipM::ParseState("").empty());
  EXPECT_EQ(championshipM::ParseState("True,yes,,true,False,"), (Flags{true, false})) << "other pieces are skipped";
}

// With no stored key the start logs that the list is missing, copies each championship's
// UnlockChampionship and writes the result at once. IsUnlocked answers false for 3 and -1, which
// lie outside the three flags, so callers may ask about any index.
TEST_F(ChampionshipTest, FirstRunStoresTheInventorysFlags) {
  championshipM& m = AddManager();
  Frames(1);
  EXPECT_EQ(store().get_string(PrefKeys::chamionnshipState), "True,False,False,");
  EXPECT_EQ(m.listChampionshipState, (Flags{true, false, false}));
  EXPECT_EQ(log.count("List of unlock championship doesn't exist"), 1);
  EXPECT_EQ(m.ChampionshipCount(), 3);
  EXPECT_TRUE(m.IsUnlocked(0));
  EXPECT_FALSE(m.IsUnlocked(1));
  EXPECT_FALSE(m.IsUnlocked(3));
  EXPECT_FALSE(m.IsUnlocked(-1));
}

// The inventory is taken away before the first frame, because the start reads it there. Leaving
// the key absent matters: a stored empty list would no longer look like a first run.
TEST_F(ChampionshipTest, WithoutAnInventoryNothingIsStoredSoALaterRunBuildsTheList) {
  championshipM& m = AddManager();
  m.champInventory.asset = nullptr;
  Frames(1);
  EXPECT_TRUE(m.listChampionshipState.empty());
  EXPECT_FALSE(store().has_key(PrefKeys::chamionnshipState));
  EXPECT_EQ(m.ChampionshipCount(), 0);
}

// A key that exists is never reported as missing, even when its list is too short. The start keeps
// the stored flags, appends the absent ones from the inventory and writes the completed list back.
TEST_F(ChampionshipTest, StoredListIsReadAndAShortOneIsFilledFromTheInventory) {
  struct Case {
    const char* stored;
    Flags list;
    const char* storedAfter;
  };
  // In the second case two flags are stored for three championships; the third comes from
  // championship 2, which is locked, so ",False" joins the stored "True,True".
  const Case cases[] = {
      {"False,True,True,", {false, true, true}, "False,True,True,"},
      // Championships added after the save start from their UnlockChampionship.
      {"True,True,", {true, true, false}, "True,True,False,"},
      {"", {true, false, false}, "True,False,False,"},
  };
  for (const Case& c : cases) {
    // The address comparison spots the first case, which uses the world the fixture has already
    // built. The log is a fixture member that outlives TearDown, so it has to be cleared by hand
    // or lines of the previous case would be counted.
    if (&c != cases) {  // a fresh world and store for every case
      TearDown();
      SetUp();
      log.clear();
    }
    store().set_string(PrefKeys::chamionnshipState, c.stored);
    championshipM& m = AddManager();
    Frames(1);
    EXPECT_EQ(m.listChampionshipState, c.list) << c.stored;
    EXPECT_EQ(store().get_string(PrefKeys::chamionnshipState), c.storedAfter) << c.stored;
    EXPECT_EQ(log.count("List of unlock championship doesn't exist"), 0) << c.stored;
  }
}

// The switch has to be set before the first frame, where the start looks at it. All three stored
// unlocks are dropped and the inventory's flags are written in their place, so just championship 0
// stays open.
TEST_F(ChampionshipTest, ResetSwitchForgetsTheStoredUnlocksAtEveryStart) {
  store().set_string(PrefKeys::chamionnshipState, "True,True,True,");
  championshipM& m = AddManager();
  m.b_InitSave = true;
  Frames(1);
  EXPECT_EQ(m.listChampionshipState, (Flags{true, false, false}));
  EXPECT_EQ(store().get_string(PrefKeys::chamionnshipState), "True,False,False,");
}

// Changing a flag affects memory alone until the save writes the whole list. The load afterwards
// must replace the list: one that appended would leave six flags instead of three.
TEST_F(ChampionshipTest, SaveWritesTheCurrentFlags) {
  championshipM& m = AddManager();
  Frames(1);
  m.listChampionshipState[1] = true;
  m.Vexo_Save_ChampionshipData();
  EXPECT_EQ(store().get_string(PrefKeys::chamionnshipState), "True,True,False,");
  m.Vexo_Load_ChampionshipData();
  EXPECT_EQ(m.listChampionshipState, (Flags{true, true, false}));
}

// No frame is run, as the unlock needs just the inventory and not the manager's start. Each
// track's key is its scene name followed by "_Lock", so championship 1 opens A and B. C belongs to
// championships 0 and 2, which makes its key the witness that the later calls write nothing.
TEST_F(ChampionshipTest, UnlockingAChampionshipOpensItsTracksForTheOtherModes) {
  championshipM& m = AddManager();
  m.Vexo_UnlockTrackInArcadeAndTimeTrialMode(1);
  EXPECT_EQ(store().get_string("A_Lock"), "Unlocked");
  EXPECT_EQ(store().get_string("B_Lock"), "Unlocked");
  EXPECT_FALSE(store().has_key("C_Lock"));

  // Index 7 is beyond the three championships: the call logs it and returns without touching the
  // store.
  m.Vexo_UnlockTrackInArcadeAndTimeTrialMode(7);
  EXPECT_EQ(log.count("championship 7 is outside"), 1);
  EXPECT_FALSE(store().has_key("C_Lock"));

  // The manager holds a pointer to this inventory, so the change counts from the next call on.
  // Championship 2 is a valid index here, which leaves the switch as the reason nothing is
  // written.
  inventory.UnlockTrackInArcadeAndTimeTrial = false;
  m.Vexo_UnlockTrackInArcadeAndTimeTrialMode(2);
  EXPECT_FALSE(store().has_key("C_Lock")) << "the inventory keeps the tracks locked";
}

// Creation and the first frame do different work. Creation moves objects tagged "Wall" to layer 16
// and claims the instance if none exists; by the end of the next frame a second manager is gone.
TEST_F(ChampionshipTest, FirstManagerSurvivesScenesAndALaterOneRemovesItself) {
  engine::GameObject& wall = world->create_object("Barrier");
  wall.tag = "Wall";
  engine::GameObject& holder = world->create_object(std::string(championshipM::kObjectName));
  // An inactive holder delays creation, so the fields can be set first. Otherwise creation would
  // have run inside add_component, and b_GlobalSkidMark set to false afterwards would stay false.
  holder.set_active(false);
  championshipM& first = holder.add_component<championshipM>();
  first.champInventory.asset = &inventory;
  first.b_GlobalSkidMark = false;
  holder.set_active(true);  // creation runs now
  EXPECT_EQ(wall.layer(), 16);
  EXPECT_TRUE(first.b_GlobalSkidMark);
  EXPECT_EQ(championshipM::instance.get(), &first);
  Frames(1);

  world->scenes().load_scene("A");
  engine::Ref<championshipM> kept = &first;
  ASSERT_TRUE(kept) << "kept across the scene change";
  engine::GameObject& wallA = world->create_object("BarrierA");
  wallA.tag = "Wall";
  // A Ref is needed because this manager is destroyed during the next frame, after which the Ref
  // tests as empty; a plain pointer would dangle. Its creation still handles the walls of the new
  // scene before it goes.
  engine::Ref<championshipM> duplicate = &AddManager();
  EXPECT_EQ(wallA.layer(), 16) << "every visit moves the walls";
  Frames(1);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(championshipM::instance.get(), kept.get());
  EXPECT_EQ(world->find(championshipM::kObjectName)->get_component<championshipM>(), kept.get());
}

// Position 2 in championship 0 (A, B, C, D) is "C". The load is a sequence spread over frames,
// hence the six frames before the checks. It runs on the manager, which must outlive the scene it
// replaces for the sequence to finish.
TEST_F(ChampionshipTest, LoadingBringsInTheCurrentTrackAndTheManagerStays) {
  championshipM& m = AddManager();
  Frames(1);
  m.currentTrackInTheList = 2;
  m.Vexo_LoadASceneWhenPlayIsPressed_MainMenu();
  Frames(6);
  EXPECT_EQ(Active(), "C");
  EXPECT_NE(world->find("InScene_C"), nullptr);
  EXPECT_EQ(championshipM::instance.get(), &m);
  EXPECT_FALSE(m.is_sequence_running("AsynchronousLoad")) << "the sequence ends once the scene is in";
}

TEST_F(ChampionshipTest, TheLoadingPagesReadoutCountsUpWhileTheTrackIsRead) {
  championshipM& m = AddManager();
  engine::GameObject& holder = world->create_object("txt_Loading");
  world->keep_across_scenes(holder);  // so the readout can still be read once the track is in
  engine::Text& readout = holder.add_component<engine::Text>();
  readout.text = "Loading 0%";
  Frames(1);
  m.currentTrackInTheList = 1;
  m.Vexo_LoadASceneWhenPlayIsPressed_MainMenu();
  std::vector<std::string> shown;
  // The loop stops at the frame that makes "B" active, and the bound of six keeps a load that
  // never finishes from hanging the test. The last text, "Loading 100%", is read after the scene
  // has already changed.
  for (int i = 0; i < 6 && Active() == "Menu"; ++i) {
    world->step_frame(1.0 / 60.0);
    shown.push_back(readout.text);
  }
  EXPECT_EQ(Active(), "B");
  EXPECT_EQ(shown, (std::vector<std::string>{"Loading 0%", "Loading 50%", "Loading 100%"}));
}

// Totals and position are reset inside the call, before any frame runs; the load that it starts
// then takes position 0, scene "A", instead of the former position 3.
TEST_F(ChampionshipTest, InitGoesBackToTheFirstTrackWithoutTotals) {
  championshipM& m = AddManager();
  Frames(1);
  m.currentTrackInTheList = 3;
  m.listScore = {4, 2};
  m.Vexo_Init_Championship();
  EXPECT_TRUE(m.listScore.empty());
  EXPECT_EQ(m.currentTrackInTheList, 0);
  Frames(6);
  EXPECT_EQ(Active(), "A");
}

// Both indices are checked before a scene name is looked up. Championship 0 has tracks 0 to 3, so
// 4 is one past its end, and championship 3 is one past the last of three. Each refusal names the
// field and the object once and leaves "Menu" active.
TEST_F(ChampionshipTest, APositionOutsideTheChampionshipLoadsNothing) {
  struct Case {
    int championship;
    int track;
    const char* field;
  };
  const Case cases[] = {
      {0, 4, "field 'currentTrackInTheList'"},  // after the last track's standings
      {2, -1, "field 'currentTrackInTheList'"},
      {3, 0, "field 'currentSelectedChampionship'"},
  };
  championshipM& m = AddManager();
  Frames(1);
  for (const Case& c : cases) {
    // One manager serves all the cases, so the log is emptied to count the lines of this case
    // alone. It also shows that a refused load does not block the next one.
    log.clear();
    m.currentSelectedChampionship = c.championship;
    m.currentTrackInTheList = c.track;
    m.StartAsynchronousLoad();
    Frames(6);
    EXPECT_EQ(Active(), "Menu") << c.field;
    EXPECT_EQ(log.count(c.field), 1) << c.field;
    EXPECT_EQ(log.count("championshipM on 'championshipManager'"), 1) << c.field;
  }
}

// The indices are valid this time, so the position check passes and the failure comes from the
// scene name itself. The current scene stays active, as nothing is unloaded for a name the build
// list lacks.
TEST_F(ChampionshipTest, ATrackSceneMissingFromTheBuildListIsReported) {
  inventory.listOfChampionship[2].scenesName[0] = "Nowhere";
  championshipM& m = AddManager();
  Frames(1);
  m.currentSelectedChampionship = 2;
  m.StartAsynchronousLoad();
  Frames(6);
  EXPECT_EQ(Active(), "Menu");
  EXPECT_EQ(log.count("\"Nowhere\" is not in the build list"), 1);
}

}  // namespace
