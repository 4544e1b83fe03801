// The pause keys and the pad confirm on the shipped Track_01: P, Escape and a pad's Start
// pause and resume a moving race, the touch layer steps aside for the pause page, and
// nothing pauses on a result page, during a rebinding or in the menu.
#include "game/race/check_for_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/toggle.h"
#include "game/frontend/menu_manager.h"
#include "game/race/game_manager.h"
#include "game/race/mobile_init_after_pause.h"
#include "game/race/pause_manager.h"
#include "game/race/update_car_setting_in_ui.h"
#include "game/vehicle/car_controller.h"
#include "support/input_feeder.h"
#include "support/test_world.h"

namespace {

using engine::KeyCode;
using engine::Vector3;

using testing_support::Feeder;

class CheckForInputsTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<engine::World>(testing_support::config_for(testing_support::content_dir()));
    feed_ = std::make_unique<Feeder>(*world_);
    world_->scenes().load_build_list();
    engine::Store& store = world_->store();
    store.set_string("Which_GameMode", "Arcade");
    store.set_int("HowManyPlayers", 1);
    store.set_int("DifficultyChoise", 0);
    world_->scenes().load_scene("Track_01");
    // The scene builder adds this object to every scene; an older scene file gets it here.
    if (!world_->find("CheckForInputs")) {
      engine::GameObject& o = world_->create_object("CheckForInputs");
      o.add_component<CheckForInputs>();
      o.add_component<UpdateCarSettingInUI>();
    }
    Game_Manager::instance->b_AutopilotPlayer1 = true;
  }
  void TearDown() override {
    feed_.reset();
    world_.reset();
  }

  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) world_->step_frame_us(engine::World::kFixedStepUs);
  }
  void Tap(KeyCode key) {
    feed_->next_frame([key](engine::Input& in) { in.set_key(key, true); });
    feed_->next_frame([key](engine::Input& in) { in.set_key(key, false); });
    Run(0.04f);
  }
  void PadButton(int pad, int button) {
    feed_->next_frame([=](engine::Input& in) { in.set_pad_button(pad, button, true); });
    feed_->next_frame([=](engine::Input& in) { in.set_pad_button(pad, button, false); });
    Run(0.04f);
  }

  Menu_Manager& Pages() const { return *world_->find("Canvas_MainMenu")->get_component<Menu_Manager>(); }
  bool PageShown(int n) const {
    engine::CanvasGroup* p = Pages().page(n);
    return p && p->game_object().active_self();
  }
  std::vector<CarController*> Cars() const {
    std::vector<CarController*> cars;
    for (engine::GameObject* o : world_->find_all_with_tag("Car"))
      if (auto* c = o->get_component<CarController>()) cars.push_back(c);
    return cars;
  }
  std::vector<Vector3> Positions() const {
    std::vector<Vector3> out;
    for (CarController* c : Cars()) out.push_back(c->transform().position());
    return out;
  }
  static float Moved(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float most = 0.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, glm::length(a[i] - b[i]));
    return most;
  }
  void ExpectPaused(bool paused) {
    EXPECT_EQ(PageShown(0), paused);
    EXPECT_EQ(PageShown(5), !paused);
    for (CarController* c : Cars()) EXPECT_EQ(c->b_Pause, paused) << c->playerNumber;
    const std::vector<Vector3> before = Positions();
    Run(0.5f);
    if (paused)
      EXPECT_LT(Moved(before, Positions()), 1e-4f) << "a car moved during the pause";
    else
      EXPECT_GT(Moved(before, Positions()), 0.5f) << "the race did not go on";
  }

  std::unique_ptr<engine::World> world_;
  std::unique_ptr<Feeder> feed_;
};

TEST_F(CheckForInputsTrackTest, PEscapeAndAPadsStartPauseAndResumeAMovingRace) {
  Run(6.0f);  // past the countdown: the cars are moving
  ASSERT_TRUE(PageShown(5));
  ExpectPaused(false);

  Tap(KeyCode::P);
  ExpectPaused(true);
  Tap(KeyCode::P);
  ExpectPaused(false);

  Tap(KeyCode::Escape);
  ExpectPaused(true);
  Tap(KeyCode::Escape);
  ExpectPaused(false);

  // Each player's pad Pause binding (the pad's Start by default, button 9).
  world_->input().connect_pad(1, "Pad 1");
  world_->input().connect_pad(2, "Pad 2");
  PadButton(2, 9);
  ExpectPaused(true);
  PadButton(1, 9);
  ExpectPaused(false);

  // The keyboard Pause binding is not a pause key.
  world_->store().set_string("PP_1_Desktop_Pause", "K");
  Tap(KeyCode::K);
  ExpectPaused(false);
}

TEST_F(CheckForInputsTrackTest, TheTouchLayerStepsAsideForThePausePageAndComesBackOnlyIfItWasShown) {
  Run(6.0f);
  engine::GameObject* touch = nullptr;
  for (const auto& o : world_->objects())
    if (o->name == "Canvas_MobileButtons") touch = o.get();
  ASSERT_NE(touch, nullptr);
  auto* afterPause = world_->find("PauseManager")->get_component<MobileInitAfterPause>();
  ASSERT_NE(afterPause, nullptr);
  PauseManager& manager = *world_->find("PauseManager")->get_component<PauseManager>();

  // A desktop race without touch controls never gets them from a pause.
  touch->set_active(false);
  afterPause->b_MobileInputActivated = false;
  Tap(KeyCode::P);
  ExpectPaused(true);
  Tap(KeyCode::P);
  EXPECT_FALSE(touch->active_self());
  ExpectPaused(false);

  // A touch screen: the layer is shown from the start; its pause button opens the page.
  touch->set_active(true);
  afterPause->b_MobileInputActivated = true;
  engine::GameObject* pauseButton = world_->find("btn_Pause");
  ASSERT_NE(pauseButton, nullptr);
  pauseButton->get_component<engine::Button>()->press();
  Run(0.1f);
  EXPECT_FALSE(touch->active_self()) << "the touch layer draws over the pause page";
  ExpectPaused(true);
  Tap(KeyCode::P);
  EXPECT_TRUE(touch->active_self());
  ExpectPaused(false);

  // The pause page's Resume after a key pause; a second Resume does not pause again.
  Tap(KeyCode::P);
  EXPECT_FALSE(touch->active_self());
  manager.ResumeGame();
  Run(0.1f);
  EXPECT_TRUE(touch->active_self());
  ExpectPaused(false);
  manager.ResumeGame();
  ExpectPaused(false);
}

TEST_F(CheckForInputsTrackTest, NoPauseOnAResultPageOrWhileAnInputIsAwaited) {
  Run(6.0f);
  engine::EventSystem* events = engine::EventSystem::current(*world_);
  ASSERT_NE(events, nullptr);
  events->sendNavigationEvents = false;  // what the rebinding page does while it waits
  Tap(KeyCode::P);
  for (CarController* c : Cars()) EXPECT_FALSE(c->b_Pause);
  events->sendNavigationEvents = true;

  Pages().GoToOtherPageWithHisNumber(6);  // the arcade result page
  Run(0.1f);
  Tap(KeyCode::P);
  EXPECT_TRUE(PageShown(6));
  EXPECT_FALSE(PageShown(0));
  for (CarController* c : Cars()) EXPECT_FALSE(c->b_Pause);
}

TEST_F(CheckForInputsTrackTest, ARebindingPadValidatePressesTheFocusedButtonOnce) {
  Run(1.0f);
  Tap(KeyCode::P);
  ASSERT_TRUE(PageShown(0));
  world_->input().connect_pad(2, "Pad 2");
  // The default Validate (south button 16) is the event system's own submit: one press.
  engine::EventSystem* events = engine::EventSystem::current(*world_);
  engine::GameObject* resume = world_->find("btn_Resume");
  ASSERT_NE(resume, nullptr);
  events->SetSelectedGameObject(resume);
  PadButton(2, 16);
  Run(0.1f);
  EXPECT_TRUE(PageShown(5)) << "Resume was not pressed";
  for (CarController* c : Cars()) EXPECT_FALSE(c->b_Pause) << "Resume was pressed twice";

  // Player 2 moved Validate to button 0, which the event system does not submit on.
  world_->store().set_string("PP_2_Pad_Validate", "Joystick2Button0");
  world_->find("CheckForInputs")->get_component<CheckForInputs>()->updateInputs();
  Tap(KeyCode::P);
  ASSERT_TRUE(PageShown(0));
  events->SetSelectedGameObject(world_->find("btn_Resume"));
  PadButton(2, 0);
  Run(0.1f);
  EXPECT_TRUE(PageShown(5));
  for (CarController* c : Cars()) EXPECT_FALSE(c->b_Pause);

  // On the sound toggle "Mute" the same press flips the sound once.
  Tap(KeyCode::P);
  engine::GameObject* mute = world_->find("Mute");
  ASSERT_NE(mute, nullptr);
  auto* toggle = mute->get_component<engine::Toggle>();
  ASSERT_NE(toggle, nullptr);
  const bool was = toggle->isOn;
  events->SetSelectedGameObject(mute);
  PadButton(2, 0);
  EXPECT_EQ(toggle->isOn, !was);
  PadButton(2, 16);  // the event system's own submit on a toggle
  EXPECT_EQ(toggle->isOn, was);
}

TEST_F(CheckForInputsTrackTest, EscapeOnTheControlsPageGoesBackToThePausePageWithoutResuming) {
  Run(6.0f);
  Tap(KeyCode::P);
  ASSERT_TRUE(PageShown(0));
  engine::GameObject* controls = world_->find("btn_PauseControls");
  ASSERT_NE(controls, nullptr) << "the pause page has no Controls button";
  controls->get_component<engine::Button>()->press();
  Run(0.1f);
  ASSERT_TRUE(PageShown(2));
  Tap(KeyCode::Escape);  // the controls page's own way back
  Run(0.1f);
  EXPECT_TRUE(PageShown(0));
  for (CarController* c : Cars()) EXPECT_TRUE(c->b_Pause) << "one Escape went back and resumed too";
  Tap(KeyCode::Escape);
  ExpectPaused(false);
}

TEST_F(CheckForInputsTrackTest, LeavingTheControlsPageGivesEveryCarItsNewKeys) {
  Run(1.0f);
  CarController* playerOne = nullptr;
  for (CarController* c : Cars())
    if (c->playerNumber == 1) playerOne = c;
  ASSERT_NE(playerOne, nullptr);
  EXPECT_EQ(playerOne->key_Left, KeyCode::LeftArrow);
  world_->store().set_string("PP_1_Desktop_Left", "A");
  world_->find("CheckForInputs")->get_component<UpdateCarSettingInUI>()->updateAllCarInputsWhenExitInputMenu();
  EXPECT_EQ(playerOne->key_Left, KeyCode::A);
}

// In the menu there is nothing to pause; the second player's pad confirms and goes back
// like the first one's (the event system takes any pad's south and east buttons).
TEST(CheckForInputsMenu, PlayerTwosPadConfirmsAndGoesBackAndPDoesNothing) {
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  Feeder feed(world);
  world.scenes().load_build_list();
  world.scenes().load_scene("Menu");
  world.input().connect_pad(2, "Pad 2");
  auto run = [&](int frames) { world.run_frames(frames, 1.0 / 60.0); };
  auto pad = [&](int button) {
    feed.next_frame([=](engine::Input& in) { in.set_pad_button(2, button, true); });
    feed.next_frame([=](engine::Input& in) { in.set_pad_button(2, button, false); });
    run(20);
  };
  run(30);
  ASSERT_NE(world.find("CheckForInputs"), nullptr);
  Menu_Manager& menu = *world.find("Canvas_MainMenu")->get_component<Menu_Manager>();
  ASSERT_EQ(menu.CurrentPage, 0);
  pad(16);  // "1 Player"
  EXPECT_EQ(menu.CurrentPage, 1) << "one press, one page: the mode page";
  pad(17);
  EXPECT_EQ(menu.CurrentPage, 0);
  feed.next_frame([](engine::Input& in) { in.set_key(KeyCode::P, true); });
  feed.next_frame([](engine::Input& in) { in.set_key(KeyCode::P, false); });
  run(20);
  EXPECT_EQ(menu.CurrentPage, 0);
}

}  // namespace
