// The menu pages' small helpers: the panels that follow the number of players,
// the focus that follows the page shown, and the car page's gliding camera.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_preview_camera.h"
#include "game/frontend/page_focus.h"
#include "game/frontend/panels_by_player_count.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(PanelsByPlayerCount, FollowsTheStoredPlayersEachTimeThePageOpens) {
  engine::World world;
  engine::GameObject& page = world.create_object("Page_CarSelection");
  engine::GameObject& solo = world.create_object("Solo");
  engine::GameObject& duo = world.create_object("Duo");
  auto& panels = page.add_component<PanelsByPlayerCount>();
  panels.onePlayer.push_back(&solo);
  panels.twoPlayers.push_back(&duo);

  world.store().set_int(PrefKeys::HowManyPlayers, 2);
  world.step_frame(kFrame);
  EXPECT_FALSE(solo.active_self());
  EXPECT_TRUE(duo.active_self());

  // Closed and opened again: the page follows the new count.
  world.store().set_int(PrefKeys::HowManyPlayers, 1);
  page.set_active(false);
  world.step_frame(kFrame);
  page.set_active(true);
  world.step_frame(kFrame);
  EXPECT_TRUE(solo.active_self());
  EXPECT_FALSE(duo.active_self());

  // No stored count reads as one player.
  world.store().delete_key(PrefKeys::HowManyPlayers);
  panels.Apply();
  EXPECT_TRUE(solo.active_self());
}

TEST(PageFocus, PutsTheFocusOnTheShownPageOnly) {
  engine::World world;
  auto& events = world.create_object("EventSystem").add_component<engine::EventSystem>();
  engine::GameObject& page_a = world.create_object("Page_A");
  engine::GameObject& page_b = world.create_object("Page_B");
  auto& button_a = world.create_object("A", &page_a).add_component<engine::Button>();
  auto& button_b = world.create_object("B", &page_b).add_component<engine::Button>();
  page_a.add_component<PageFocus>().firstSelected = &button_a.game_object();
  page_b.add_component<PageFocus>().firstSelected = &button_b.game_object();
  page_b.set_active(false);

  world.step_frame(kFrame);
  EXPECT_EQ(events.currentSelectedGameObject(), &button_a.game_object());

  // Switching pages leaves the focus on a hidden button: the new page takes it.
  page_a.set_active(false);
  page_b.set_active(true);
  world.step_frame(kFrame);
  EXPECT_EQ(events.currentSelectedGameObject(), &button_b.game_object());

  // A focus already on the shown page is left where the player put it.
  auto& other = world.create_object("Other", &page_b).add_component<engine::Button>();
  other.select();
  world.step_frame(kFrame);
  EXPECT_EQ(events.currentSelectedGameObject(), &other.game_object());
}

TEST(MenuPreviewCamera, GlidesToFrameBothStandsAndBack) {
  engine::World world;
  engine::GameObject& stand = world.create_object("Stand_P2");
  engine::GameObject& cam = world.create_object("Cam_Menu");
  cam.transform.set_local_position({0.0f, 1.0f, 2.0f});
  auto& glide = cam.add_component<MenuPreviewCamera>();
  glide.companion = &stand;
  glide.shiftWithCompanion = {-1.0f, 0.0f, 0.5f};

  world.run_frames(120, kFrame);
  EXPECT_NEAR(cam.transform.local_position().x, -1.0f, 1e-3f);
  EXPECT_NEAR(cam.transform.local_position().z, 2.5f, 1e-3f);

  stand.set_active(false);
  world.run_frames(120, kFrame);
  EXPECT_NEAR(cam.transform.local_position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(cam.transform.local_position().z, 2.0f, 1e-3f);
}

}  // namespace
