// The online lobby as a player reaches it, in one process on the game's own
// content: the menu's online choice loads "Vexo_Lobby"; on the keyboard alone
// the player types a name, hosts (a real session on a free local port), sees
// their row, leaves, and goes back to the menu's hub.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/input/key_code.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "game/common/pref_keys.h"
#include "game/frontend/lobby.h"
#include "game/frontend/main_menu_manage_chooses.h"
#include "game/frontend/menu_manager.h"
#include "support/input_feeder.h"
#include "support/test_world.h"

namespace {

using engine::KeyCode;
constexpr double kFrame = 1.0 / 60.0;

class LobbyFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("lobby-flow");
    world_.set_store(engine::Store::open_in_folder(dir_));
    world_.scenes().load_build_list();
  }
  void TearDown() override {
    online::Session::set_current(nullptr);
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) { world_.run_frames(n, kFrame); }
  void Press(std::initializer_list<KeyCode> keys) {
    std::vector<KeyCode> k(keys);
    feed_.next_frame([k](engine::Input& in) {
      for (KeyCode c : k) in.set_key(c, true);
    });
    Frames(1);
    feed_.next_frame([k](engine::Input& in) {
      for (KeyCode c : k) in.set_key(c, false);
    });
    Frames(3);
  }
  bool WaitForScene(const std::string& name) {
    for (int i = 0; i < 600 && world_.scenes().active_scene_name() != name; ++i) Frames(1);
    return world_.scenes().active_scene_name() == name;
  }
  std::string Selected() const {
    engine::EventSystem* e = engine::EventSystem::current(world_);
    return e && e->currentSelectedGameObject() ? e->currentSelectedGameObject()->name : "";
  }
  int Page() const { return Menu_Manager::instance ? Menu_Manager::instance->CurrentPage : -1; }

  std::string dir_;
  engine::World world_{testing_support::config_for(testing_support::content_dir())};
  testing_support::Feeder feed_{world_};
};

TEST_F(LobbyFlow, FromTheMenuIntoALobbyAndBack) {
  world_.scenes().load_scene("Menu");
  Frames(30);
  MainMenuManageChooses* chooses = world_.find_component<MainMenuManageChooses>();
  ASSERT_NE(chooses, nullptr);
  chooses->Vexo_PressButtonOnlineMultiplayer();
  ASSERT_TRUE(WaitForScene("Vexo_Lobby"));
  Frames(10);
  Lobby* lobby = world_.find_component<Lobby>();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(Page(), Lobby::kPageOnline);
  EXPECT_EQ(Selected(), "btn_Host");
  // A port of its own, so that nothing else on the machine is in the way.
  lobby->port = 40000 + static_cast<int>(getpid() % 20000);

  // Up to the name, erase "Player", type "Zed".
  Press({KeyCode::UpArrow});
  ASSERT_EQ(Selected(), "fld_Name");
  for (int i = 0; i < 6; ++i) Press({KeyCode::Backspace});
  Press({KeyCode::LeftShift, KeyCode::Z});
  Press({KeyCode::E});
  Press({KeyCode::D});
  EXPECT_EQ(lobby->nameField->value, "Zed");
  Press({KeyCode::DownArrow});
  ASSERT_EQ(Selected(), "btn_Host");
  Press({KeyCode::Return});
  Frames(10);

  ASSERT_NE(online::Session::current(), nullptr) << lobby->txt_OnlineMessage->text;
  EXPECT_TRUE(online::Session::current()->is_host());
  EXPECT_EQ(Page(), Lobby::kPageLobby);
  EXPECT_EQ(Selected(), "btn_Ready");
  EXPECT_EQ(lobby->rows[0]->txt_Name->text, "Zed");
  EXPECT_EQ(lobby->rows[0]->txt_Host->text, "HOST");
  EXPECT_EQ(lobby->rows[1]->txt_Name->text, "Free seat");
  EXPECT_FALSE(lobby->btn_Start->interactable) << "alone in the lobby";
  EXPECT_TRUE(lobby->btn_Start->game_object().active_self()) << "the host sees Start";
  EXPECT_EQ(world_.store().get_string(PrefKeys::OnlinePlayerName), "Zed");

  Press({KeyCode::Return});  // Ready
  Frames(5);
  EXPECT_EQ(lobby->rows[0]->txt_Ready->text, "READY");

  Press({KeyCode::Escape});  // Leave
  EXPECT_EQ(online::Session::current(), nullptr);
  EXPECT_EQ(Page(), Lobby::kPageOnline);
  Press({KeyCode::Escape});  // Back to the menu
  ASSERT_TRUE(WaitForScene("Menu"));
  Frames(10);
  EXPECT_EQ(Page(), 0) << "the hub";
}

}  // namespace
