// The menu widgets: the slot arrows of Vexo_ButtonTasks under a real pointer
// and the focus, one direction of a button's navigation rewired, and the
// on/off picture of SelectASprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "game/frontend/select_a_sprite.h"
#include "game/frontend/vexo_button_tasks.h"
#include "game/frontend/vexo_change_button_navigation.h"
#include "tests/engine/ui/ui_test_scene.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using engine::GameObject;
using race_test::LogCapture;

// Drives three menu widgets and reads back what they leave behind: which arrow objects are active,
// which neighbours a button's navigation holds, and which sprite an Image carries. The arrow and
// sprite tests each have a fixture around a live world, while the navigation test calls its
// component directly, without attaching it to an object. Pointer moves and start calls take effect
// inside a world frame, so those tests step one of this length before they look. Focus changes and
// sprite calls are checked at once, with no frame in between.
constexpr double kFrame = 1.0 / 60.0;

// Three slot buttons in a row, each 200 px wide, sharing three arrows.
class SlotArrows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screen is reached through static calls, so its state would outlive a test; it is reset
    // before the first frame and the first pointer move.
    engine::Screen::reset();
    for (int i = 0; i < 3; ++i) {
      arrows_[i] = &world_.create_object("Arrow" + std::to_string(i + 1));
      // Hidden from the outset, so an arrow seen active later was shown by a widget or by the test
      // itself.
      arrows_[i]->set_active(false);
    }
    for (int i = 0; i < 3; ++i) {
      // The slots start at x = 100, 350 and 600 with a 50 px gap between them, so the pointer at
      // (450, 350) is in the middle of the second and (700, 350) in the middle of the third.
      engine::Button& b = ui_test::make_button(world_, canvas_.game_object(), "Slot" + std::to_string(i),
                                               100.0f + 250.0f * i, 300, 200, 100, probe_);
      auto& tasks = b.game_object().add_component<Vexo_ButtonTasks>();
      tasks.objArrow_01 = arrows_[0];
      tasks.objArrow_02 = arrows_[1];
      tasks.objArrow_03 = arrows_[2];
      // Slot numbers count from 0 while the arrow names count from 1: slot 1 lights Arrow2.
      tasks.slotNumber = i;
      slots_[i] = &b.game_object();
    }
    // Lets the new components start before a test touches the pointer or the focus.
    world_.step_frame(kFrame);
  }
  void move_to(float x, float y) {
    // The move is only queued here; the frame stepped next delivers it to the event system.
    feed_.next_frame([=](engine::Input& in) { in.pointer_move(engine::kMousePointer, x, y); });
    world_.step_frame(kFrame);
  }
  /// The arrows shown, as "1", "2", "3" in order ("" for none).
  std::string shown() const {
    // Two arrows lit together would read "13", so comparing the whole string also catches an arrow
    // that failed to hide.
    std::string s;
    for (int i = 0; i < 3; ++i)
      if (arrows_[i]->active_self()) s += std::to_string(i + 1);
    return s;
  }

  // Declared first because the members below are built from it, and so destroyed last; the
  // references point at components living in this world.
  engine::World world_;
  ui_test::InputFeeder feed_{world_};
  engine::EventSystem& events_ = world_.create_object("EventSystem").add_component<engine::EventSystem>();
  ui_test::UiTestProbe& probe_ = world_.create_object("Probe").add_component<ui_test::UiTestProbe>();
  engine::Canvas& canvas_ = ui_test::make_canvas(world_);
  GameObject* arrows_[3] = {};
  GameObject* slots_[3] = {};
};

TEST_F(SlotArrows, HoverShowsOnlyTheHoveredSlotsArrow) {
  move_to(450, 350);  // the second slot
  EXPECT_EQ(shown(), "2");
  move_to(700, 350);  // the third
  EXPECT_EQ(shown(), "3");
  move_to(1200, 700);  // off the row
  EXPECT_EQ(shown(), "");
}

TEST_F(SlotArrows, FocusShowsTheSelectedSlotsArrow) {
  events_.SetSelectedGameObject(slots_[0]);
  EXPECT_EQ(shown(), "1");
  events_.SetSelectedGameObject(slots_[2]);
  EXPECT_EQ(shown(), "3") << "the deselect of slot 0 hides, the select of slot 2 shows";
  events_.SetSelectedGameObject(nullptr);
  EXPECT_EQ(shown(), "");
}

TEST_F(SlotArrows, ASlotNumberOutsideTheRowLeavesTheArrowsAlone) {
  // One past the last valid slot, since the row has 0, 1 and 2.
  slots_[1]->get_component<Vexo_ButtonTasks>()->slotNumber = 3;
  // Lit by hand so that both mistakes would be visible: a wrong show would add a digit and a wrong
  // hide would remove the "1".
  arrows_[0]->set_active(true);
  move_to(450, 350);
  EXPECT_EQ(shown(), "1");
  move_to(1200, 700);
  EXPECT_EQ(shown(), "1");
}

TEST(ButtonNavigation, OneDirectionIsReplacedTheRestIsKept) {
  engine::World world;
  auto button = [&](const char* name) -> engine::Button& {
    return world.create_object(name).add_component<engine::Button>();
  };
  engine::Button& a = button("A");
  engine::Button& up = button("Up");
  engine::Button& left = button("Left");
  engine::Button& right = button("Right");
  engine::Button& old_down = button("OldDown");
  engine::Button& b = button("B");
  // Mode, wrapping and all four neighbours are filled in first, so any field lost while one
  // direction is rewired shows up in the checks below.
  a.navigation.mode = engine::NavigationMode::Explicit;
  a.navigation.wrapAround = true;
  a.navigation.selectOnUp = &up.game_object();
  a.navigation.selectOnLeft = &left.game_object();
  a.navigation.selectOnRight = &right.game_object();
  a.navigation.selectOnDown = &old_down.game_object();

  Vexo_ChangeButtonNavigation change;
  change.Vexo_NewButtonNavigation(&a, &b, "Down");
  EXPECT_EQ(a.navigation.selectOnDown.get(), &b.game_object());
  EXPECT_EQ(a.navigation.selectOnUp.get(), &up.game_object());
  EXPECT_EQ(a.navigation.selectOnLeft.get(), &left.game_object());
  EXPECT_EQ(a.navigation.selectOnRight.get(), &right.game_object());
  EXPECT_EQ(a.navigation.mode, engine::NavigationMode::Explicit);
  EXPECT_TRUE(a.navigation.wrapAround);

  // Pointers to members let one loop write through the direction's name and read the matching
  // field; "Down" was covered above.
  const std::pair<const char*, engine::Ref<GameObject> engine::Navigation::*> directions[] = {
      {"Left", &engine::Navigation::selectOnLeft},
      {"Right", &engine::Navigation::selectOnRight},
      {"Up", &engine::Navigation::selectOnUp}};
  for (const auto& [name, member] : directions) {
    // The former down neighbour is a target none of these three directions had, so each check
    // proves a real change.
    change.Vexo_NewButtonNavigation(&a, &old_down, name);
    EXPECT_EQ((a.navigation.*member).get(), &old_down.game_object()) << name;
  }
  EXPECT_EQ(a.navigation.selectOnDown.get(), &b.game_object());

  // Unknown directions and a missing button change nothing and say so.
  LogCapture log;
  // Direction names are case-sensitive, so "down" is refused although "Down" works.
  change.Vexo_NewButtonNavigation(&a, &b, "down");
  change.Vexo_NewButtonNavigation(nullptr, &b, "Up");
  EXPECT_EQ(a.navigation.selectOnUp.get(), &old_down.game_object());
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("'down' on 'A' is not a direction"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("no button to rewire"), std::string::npos) << log.lines[1];

  // A null new neighbour clears that direction.
  change.Vexo_NewButtonNavigation(&a, nullptr, "Down");
  EXPECT_FALSE(a.navigation.selectOnDown);
}

class SpriteSwap : public ::testing::Test {
 protected:
  // No frame is stepped here, so the caller decides whether the first event comes before or after
  // the component's start.
  SelectASprite& make(const std::string& shown, const std::string& off, const std::string& on) {
    GameObject& o = world_.create_object("Icon");
    o.add_component<engine::Image>().sprite = shown;
    auto& s = o.add_component<SelectASprite>();
    s.SpriteOFF = off;
    s.SpriteON = on;
    return s;
  }
  const std::string& sprite(SelectASprite& s) { return s.game_object().get_component<engine::Image>()->sprite; }
  engine::World world_;
};

TEST_F(SpriteSwap, WithoutAnOffPictureOffReturnsToTheStartPicture) {
  SelectASprite& s = make("ui/star_grey.png", "", "ui/star_gold.png");
  world_.step_frame(kFrame);
  s.F_Sprite_ON();
  EXPECT_EQ(sprite(s), "ui/star_gold.png");
  s.F_Sprite_OFF();
  EXPECT_EQ(sprite(s), "ui/star_grey.png");
}

// By the time the start runs, the Image already shows the gold star. The grey one must therefore
// be remembered before the first swap, or off would return to gold.
TEST_F(SpriteSwap, AnEventBeforeTheStartStillKeepsTheStartPictureForOff) {
  SelectASprite& s = make("ui/star_grey.png", "", "ui/star_gold.png");
  s.F_Sprite_ON();
  world_.step_frame(kFrame);
  s.F_Sprite_OFF();
  EXPECT_EQ(sprite(s), "ui/star_grey.png");
}

TEST_F(SpriteSwap, AuthoredPicturesAndAnEmptyOnPicture) {
  SelectASprite& authored = make("ui/a.png", "ui/off.png", "");
  world_.step_frame(kFrame);
  authored.F_Sprite_ON();
  EXPECT_EQ(sprite(authored), "ui/a.png") << "no on picture: on changes nothing";
  authored.F_Sprite_OFF();
  EXPECT_EQ(sprite(authored), "ui/off.png");
}

TEST_F(SpriteSwap, AnObjectWithoutAnImageIsReportedOnce) {
  GameObject& o = world_.create_object("Bare");
  auto& s = o.add_component<SelectASprite>();
  s.SpriteON = "ui/on.png";
  LogCapture log;
  world_.step_frame(kFrame);
  s.F_Sprite_ON();
  s.F_Sprite_OFF();
  // The start and both events all meet the missing Image, yet a single line is logged.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("SelectASprite on 'Bare': its object has no Image"), std::string::npos);
}

}  // namespace
