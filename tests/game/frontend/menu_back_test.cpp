// MenuBack: the cancel input presses the shown page's back button, and one
// press goes back exactly one page even though the page it opens has a
// MenuBack of its own.
#include "game/frontend/menu_back.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "game/frontend/menu_manager.h"
#include "tests/engine/ui/ui_test_scene.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using engine::GameObject;
using race_test::LogCapture;

constexpr double kFrame = 1.0 / 60.0;

// Pages 0 (hub), 1 (modes), 2 (cars). The back button of page 2 opens page 1, the one of
// page 1 opens page 0. Page 2's MenuBack comes first in the frame, page 1's after it.
class MenuBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      GameObject& p = world_.create_object("Page" + std::to_string(i), &canvas_);
      menu_.List_GroupCanvas.push_back(&p.add_component<engine::CanvasGroup>());
    }
    back_[2] = &AddBack(2, 1);
    back_[1] = &AddBack(1, 0);
    world_.step_frame(kFrame);  // every page starts once
    menu_.GoToOtherPageWithHisNumber(2);
    world_.step_frame(kFrame);
  }
  MenuBack& AddBack(int page, int target) {
    GameObject& p = menu_.List_GroupCanvas[page]->game_object();
    auto& button = world_.create_object("btn_Back" + std::to_string(page), &p).add_component<engine::Button>();
    engine::UiAction go;
    go.target = &canvas_;
    go.component = "Menu_Manager";
    go.operation = "GoToOtherPageWithHisNumber";
    go.argument = engine::ActionArgument::Int;
    go.intArgument = target;
    button.onClick = {go};
    auto& back = p.add_component<MenuBack>();
    back.backButton = &button;
    return back;
  }
  /// Holds `key` for one frame, then lets go.
  void press(engine::KeyCode key) {
    hold([key](engine::Input& in, bool down) { in.set_key(key, down); });
  }
  void hold(std::function<void(engine::Input&, bool)> set) {
    feed_.next_frame([set](engine::Input& in) { set(in, true); });
    world_.step_frame(kFrame);
    feed_.next_frame([set](engine::Input& in) { set(in, false); });
    world_.step_frame(kFrame);
  }

  engine::World world_;
  ui_test::InputFeeder feed_{world_};
  engine::EventSystem& events_ = world_.create_object("EventSystem").add_component<engine::EventSystem>();
  GameObject& canvas_ = world_.create_object("Canvas_MainMenu");
  Menu_Manager& menu_ = canvas_.add_component<Menu_Manager>();
  MenuBack* back_[3] = {};
};

TEST_F(MenuBackTest, OneCancelPressGoesBackOnePage) {
  ASSERT_EQ(menu_.CurrentPage, 2);
  press(engine::KeyCode::Escape);
  EXPECT_EQ(menu_.CurrentPage, 1) << "page 1's MenuBack must not take the same press";
  press(engine::KeyCode::Escape);
  EXPECT_EQ(menu_.CurrentPage, 0);
  press(engine::KeyCode::Escape);
  EXPECT_EQ(menu_.CurrentPage, 0) << "the hub has no MenuBack";
}

TEST_F(MenuBackTest, ThePadsEastButtonGoesBackAndOtherKeysDoNot) {
  press(engine::KeyCode::Return);
  EXPECT_EQ(menu_.CurrentPage, 2);
  world_.input().connect_pad(1, "Pad");
  hold([](engine::Input& in, bool down) { in.set_pad_button(1, 17, down); });
  EXPECT_EQ(menu_.CurrentPage, 1);
}

TEST_F(MenuBackTest, ABackButtonThatDoesNotReactDoesNothing) {
  back_[2]->backButton->interactable = false;
  press(engine::KeyCode::Escape);
  EXPECT_EQ(menu_.CurrentPage, 2);
}

TEST_F(MenuBackTest, NoEventSystemNoBack) {
  events_.set_enabled(false);
  press(engine::KeyCode::Escape);
  EXPECT_EQ(menu_.CurrentPage, 2);
}

TEST_F(MenuBackTest, AMissingBackButtonIsReportedOnStart) {
  GameObject& page = world_.create_object("Page_Options", &canvas_);
  page.add_component<MenuBack>();
  LogCapture log;
  world_.step_frame(kFrame);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("MenuBack on 'Page_Options': field 'backButton'"), std::string::npos);
}

}  // namespace
