// The press-a-key page: the half-second wait, a key held from before the page
// appeared, presses after the first, and the next-track and restart variants
// that start the loading on the championship manager.
#include "game/championship/menu_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "game/championship/championship_state.h"
#include "game/frontend/menu_manager.h"
#include "tests/game/championship/championship_test_world.h"

namespace {

using championship_test::ChampionshipTest;

// The menu and the page belong to the "Menu" scene and vanish when a track loads, so they are held
// as Refs that turn empty. The manager survives scene changes and can be a plain pointer.
class MenuTransitionTest : public ChampionshipTest {
 protected:
  void SetUp() override {
    ChampionshipTest::SetUp();
    manager = &AddManager();
    engine::GameObject& canvas = world->create_object("Canvas");
    menu = &canvas.add_component<Menu_Manager>();
    for (const char* name : {"Page_Standings", "Page_Loading"}) {
      engine::GameObject& page = world->create_object(name, &canvas);
      // The list is empty just for the first page, so Page_Standings starts active and
      // Page_Loading, at index 1, starts hidden.
      page.set_active(menu->List_GroupCanvas.empty());
      menu->List_GroupCanvas.push_back(&page.add_component<engine::CanvasGroup>());
    }
    engine::GameObject& page = world->create_object("Page_PressAKey");
    transition = &page.add_component<MenuTransition>();
    transition->b_isMainMenu = false;
    transition->canvasMainMenu = menu.get();
    transition->canvasGroup = menu->List_GroupCanvas[1].get();
  }
  // The key keeps this state over the following frames until it is set again.
  void Hold(bool down) { world->input().set_key(engine::KeyCode::Return, down); }
  // The menu is tested first because the Ref is empty once its scene has gone.
  bool LoadingPageShown() const { return menu && menu->CurrentPage == 1 && menu->List_GroupCanvas[1]->game_object().active_self(); }

  championshipM* manager = nullptr;
  engine::Ref<Menu_Manager> menu;
  engine::Ref<MenuTransition> transition;
};

// A held key gives no new press after the wait, so the page has to look at the key's state. With
// position 1 in championship 0 the track loaded is "B".
TEST_F(MenuTransitionTest, AKeyHeldFromBeforeThePageLoadsAsSoonAsTheWaitHasPassed) {
  manager->currentTrackInTheList = 1;
  Hold(true);
  Frames(1);
  // The wait is measured from the page's first frame, the one that sets b_Once.
  const float shown = world->time();
  ASSERT_TRUE(transition->b_Once);
  // Stopping at 0.49 s leaves a margin for rounding in the frame times. The loop ends at 0.49 s or
  // later, and two more frames of 1/60 s bring it to at least 0.52 s, past the half second.
  while (world->time() < shown + 0.49f) {
    EXPECT_FALSE(transition->b_isLoadingTrack) << "at " << world->time() - shown << " s";
    Frames(1);
  }
  Frames(2);
  EXPECT_TRUE(transition->b_WaitBeforeAllowsKey);
  EXPECT_TRUE(transition->b_isLoadingTrack);
  EXPECT_TRUE(LoadingPageShown());
  EXPECT_EQ(manager->currentTrackInTheList, 1) << "the next track keeps the position";
  Frames(6);
  EXPECT_EQ(Active(), "B");
  EXPECT_FALSE(transition) << "the page went with its scene; the load ran on the manager";
}

// The operation is called by name with an argument, and the result tells whether it was found.
// Button 1 means restart: unlike the next-track variant it clears the totals and goes back to
// position 0.
TEST_F(MenuTransitionTest, RestartClearsTheTotalsAndLoadsTheFirstTrackOnce) {
  ASSERT_TRUE(transition->invoke_operation("Vexo_Change_whichButtonIsPressed", engine::OpArg{1}));
  EXPECT_EQ(transition->whichButtonIsPressed, 1);
  manager->currentTrackInTheList = 4;  // after the final standings of four tracks
  manager->listScore = {10, 4, 7, 1};
  // Forty frames are about 0.67 s, so the wait is over and just the key is lacking. That is why a
  // single frame is enough once it goes down.
  Frames(40);
  EXPECT_FALSE(transition->b_isLoadingTrack) << "no key yet";
  EXPECT_TRUE(manager->listScore.size() == 4);

  Hold(true);
  Frames(1);
  ASSERT_TRUE(transition->b_isLoadingTrack);
  EXPECT_TRUE(manager->listScore.empty());
  EXPECT_EQ(manager->currentTrackInTheList, 0);
  // A second restart would clear these again; later presses must not start one.
  manager->listScore = {9};
  // Releasing and pressing again makes a real second press, which a key that is still held would
  // not give. b_isLoadingTrack is already set, so the marker value 9 must survive.
  Hold(false);
  Frames(1);
  Hold(true);
  Frames(1);
  EXPECT_EQ(manager->listScore, std::vector<int>{9});
  Frames(6);
  EXPECT_EQ(Active(), "A");
  EXPECT_EQ(manager->listScore, std::vector<int>{9});
}

// Thirty-three frames are 0.55 s, just past the wait. The loading page appears although
// objChampionship is unset, and the empty field is reported once.
TEST_F(MenuTransitionTest, MenuVariantShowsTheLoadingPageAndNeedsTheChampionshipPage) {
  transition->b_isMainMenu = true;
  Hold(true);
  Frames(33);
  EXPECT_TRUE(transition->b_isLoadingTrack);
  EXPECT_TRUE(LoadingPageShown());
  EXPECT_EQ(log.count("field 'objChampionship' is empty"), 1);
}

// The key stays down for all forty frames, about ten of them after the wait. b_isLoadingTrack is
// set even when the load can't start; without that, each remaining frame would try again and
// repeat the line.
TEST_F(MenuTransitionTest, MissingPartsAreReportedOnce) {
  struct Case {
    int button;
    bool removeManager;
    const char* line;
  };
  const Case cases[] = {
      {3, false, "field 'whichButtonIsPressed': 3 is neither 0"},
      {0, true, "no object 'championshipManager' with a championshipM"},
  };
  for (const Case& c : cases) {
    // A new world is needed since the previous case left the page marked as loading. SetUp also
    // points manager, menu and transition at the new objects.
    if (&c != cases) {
      TearDown();
      SetUp();
      log.clear();
    }
    transition->whichButtonIsPressed = c.button;
    if (c.removeManager) world->destroy(manager->game_object());
    Hold(true);
    Frames(40);
    EXPECT_TRUE(transition->b_isLoadingTrack) << c.line;
    EXPECT_EQ(log.count(c.line), 1) << c.line;
    EXPECT_EQ(Active(), "Menu") << c.line;
  }
}

}  // namespace
