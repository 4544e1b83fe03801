// The rebinding page: the keyboard and pad captures, what they refuse and why, the
// messages, and the event system being held off (and given back) while an input is awaited.
#include "game/race/setup_inputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/frontend/menu_back.h"
#include "game/race/update_car_setting_in_ui.h"
#include "support/input_feeder.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

using testing_support::Feeder;

constexpr double kDt = 0.1;

/// The page as the scene builder lays it out: per player the chooser with its "txt", nine
/// action buttons with their labels, an Info text; a Back button under the page's MenuBack.
class SetupInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      if (level >= engine::log::Level::Error) errors_.emplace_back(line);
    });
    events_ = &world_.create_object("EventSystem").add_component<engine::EventSystem>();
    page_ = &world_.create_object("Page_Controls");
    setup_ = &world_.create_object("Grp_SetupInputs", page_).add_component<SetupInputs>();
    for (int p = 1; p <= 2; ++p) {
      GameObject& chooser = world_.create_object("Btn_Choose_Controller_J" + std::to_string(p), page_);
      chooser.add_component<engine::Button>();
      world_.create_object("txt", &chooser).add_component<engine::Text>();
      SetupInputs::_ListOfVisualizationObjects v;
      for (std::string_view action : PrefKeys::BindingActions) {
        const std::string name = "Btn_" + std::string(action) + "_J" + std::to_string(p);
        GameObject& b = world_.create_object(name, page_);
        auto& button = b.add_component<engine::Button>();
        button.onClick.push_back(Call("ChangeInput", name));
        v.Buttons.push_back(&button);
        v.InputNames.push_back(&world_.create_object(name + "_Label", &b).add_component<engine::Text>());
        v.Names.push_back(&world_.create_object("txt_" + std::string(action), page_).add_component<engine::Text>());
        v.Shadow.push_back(&world_.create_object("Shadow_" + std::string(action), page_));
      }
      v.Info = &world_.create_object("txt_Info_J" + std::to_string(p), page_).add_component<engine::Text>();
      setup_->ListOfVisualizationObjects.push_back(v);
    }
    // Back marks the page as left (b_Enabled), so a test can see that Escape did not go back.
    GameObject& back = world_.create_object("Btn_ControlsBack", page_);
    auto& backButton = back.add_component<engine::Button>();
    engine::UiAction left = Call("EnableDisabled_SetupInput", "");
    left.argument = engine::ActionArgument::Bool;
    left.boolArgument = true;
    backButton.onClick.push_back(left);
    page_->add_component<MenuBack>().backButton = &backButton;
  }
  void TearDown() override { engine::log::set_sink({}); }

  engine::UiAction Call(const std::string& operation, const std::string& arg) {
    engine::UiAction a;
    a.target = &setup_->game_object();
    a.component = "SetupInputs";
    a.operation = operation;
    if (!arg.empty()) {
      a.argument = engine::ActionArgument::String;
      a.stringArgument = arg;
    }
    return a;
  }

  void Frames(int n = 1) { world_.run_frames(n, kDt); }
  void Start() { Frames(1); }
  /// A key press of one frame, released in the next.
  void Tap(KeyCode key) {
    feed_.next_frame([key](engine::Input& in) { in.set_key(key, true); });
    feed_.next_frame([key](engine::Input& in) { in.set_key(key, false); });
    Frames(2);
  }
  void PadButton(int pad, int button) {
    feed_.next_frame([=](engine::Input& in) { in.set_pad_button(pad, button, true); });
    feed_.next_frame([=](engine::Input& in) { in.set_pad_button(pad, button, false); });
    Frames(2);
  }
  /// An axis pushed for one frame (a feed of one frame runs all at once: two steps).
  void PadAxis(int pad, int axis, float value) {
    feed_.next_frame([=](engine::Input& in) { in.set_axis(pad, axis, value); });
    Frames(1);
    feed_.next_frame([=](engine::Input& in) { in.set_axis(pad, axis, 0.0f); });
    Frames(1);
  }
  /// Chooses an action's button as a player would: focus and Return. The Return of that
  /// frame must not become the binding.
  void Choose(const std::string& button) {
    events_->SetSelectedGameObject(world_.find(button));
    Tap(KeyCode::Return);
  }

  std::string Label(const std::string& button) { return world_.find(button + "_Label")->get_component<engine::Text>()->text; }
  std::string Info(int p) { return world_.find("txt_Info_J" + std::to_string(p))->get_component<engine::Text>()->text; }
  std::string Stored(const std::string& key) { return world_.store().get_string(key); }
  void ConnectPads(int n) {
    for (int p = 1; p <= n; ++p) world_.input().connect_pad(p, "Pad " + std::to_string(p));
  }

  engine::World world_;
  Feeder feed_{world_};
  engine::EventSystem* events_ = nullptr;
  GameObject* page_ = nullptr;
  SetupInputs* setup_ = nullptr;
  std::vector<std::string> errors_;
};

TEST_F(SetupInputsTest, OpensOnAFreshStoreWithTheDefaultKeysShownForBothPlayers) {
  Start();
  EXPECT_EQ(Stored("PP_1_Desktop_Left"), "LeftArrow");
  EXPECT_EQ(Label("Btn_Left_J1"), "LeftArrow");
  EXPECT_EQ(Label("Btn_Respawn_J2"), "C");
  EXPECT_EQ(Label("Btn_Other_J1"), "-");  // bound to nothing
  EXPECT_EQ(world_.find("Btn_Choose_Controller_J2")->find_child("txt")->get_component<engine::Text>()->text, "Keyboard");
  ASSERT_EQ(setup_->ListOfInputs.size(), 2u);
  EXPECT_EQ(setup_->ListOfInputs[1].Gamepad[8], "Joystick2Button9");
  EXPECT_TRUE(errors_.empty());
}

struct KeyCase {
  const char* button;
  KeyCode key;
  const char* message;  ///< "" when the key is taken
  const char* stored;   ///< the binding afterwards
};

TEST_F(SetupInputsTest, KeyboardCaptureStoresANewKeyAndRefusesTakenOnesPadButtonsMiceAndEscape) {
  const KeyCase cases[] = {
      {"Btn_Left_J1", KeyCode::A, "", "A"},
      {"Btn_Left_J1", KeyCode::H, "Key is already used", "LeftArrow"},          // player 1's Respawn
      {"Btn_Left_J1", KeyCode::E, "Key is already used", "LeftArrow"},          // player 2's Acceleration
      {"Btn_Left_J1", KeyCode::LeftArrow, "Key is already used", "LeftArrow"},  // its own key
      {"Btn_Left_J1", KeyCode::Joystick1Button3, "Joystick button is not allowed", "LeftArrow"},
      {"Btn_Left_J1", KeyCode::Mouse0, "Mouse button is not allowed", "LeftArrow"},
      {"Btn_Left_J1", KeyCode::Escape, "Input canceled", "LeftArrow"},
      {"Btn_Pause_J2", KeyCode::P, "", "P"},  // the keyboard Pause binding is only a binding
  };
  Start();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::string(engine::key_name(c.key)));
    setup_->InputsNoData();  // the defaults again
    Choose(c.button);
    ASSERT_TRUE(setup_->b_WaitForInputs) << "the Return that chose the action was taken as its key";
    EXPECT_EQ(Label(c.button), "press key");
    EXPECT_FALSE(events_->sendNavigationEvents);
    Tap(c.key);
    EXPECT_FALSE(setup_->b_WaitForInputs);
    const std::string action = std::string(c.button).substr(4, std::string(c.button).size() - 7);
    const int player = std::string(c.button).back() - '0';
    EXPECT_EQ(Stored(PrefKeys::BindingDesktop(player, action)), c.stored);
    EXPECT_EQ(Label(c.button), c.stored);
    EXPECT_EQ(Info(player), c.message);
    EXPECT_TRUE(events_->sendNavigationEvents);
    EXPECT_EQ(events_->cancelButton, "Cancel");
    EXPECT_FALSE(setup_->b_Enabled) << "Escape or the key left the page through its Back";
  }
}

TEST_F(SetupInputsTest, AMessageLastsTwoSecondsAndANewOneReplacesIt) {
  Start();
  Choose("Btn_Left_J1");
  Tap(KeyCode::H);  // "Key is already used"
  Frames(13);       // 1.5 s in
  EXPECT_EQ(Info(1), "Key is already used");
  Choose("Btn_Left_J1");
  Tap(KeyCode::Escape);
  EXPECT_EQ(Info(1), "Input canceled");
  Frames(10);  // the first message's two seconds are over, the second's are not
  EXPECT_EQ(Info(1), "Input canceled");
  Frames(10);
  EXPECT_EQ(Info(1), "");
  EXPECT_EQ(Info(2), "");
}

TEST_F(SetupInputsTest, BackDuringACaptureEndsItAndGivesTheEventSystemItsInputsBack) {
  Start();
  Choose("Btn_Right_J2");
  ASSERT_TRUE(setup_->b_WaitForInputs);
  setup_->StopAllCoroutine();
  EXPECT_FALSE(setup_->b_WaitForInputs);
  EXPECT_EQ(Label("Btn_Right_J2"), "F");
  EXPECT_TRUE(events_->sendNavigationEvents);
  EXPECT_EQ(events_->cancelButton, "Cancel");
  // Hiding the page in the middle of a capture does the same.
  Choose("Btn_Right_J2");
  page_->set_active(false);
  Frames(1);
  EXPECT_TRUE(events_->sendNavigationEvents);
  EXPECT_EQ(events_->cancelButton, "Cancel");
}

TEST_F(SetupInputsTest, ControllerTypeNeedsAPadPerPlayerAndShowsThatPlayersPadBindings) {
  Start();
  setup_->ControllerType(0);
  EXPECT_EQ(setup_->s_ControllerType, "Keyboard") << "no pad is connected";
  ConnectPads(1);
  setup_->ControllerType(1);
  EXPECT_EQ(setup_->s_ControllerTypeP2, "Keyboard") << "player 2 needs a second pad";
  setup_->ControllerType(0);
  EXPECT_EQ(setup_->s_ControllerType, "Gamepad");
  EXPECT_EQ(world_.find("Btn_Choose_Controller_J1")->find_child("txt")->get_component<engine::Text>()->text, "Gamepad");
  EXPECT_EQ(Label("Btn_Acceleration_J1"), "Joystick1Axis6");
  EXPECT_EQ(Label("Btn_Acceleration_J2"), "E");
  setup_->ControllerType(0);
  EXPECT_EQ(Label("Btn_Acceleration_J1"), "UpArrow");
  setup_->ControllerType(7);
  EXPECT_EQ(errors_.size(), 1u);
}

struct PadCase {
  const char* button;
  int pad;
  int axis;    ///< pushed fully negative; 0 for a button press
  int button_; ///< when axis is 0
  const char* message;
  const char* left;   ///< PP_p_Pad_<action> afterwards
  const char* right;  ///< PP_p_Pad_Right afterwards (for the steering cases) or ""
};

TEST_F(SetupInputsTest, PadCaptureTakesTheRightPlayersControlOfTheRightKind) {
  const PadCase cases[] = {
      {"Btn_Left_J1", 1, 3, 0, "", "Joystick1Axis3", "Joystick1Axis3"},  // one axis steers both ways
      {"Btn_Right_J1", 1, 0, 4, "", "Joystick1Button4", "Joystick1Button4"},
      {"Btn_Left_J1", 1, 0, 2, "", "Joystick1Button2", "Joystick1Axis1"},  // a button binds one side
      {"Btn_Acceleration_J1", 1, 4, 0, "", "Joystick1Axis4", ""},
      {"Btn_Respawn_J1", 1, 2, 0, "You need to use a Joystick button", "Joystick1Button19", ""},
      {"Btn_Respawn_J1", 1, 0, 3, "", "Joystick1Button3", ""},
      {"Btn_Respawn_J2", 1, 0, 3, "You need to use Joystick 2", "Joystick2Button19", ""},
      {"Btn_Pause_J2", 2, 0, 7, "", "Joystick2Button7", ""},
  };
  ConnectPads(2);
  Start();
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.button);
    setup_->InputsNoData();  // the defaults again
    const int player = std::string(c.button).back() - '0';
    setup_->ControllerType(player - 1);
    ASSERT_EQ(setup_->TypeOf(player), "Gamepad");
    // Chosen with the pad's south button, which must not become the binding.
    events_->SetSelectedGameObject(world_.find(c.button));
    PadButton(player, 16);
    ASSERT_TRUE(setup_->b_WaitForInputs);
    if (c.axis)
      PadAxis(c.pad, c.axis, -1.0f);
    else
      PadButton(c.pad, c.button_);
    EXPECT_FALSE(setup_->b_WaitForInputs);
    const std::string action = std::string(c.button).substr(4, std::string(c.button).size() - 7);
    EXPECT_EQ(Stored(PrefKeys::BindingPad(player, action)), c.left);
    EXPECT_EQ(Label(c.button), c.left);
    if (*c.right) EXPECT_EQ(Stored(PrefKeys::BindingPad(player, "Right")), c.right);
    EXPECT_EQ(Info(player), c.message);
    EXPECT_TRUE(events_->sendNavigationEvents);
    setup_->ControllerType(player - 1);  // back to the keyboard for the next case
  }
}

TEST_F(SetupInputsTest, PadCaptureIgnoresAHalfPushedStickAndEscapeCancelsItEvenWithoutPads) {
  ConnectPads(1);
  Start();
  setup_->ControllerType(0);
  Choose("Btn_Break_J1");
  PadAxis(1, 5, 0.6f);
  EXPECT_TRUE(setup_->b_WaitForInputs);
  world_.input().disconnect_pad(1);
  Tap(KeyCode::Escape);
  EXPECT_FALSE(setup_->b_WaitForInputs);
  EXPECT_EQ(Info(1), "Input canceled");
  EXPECT_EQ(Stored("PP_1_Pad_Break"), "Joystick1Axis5");
  EXPECT_FALSE(setup_->b_Enabled) << "Escape left the page";
}

TEST_F(SetupInputsTest, ABadButtonNameIsReportedAndRebindsNothing) {
  Start();
  for (const char* name : {"Btn_Jump_J1", "Btn_Left_J3", "Left_J1", ""}) {
    errors_.clear();
    setup_->ChangeInput(name);
    EXPECT_FALSE(setup_->b_WaitForInputs) << name;
    ASSERT_EQ(errors_.size(), 1u) << name;
    EXPECT_NE(errors_[0].find("ChangeInput"), std::string::npos);
  }
  EXPECT_TRUE(events_->sendNavigationEvents);
}

TEST_F(SetupInputsTest, ThePageReloadsTheBindingsWhenItIsShownAgain) {
  Start();
  page_->set_active(false);
  world_.store().set_string("PP_1_Desktop_Left", "J");
  Frames(2);
  page_->set_active(true);
  Frames(1);
  EXPECT_EQ(Label("Btn_Left_J1"), "J");
}

}  // namespace
