// The championship page of the menu: the window of three slots it opens on,
// the arrows that scroll it, what a slot shows, choosing an unlocked or a
// locked championship, and the faults it reports instead of reading past a
// list.
#include "game/championship/v2_championship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/input/key_code.h"
#include "engine/ui/image.h"
#include "game/frontend/menu_manager.h"
#include "support/test_world.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace {

using engine::GameObject;

/// Collects every log line (debug ones included) while it lives.
class LogLines {
 public:
  // The sink is global and captures this object, so it must not outlive it, and two collectors at
  // once would displace each other. Each text is copied into a string because the view is only
  // lent for the call. Warnings and errors land in both lists.
  LogLines() : old_(engine::log::level()) {
    engine::log::set_level(engine::log::Level::Debug);
    engine::log::set_sink([this](engine::log::Level l, std::string_view s) {
      lines.emplace_back(s);
      if (l >= engine::log::Level::Warning) problems.emplace_back(s);
    });
  }
  // Removes the sink before the lists it writes to are destroyed, then restores the earlier level.
  // It sets an empty sink and does not bring back one that was installed before.
  ~LogLines() {
    engine::log::set_sink({});
    engine::log::set_level(old_);
  }
  // Compares whole lines, so "3" matches only a line that is exactly "3".
  bool contains(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> lines;
  std::vector<std::string> problems;  ///< warnings and errors

 private:
  engine::log::Level old_;
};

/// A menu page with the manager "championshipManager", the event system and a v2_Championship
/// wired to three slots (each with a name, a track count, a padlock and a frame), two arrows,
/// the confirmation group and two sounds. The focus targets are the first and the last slot.
/// Championship i is named "Ci" and has `tracks[i]` tracks.
struct ChampionshipPage {
  // An empty flag list means that all championships are unlocked. Otherwise it needs one flag for
  // each entry of `tracks`, since it is read by the same index.
  explicit ChampionshipPage(const std::vector<int>& tracks, std::vector<bool> unlocked = {}) {
    if (unlocked.empty()) unlocked.assign(tracks.size(), true);
    for (size_t i = 0; i < tracks.size(); ++i) {
      championshipInventory::_Championship c;
      c.championshipName = "C" + std::to_string(i);
      // The number of names is the track count, so their equal text does not matter.
      c.TracksName.assign(static_cast<size_t>(tracks[i]), "Track");
      c.championshipIconOn = "pictures/champ_" + std::to_string(i) + ".png";
      c.championshipIconSize = {0.5f, 0.75f};
      c.UnlockChampionship = unlocked[i];
      inventory.listOfChampionship.push_back(c);
    }
    // Manager and page are given the same inventory, and the flags match what the manager rebuilds
    // on start. The static instance is set by hand, since no frame has run yet.
    manager.listChampionshipState = unlocked;
    manager.champInventory.path = "assets/test_championships.json";
    manager.champInventory.asset = &inventory;
    championshipM::instance = &manager;

    page.champManager = &manager;
    page.eventSystem = &events;
    page._championshipInventory.path = manager.champInventory.path;
    page._championshipInventory.asset = &inventory;
    page.listTextTrackNumberInTheChamp.resize(3);
    page.listPadlock.resize(3);
    for (int s = 0; s < 3; ++s) {
      GameObject& slot = world.create_object("btn_Slot_" + std::to_string(s), &page_object);
      slot.add_component<engine::Image>();
      page.slot_01[s] = &slot;
      page._Text[s] = &world.create_object("txt_Name", &slot).add_component<engine::Text>();
      page.listTextTrackNumberInTheChamp[s] = &world.create_object("txt_Tracks", &slot).add_component<engine::Text>();
      page.listPadlock[s] = &world.create_object("img_Padlock", &slot);
      // Frames hang under the page and not under their slots, so hiding an empty slot does not
      // hide its frame.
      GameObject& frame = world.create_object("img_Frame_" + std::to_string(s), &page_object);
      frame.set_active(false);
      page.objSelector[s] = &frame;
    }
    page.lastChampionship = &world.create_object("btn_LastChamp", &page_object);
    page.nextChampionship = &world.create_object("btn_NextChamp", &page_object);
    page.focusWhenBackArrowHides = page.slot_01[0];
    page.focusWhenNextArrowHides = page.slot_01[2];
    GameObject& group = world.create_object("Grp_YesNo_Start", &page_object);
    page.btn_Validate = &world.create_object("btn_Validate", &group);
    group.set_active(false);
    page.Grp_YesNo_Start = &group;
    page.audioClick = &world.create_object("AudioClick").add_component<engine::AudioSource>();
    page.audioWrong = &world.create_object("AudioWrong").add_component<engine::AudioSource>();
  }
  // The body runs before the members are destroyed, so the static pointer is cleared while the
  // manager still exists and does not dangle afterwards.
  ~ChampionshipPage() { championshipM::instance = nullptr; }

  /// The first frame: the manager and the page start with the manager on `selection`.
  void open(int selection) {
    // The selection must be set before the first frame, because the page chooses its window and
    // focus on start and does not follow later changes by itself.
    manager.currentSelectedChampionship = selection;
    world.step_frame(1.0 / 60.0);
    // The manager rebuilds its flags from the inventory on start; both say the same.
    manager.listChampionshipState.resize(inventory.listOfChampionship.size());
    for (size_t i = 0; i < inventory.listOfChampionship.size(); ++i)
      ASSERT_EQ(manager.listChampionshipState[i], inventory.listOfChampionship[i].UnlockChampionship);
  }

  GameObject* slot(int s) const { return page.slot_01[s].get(); }
  GameObject* focused() const { return events.currentSelectedGameObject(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // An empty entry reads as an empty text here, which lets the broken-wiring test use this
    // helper. trackCounts has no such check and needs a full list.
    for (auto& t : page._Text) out.push_back(t ? t->text : "");
    return out;
  }
  std::vector<std::string> trackCounts() const {
    std::vector<std::string> out;
    for (auto& t : page.listTextTrackNumberInTheChamp) out.push_back(t->text);
    return out;
  }
  std::vector<bool> active(const std::vector<engine::Ref<GameObject>>& list) const {
    std::vector<bool> out;
    // Reports each object's own flag, so a hidden parent makes no difference.
    for (auto& o : list) out.push_back(o->active_self());
    return out;
  }
  bool backShown() const { return page.lastChampionship->active_self(); }
  bool nextShown() const { return page.nextChampionship->active_self(); }

  championshipInventory inventory;
  // Member order matters: the references below are created from this world and so must follow it,
  // while the inventory stands before it to outlive the components that point at it.
  engine::World world;
  championshipM& manager = world.create_object(std::string(championshipM::kObjectName)).add_component<championshipM>();
  engine::EventSystem& events = world.create_object("EventSystem").add_component<engine::EventSystem>();
  GameObject& page_object = world.create_object("Page_ChampionshipSelection");
  v2_Championship& page = page_object.add_component<v2_Championship>();
};

// Six championships in windows of three give the window positions 0 to 3, enough to test both ends
// and the middle.
const std::vector<int> kSix = {3, 3, 3, 3, 3, 3};

// ---------------------------------------------------------------- opening

TEST(ChampionshipPage, OpensOnTheWindowThatShowsTheManagersChampionship) {
  struct Case {
    int selection, window, focusSlot;
    std::vector<std::string> names;
    bool backShown, nextShown;
  };
  // The window starts as far left as it can while still showing the selection: selection 4 gives
  // window 2, since slots 2, 3 and 4 end with it. The focused slot is the selection minus the
  // window, here 4 - 2 = 2.
  const Case cases[] = {
      {0, 0, 0, {"C0", "C1", "C2"}, false, true},
      {2, 0, 2, {"C0", "C1", "C2"}, false, true},
      {4, 2, 2, {"C2", "C3", "C4"}, true, true},
      // The last window: nothing lies beyond it, so the forward arrow does not show.
      {5, 3, 2, {"C3", "C4", "C5"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selection " + std::to_string(c.selection));
    ChampionshipPage p(kSix);
    p.open(c.selection);
    EXPECT_EQ(p.page.currentstartValue, c.window);
    EXPECT_EQ(p.names(), c.names);
    EXPECT_EQ(p.focused(), p.slot(c.focusSlot));
    // Exactly one frame may be on, the one of the focused slot.
    std::vector<bool> frames(3, false);
    frames[static_cast<size_t>(c.focusSlot)] = true;
    EXPECT_EQ(p.active(p.page.objSelector), frames);
    EXPECT_EQ(p.backShown(), c.backShown);
    EXPECT_EQ(p.nextShown(), c.nextShown);
    EXPECT_EQ(p.manager.currentSelectedChampionship, c.selection) << "opening the page chooses nothing";
  }
}

TEST(ChampionshipPage, SlotShowsPictureScaleNameTrackCountAndPadlock) {
  // The counts cover the wording: zero and one take the singular, and the plural starts at two.
  // Only the middle championship is locked, so one padlock shows.
  ChampionshipPage p({1, 0, 4}, {true, false, true});
  p.open(0);
  EXPECT_EQ(p.trackCounts(), (std::vector<std::string>{"1 Track", "0 Track", "4 Tracks"}));
  EXPECT_EQ(p.active(p.page.listPadlock), (std::vector<bool>{false, true, false}));
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(p.slot(s)->get_component<engine::Image>()->sprite, "pictures/champ_" + std::to_string(s) + ".png");
    // The icon size sets the slot's width and height scale, and depth stays 1.
    EXPECT_EQ(p.slot(s)->transform.local_scale(), engine::Vector3(0.5f, 0.75f, 1.0f));
  }
  // The words are changed after the page has opened, so the count text has to read these fields on
  // each call.
  p.page.onlyOneTrack = "Race";
  p.page.moreThanOneTrack = "Races";
  EXPECT_EQ(p.page.TrackCountText(2), "2 Races");
  EXPECT_EQ(p.page.TrackCountText(1), "1 Race");
}

TEST(ChampionshipPage, FewerThanThreeChampionshipsHideTheEmptySlots) {
  LogLines log;
  ChampionshipPage p({2, 3});
  // Switched on beforehand, so the check below proves that the page hides the padlock of a slot
  // with no championship.
  p.page.listPadlock[2]->set_active(true);
  p.open(1);
  EXPECT_EQ(p.names(), (std::vector<std::string>{"C0", "C1", ""}));
  EXPECT_EQ(p.trackCounts(), (std::vector<std::string>{"2 Tracks", "3 Tracks", ""}));
  EXPECT_EQ(p.active(p.page.slot_01), (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(p.page.listPadlock[2]->active_self());
  EXPECT_EQ(p.focused(), p.slot(1));
  // Two championships fit in the window, so there is nowhere to scroll in either direction.
  EXPECT_FALSE(p.backShown());
  EXPECT_FALSE(p.nextShown());

  // The arrows refresh the same window and keep the empty slot hidden.
  p.page.NextChamp();
  EXPECT_EQ(p.page.currentstartValue, 0);
  EXPECT_FALSE(p.slot(2)->active_self());
  EXPECT_EQ(log.problems, std::vector<std::string>{});
}

TEST(ChampionshipPage, ASelectionOutsideTheInventoryOpensOnTheNearestChampionship) {
  struct Case {
    int championships, selection, window, focusSlot;
    std::vector<std::string> names;
  };
  // The selection is brought into range before the window is chosen. With four championships, 9
  // becomes 3, which gives window 1 and slot 2; with two, 7 becomes 1; and -2 becomes 0.
  const Case cases[] = {
      {4, 9, 1, 2, {"C1", "C2", "C3"}},
      {2, 7, 0, 1, {"C0", "C1", ""}},
      {3, -2, 0, 0, {"C0", "C1", "C2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selection " + std::to_string(c.selection) + " of " + std::to_string(c.championships));
    LogLines log;
    ChampionshipPage p(std::vector<int>(static_cast<size_t>(c.championships), 3));
    p.open(c.selection);
    EXPECT_EQ(p.page.currentstartValue, c.window);
    EXPECT_EQ(p.names(), c.names);
    EXPECT_EQ(p.focused(), p.slot(c.focusSlot));
    // One report is expected, and it must quote the value as the manager holds it, not the
    // corrected one.
    ASSERT_EQ(log.problems.size(), 1u);
    EXPECT_NE(log.problems[0].find("currentSelectedChampionship " + std::to_string(c.selection)), std::string::npos)
        << log.problems[0];
    EXPECT_EQ(p.manager.currentSelectedChampionship, c.selection) << "the manager's value is the manager's";
  }
}

// ---------------------------------------------------------------- arrows

TEST(ChampionshipPage, ForwardAtTheLastWindowOnlyHidesTheArrowAndMovesTheFocus) {
  ChampionshipPage p(kSix);
  p.open(5);
  // Opening on the last window has already hidden this arrow. It is shown and focused by hand so
  // that a press at the end of the list can be tried.
  p.page.nextChampionship->set_active(true);
  p.events.SetSelectedGameObject(p.page.nextChampionship.get());
  p.page.NextChamp();
  EXPECT_EQ(p.page.currentstartValue, 3);
  EXPECT_EQ(p.names(), (std::vector<std::string>{"C3", "C4", "C5"}));
  // A hidden arrow cannot keep the focus, so it moves to the object named for this case.
  EXPECT_FALSE(p.nextShown());
  EXPECT_TRUE(p.backShown());
  EXPECT_EQ(p.focused(), p.page.focusWhenNextArrowHides.get());
}

TEST(ChampionshipPage, BackToTheFirstWindowHidesTheBackArrowAndMovesTheFocus) {
  ChampionshipPage p(kSix);
  // Selection 3 opens window 1, so a single step back reaches the start.
  p.open(3);
  ASSERT_EQ(p.page.currentstartValue, 1);
  p.events.SetSelectedGameObject(p.page.lastChampionship.get());
  p.page.LastChamp();
  EXPECT_EQ(p.page.currentstartValue, 0);
  EXPECT_EQ(p.names(), (std::vector<std::string>{"C0", "C1", "C2"}));
  EXPECT_FALSE(p.backShown());
  EXPECT_TRUE(p.nextShown());
  EXPECT_EQ(p.focused(), p.page.focusWhenBackArrowHides.get());

  // Back again stays at 0; forward moves by one and shows the back arrow.
  p.page.LastChamp();
  EXPECT_EQ(p.page.currentstartValue, 0);
  p.page.NextChamp();
  EXPECT_EQ(p.page.currentstartValue, 1);
  EXPECT_TRUE(p.backShown());
  EXPECT_EQ(p.names(), (std::vector<std::string>{"C1", "C2", "C3"}));
}

// ---------------------------------------------------------------- choosing

TEST(ChampionshipPage, UnlockedSlotBecomesTheManagersChampionshipAndAsksForConfirmation) {
  LogLines log;
  ChampionshipPage p(kSix);
  p.open(4);  // window 2
  // Slot 1 of window 2 is championship 2 + 1 = 3. The argument counts slots on the screen, not
  // championships.
  p.page.SelectANewChampionship(1);
  EXPECT_EQ(p.page.currentSelectedChampionship, 3);
  EXPECT_EQ(p.manager.currentSelectedChampionship, 3);
  // This field remembers the slot and not the championship, which is what lets the focus return to
  // the right button below.
  EXPECT_EQ(p.page.lastSelectedChampionship, 1);
  EXPECT_TRUE(p.page.Grp_YesNo_Start->active_self());
  EXPECT_EQ(p.focused(), p.page.btn_Validate.get());
  EXPECT_TRUE(p.page.audioClick->is_playing());
  EXPECT_FALSE(p.page.audioWrong->is_playing());
  // The chosen index is logged as a line of its own.
  EXPECT_TRUE(log.contains("3"));
  EXPECT_TRUE(log.contains("Championship can be played"));

  // The confirmation's no button gives the focus back to the slot chosen.
  p.page.Vexo_SelectLastChampionship();
  EXPECT_EQ(p.focused(), p.slot(1));
}

TEST(ChampionshipPage, LockedSlotPlaysTheRefusalAndLeavesTheManagersSelection) {
  LogLines log;
  ChampionshipPage p({3, 3, 3}, {true, false, false});
  p.open(0);
  EXPECT_EQ(p.active(p.page.listPadlock), (std::vector<bool>{false, true, true}));
  p.page.SelectANewChampionship(2);
  // The page notes the slot's championship even when it is locked, but the manager keeps its own.
  // The race to be started therefore does not change.
  EXPECT_EQ(p.page.currentSelectedChampionship, 2);
  EXPECT_EQ(p.manager.currentSelectedChampionship, 0);
  // Slot 2 was refused, so the slot remembered for the focus is not updated.
  EXPECT_EQ(p.page.lastSelectedChampionship, 0);
  EXPECT_FALSE(p.page.Grp_YesNo_Start->active_self());
  EXPECT_TRUE(p.page.audioWrong->is_playing());
  EXPECT_FALSE(p.page.audioClick->is_playing());
  EXPECT_TRUE(log.contains("Championship can't be played"));
  EXPECT_FALSE(log.contains("Championship can be played"));
}

TEST(ChampionshipPage, ASlotOutsideTheListIsReportedAndChangesNothing) {
  LogLines log;
  ChampionshipPage p({3, 3});
  p.open(1);
  // Three ways to be out of range: slot 2 exists on the screen but has no championship behind it,
  // slot 3 lies past the window, and -1 lies before it.
  for (int slot : {2, 3, -1}) {
    SCOPED_TRACE(slot);
    log.problems.clear();
    p.page.SelectANewChampionship(slot);
    ASSERT_EQ(log.problems.size(), 1u);
    EXPECT_NE(log.problems[0].find("slot " + std::to_string(slot)), std::string::npos) << log.problems[0];
    // Still 0 although the manager stands on 1: opening the page does not copy the manager's
    // selection into this field.
    EXPECT_EQ(p.page.currentSelectedChampionship, 0);
    EXPECT_EQ(p.manager.currentSelectedChampionship, 1);
    EXPECT_FALSE(p.page.Grp_YesNo_Start->active_self());
    EXPECT_FALSE(p.page.audioClick->is_playing());
    EXPECT_FALSE(p.page.audioWrong->is_playing());
  }
}

// ---------------------------------------------------------------- broken wiring

TEST(ChampionshipPage, MissingSlotEntriesAreReportedOnceAndSkipped) {
  LogLines log;
  ChampionshipPage p(kSix);
  p.page.listPadlock.resize(2);               // a list too short
  p.page._Text[1] = nullptr;                  // an empty entry
  p.page.listTextTrackNumberInTheChamp.clear();
  // The window goes from 0 to 1, 2 and back to 1, so it is filled several times with the same
  // parts missing.
  p.open(0);
  p.page.NextChamp();
  p.page.NextChamp();
  p.page.LastChamp();

  EXPECT_EQ(p.page.currentstartValue, 1);
  // Window 1 shows championships 1, 2 and 3. The middle name has no text object, yet the slots on
  // both sides are still filled.
  EXPECT_EQ(p.names(), (std::vector<std::string>{"C1", "", "C3"}));
  EXPECT_EQ(log.problems.size(), 3u) << "one line per missing part, however often the window fills";
  // Counts the reports that name one field. The callers pass the closing quote as well, so a
  // longer field name cannot match by its beginning. A list that is too short is named as a whole,
  // an empty entry with its index.
  auto lines_naming = [&](const std::string& field) {
    int n = 0;
    for (const auto& l : log.problems)
      if (l.find("field '" + field) != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(lines_naming("listPadlock'"), 1);
  EXPECT_EQ(lines_naming("_Text[1]'"), 1);
  EXPECT_EQ(lines_naming("listTextTrackNumberInTheChamp'"), 1);
  // rfind with start position 0 tests whether the line begins with this text, so each report has
  // to name the component and its object.
  for (const auto& l : log.problems) EXPECT_EQ(l.rfind("v2_Championship on 'Page_ChampionshipSelection': ", 0), 0u) << l;
}

TEST(ChampionshipPage, MissingFlagsReadAsLockedAndAMissingManagerIsReportedOnce) {
  LogLines log;
  ChampionshipPage p({3, 3, 3});
  p.open(0);
  // Shortened after opening, because the manager rebuilds its flags on start and would undo an
  // earlier change. The window is then filled again by hand.
  p.manager.listChampionshipState = {true};  // a shorter saved list than the inventory
  p.page.InitChampionship(0);
  EXPECT_EQ(p.active(p.page.listPadlock), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(log.problems.size(), 2u);  // one per championship without a flag

  log.problems.clear();
  // The reference is cleared and the object renamed, so neither the field nor a search by name
  // leads to the manager. The static instance still points at it, and the page is not expected to
  // fall back on that.
  p.manager.game_object().name = "someOtherName";
  p.page.champManager = nullptr;
  // Pressed twice to show that the missing manager is reported only the first time. Without a
  // manager the slot is refused like a locked one.
  p.page.SelectANewChampionship(0);
  p.page.SelectANewChampionship(0);
  ASSERT_EQ(log.problems.size(), 1u);
  EXPECT_NE(log.problems[0].find("champManager"), std::string::npos) << log.problems[0];
  EXPECT_FALSE(p.page.Grp_YesNo_Start->active_self());
  EXPECT_TRUE(p.page.audioWrong->is_playing());
}

// ---------------------------------------------------------------- the shipped menu scene

/// The real menu scene, opened on the championship page after its first frames.
struct MenuChampionshipPage {
  MenuChampionshipPage() : world(testing_support::config_for(testing_support::content_dir())) {
    // The build list has to be loaded first, since the scene is then opened by its name. A few
    // frames follow so that the menu's start calls are done before it is told to change pages.
    world.scenes().load_build_list();
    world.scenes().load_scene("Menu");
    frames(3);
    Menu_Manager::instance->GoToOtherPageWithHisNumber(11);
    frames(2);
    // Stays null when the scene holds no such page, so tests must check it before use.
    page = world.find_component<v2_Championship>();
  }
  void frames(int n) { world.run_frames(n, 1.0 / 60.0); }
  void press(const char* name) {
    GameObject* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    // The button is pressed directly, without keys or pointer, and one frame follows so that the
    // effects can settle.
    o->get_component<engine::Button>()->press();
    frames(1);
  }
  GameObject* focused() const { return engine::EventSystem::current(world)->currentSelectedGameObject(); }
  // A lost focus gives "(none)", which makes a failed comparison readable instead of following a
  // null pointer.
  std::string focused_name() const { return focused() ? focused()->name : "(none)"; }

  engine::World world;
  v2_Championship* page = nullptr;
};

TEST(ChampionshipMenuScene, PageShowsTheShippedChampionshipsAndConfirmsAnUnlockedOne) {
  MenuChampionshipPage m;
  ASSERT_NE(m.page, nullptr);
  ASSERT_TRUE(championshipM::instance);
  championshipM& manager = *championshipM::instance;
  EXPECT_EQ(m.page->game_object().name, "Page_ChampionshipSelection");
  // Compares the addresses of the two inventories, not their contents: the page and the manager
  // must share one object.
  EXPECT_EQ(m.page->_championshipInventory.get(), manager.champInventory.get()) << "the padlocks read the same list";

  std::vector<std::string> names, sprites;
  std::vector<bool> locks;
  for (int s = 0; s < 3; ++s) {
    names.push_back(m.page->_Text[s]->text);
    sprites.push_back(m.page->slot_01[s]->get_component<engine::Image>()->sprite);
    locks.push_back(m.page->listPadlock[s]->active_self());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Rookie Cup", "Pro Series", "Masters"}));
  EXPECT_EQ(sprites, (std::vector<std::string>{"pictures/menu/championship_01.png",
                                               "pictures/menu/championship_02.png",
                                               "pictures/menu/championship_03.png"}));
  EXPECT_EQ(locks, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(m.page->listTextTrackNumberInTheChamp[2]->text, "4 Tracks");
  EXPECT_EQ(m.focused_name(), "btn_Champ_0");
  EXPECT_FALSE(m.page->lastChampionship->active_self());
  EXPECT_FALSE(m.page->nextChampionship->active_self()) << "three championships fit in one window";

  // A locked slot is refused; the unlocked one opens the confirmation on Yes; No goes back to it.
  m.press("btn_Champ_1");
  EXPECT_FALSE(m.page->Grp_YesNo_Start->active_self());
  EXPECT_EQ(manager.currentSelectedChampionship, 0);
  m.press("btn_Champ_0");
  EXPECT_TRUE(m.page->Grp_YesNo_Start->active_self());
  EXPECT_EQ(m.focused_name(), "btn_Validate");
  m.press("btn_No");
  EXPECT_FALSE(m.page->Grp_YesNo_Start->active_self());
  EXPECT_EQ(m.focused_name(), "btn_Champ_0");
  // Answering No closes only the confirmation, and the menu stays on its page.
  EXPECT_EQ(Menu_Manager::instance->CurrentPage, 11);

  // Yes leads to the press-a-key page, with the confirmation put away for the next visit.
  m.press("btn_Champ_0");
  m.press("btn_Validate");
  EXPECT_EQ(Menu_Manager::instance->CurrentPage, 12);
  EXPECT_EQ(Menu_Manager::instance->page(12)->game_object().name, "Page_ChampionshipStart");
  // Without this the confirmation would still be open on the next visit to the page.
  EXPECT_FALSE(m.page->Grp_YesNo_Start->active_self());
}

TEST(ChampionshipMenuScene, KeysWalkTheSlotsAndBackAndEscapeClosesTheConfirmationFirst) {
  MenuChampionshipPage m;
  ui_test::InputFeeder feed(m.world);
  // Press and release go into separate frames. A key that stayed down would not count as a new
  // press when the next step uses the same one.
  auto tap = [&](engine::KeyCode key) {
    feed.next_frame([key](engine::Input& in) { in.set_key(key, true); });
    m.frames(1);
    feed.next_frame([key](engine::Input& in) { in.set_key(key, false); });
    m.frames(1);
  };
  using engine::KeyCode;
  // The steps form one walk, each starting from the focus the one before left, so their order
  // cannot be changed. Going down and up again returns to the first slot, not to the third one
  // that was left.
  const std::pair<KeyCode, const char*> steps[] = {
      {KeyCode::LeftArrow, "btn_Champ_0"},  // the hidden back arrow is passed over
      {KeyCode::RightArrow, "btn_Champ_1"},
      {KeyCode::RightArrow, "btn_Champ_2"},
      {KeyCode::RightArrow, "btn_Champ_2"},  // and the hidden forward arrow
      {KeyCode::DownArrow, "btn_ChampionshipBack"},
      {KeyCode::UpArrow, "btn_Champ_0"},
  };
  for (const auto& [key, expected] : steps) {
    tap(key);
    EXPECT_EQ(m.focused_name(), expected) << engine::key_name(key);
  }

  // Escape with the confirmation open answers No and stays on the page; a second one goes back.
  tap(KeyCode::Return);
  ASSERT_TRUE(m.page->Grp_YesNo_Start->active_self());
  EXPECT_EQ(m.focused_name(), "btn_Validate");
  tap(KeyCode::Escape);
  EXPECT_FALSE(m.page->Grp_YesNo_Start->active_self());
  EXPECT_EQ(Menu_Manager::instance->CurrentPage, 11);
  EXPECT_EQ(m.focused_name(), "btn_Champ_0");
  // With the confirmation closed, the same key now leaves the page, which the change from page 11
  // to page 1 shows.
  tap(KeyCode::Escape);
  EXPECT_EQ(Menu_Manager::instance->CurrentPage, 1);
}

}  // namespace
