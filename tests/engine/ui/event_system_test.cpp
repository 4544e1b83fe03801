// The event system: keyboard and pad navigation along explicit button
// navigation, submit, pointer presses and clicks with panel groups and
// drawing order, and the widgets' value actions.
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

using ui_test::UiTestProbe;
using Calls = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::reset(); }
  void TearDown() override { log::set_sink({}); }

  void frame() { world_.step_frame(kFrame); }
  /// Runs a frame in which `f` feeds the input.
  void frame_with(std::function<void(Input&)> f) {
    feed_.next_frame(std::move(f));
    frame();
  }
  /// Presses and lets go of `key` over two frames.
  void tap(KeyCode key) {
    frame_with([key](Input& in) { in.set_key(key, true); });
    frame_with([key](Input& in) { in.set_key(key, false); });
  }
  /// A mouse press at one window point and release at another, in one frame each.
  void click(float x, float y, float up_x, float up_y) {
    frame_with([=](Input& in) { in.pointer_down(kMousePointer, x, y); });
    frame_with([=](Input& in) { in.pointer_up(kMousePointer, up_x, up_y); });
  }
  void click(float x, float y) { click(x, y, x, y); }

  World world_;
  ui_test::InputFeeder feed_{world_};
  EventSystem& events_ = world_.create_object("EventSystem").add_component<EventSystem>();
  UiTestProbe& probe_ = world_.create_object("Probe").add_component<UiTestProbe>();
  Canvas& canvas_ = ui_test::make_canvas(world_);
  GameObject& root_ = canvas_.game_object();
};

// Three buttons in a column: A above B above C.
class Navigation : public EventSystemTest {
 protected:
  void SetUp() override {
    EventSystemTest::SetUp();
    a_.navigation.selectOnDown = &b_.game_object();
    b_.navigation.selectOnUp = &a_.game_object();
    b_.navigation.selectOnDown = &c_.game_object();
    c_.navigation.selectOnUp = &b_.game_object();
    events_.firstSelected = &a_.game_object();
    frame();
  }
  GameObject* selected() const { return events_.currentSelectedGameObject(); }

  Button& a_ = ui_test::make_button(world_, root_, "A", 100, 100, 200, 50, probe_);
  Button& b_ = ui_test::make_button(world_, root_, "B", 100, 200, 200, 50, probe_);
  Button& c_ = ui_test::make_button(world_, root_, "C", 100, 300, 200, 50, probe_);
};

TEST_F(Navigation, ArrowKeysMoveTheSelectionAlongExplicitNeighbours) {
  ASSERT_EQ(selected(), &a_.game_object());
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), &b_.game_object());
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), &c_.game_object());
  tap(KeyCode::DownArrow);  // no neighbour below C
  EXPECT_EQ(selected(), &c_.game_object());
  tap(KeyCode::LeftArrow);  // none to the left
  EXPECT_EQ(selected(), &c_.game_object());
  tap(KeyCode::UpArrow);
  EXPECT_EQ(selected(), &b_.game_object());
}

TEST_F(Navigation, NothingMovesWhileNavigationEventsAreOff) {
  events_.sendNavigationEvents = false;
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), &a_.game_object());
  events_.sendNavigationEvents = true;
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), &b_.game_object());
}

TEST_F(Navigation, PadDpadAndStickNavigatePastHalfway) {
  world_.input().connect_pad(2, "pad");
  world_.input().set_axis(2, 2, 0.3f);  // left stick a little down: not enough
  frame();
  EXPECT_EQ(selected(), &a_.game_object());
  world_.input().set_axis(2, 2, 0.8f);
  frame();
  EXPECT_EQ(selected(), &b_.game_object());
  world_.input().set_axis(2, 2, 0.0f);
  frame();
  world_.input().set_pad_button(2, 13, true);  // d-pad down
  frame();
  EXPECT_EQ(selected(), &c_.game_object());
  world_.input().set_pad_button(2, 13, false);
  world_.input().set_axis(2, 8, -1.0f);  // d-pad axis up
  frame();
  EXPECT_EQ(selected(), &b_.game_object());
}

TEST_F(Navigation, HeldDirectionRepeatsAfterTheDelay) {
  world_.input().set_key(KeyCode::DownArrow, true);
  frame();
  EXPECT_EQ(selected(), &b_.game_object());
  world_.run_frames(27, kFrame);  // 0.45 s held: under the 0.5 s repeat delay
  EXPECT_EQ(selected(), &b_.game_object());
  world_.run_frames(4, kFrame);  // past it
  EXPECT_EQ(selected(), &c_.game_object());
}

TEST_F(Navigation, HiddenNeighbourIsPassedOverToTheNextShownOne) {
  b_.game_object().set_active(false);
  tap(KeyCode::DownArrow);  // B is hidden: on to C, B's own neighbour below
  EXPECT_EQ(selected(), &c_.game_object());
  tap(KeyCode::UpArrow);
  EXPECT_EQ(selected(), &a_.game_object());
  c_.game_object().set_active(false);
  tap(KeyCode::DownArrow);  // B and C hidden and nothing below C: the selection stays
  EXPECT_EQ(selected(), &a_.game_object());
  // A loop of hidden buttons ends too.
  c_.navigation.selectOnDown = &b_.game_object();
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), &a_.game_object());
}

TEST_F(Navigation, SelectOperationMovesTheFocus) {
  c_.select();
  EXPECT_EQ(selected(), &c_.game_object());
  EXPECT_TRUE(c_.has_operation("Select"));
}

TEST_F(Navigation, SubmitRunsTheSelectedButtonsActions) {
  a_.onClick[0] = ui_test::probe_action(probe_.game_object(), "Count");
  a_.onClick[0].argument = ActionArgument::Int;
  a_.onClick[0].intArgument = 3;
  a_.onClick.push_back(ui_test::probe_action(probe_.game_object(), "Name"));
  a_.onClick[1].argument = ActionArgument::String;
  a_.onClick[1].stringArgument = "go";
  tap(KeyCode::Return);
  EXPECT_EQ(probe_.calls, (Calls{"Count 3", "Name go"}));

  probe_.calls.clear();
  frame_with([](Input& in) {
    in.connect_pad(1, "pad");
    in.set_pad_button(1, 16, true);  // south face button of any pad
  });
  frame_with([](Input& in) { in.set_pad_button(1, 16, false); });
  tap(KeyCode::Space);
  EXPECT_EQ(probe_.calls.size(), 4u);
}

TEST_F(Navigation, SubmitIsRefusedWhenOffRenamedOrNotInteractable) {
  events_.sendNavigationEvents = false;
  tap(KeyCode::Return);
  events_.sendNavigationEvents = true;
  events_.submitButton = "Nothing";
  tap(KeyCode::Return);
  events_.submitButton = "Submit";
  a_.interactable = false;
  tap(KeyCode::Return);
  EXPECT_TRUE(probe_.calls.empty());

  // A key name serves as the submit input too.
  a_.interactable = true;
  events_.submitButton = "H";
  tap(KeyCode::H);
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
}

TEST_F(Navigation, SelectionChangesAreAnnounced) {
  auto& la = a_.game_object().add_component<ui_test::UiTestListener>();
  auto& lb = b_.game_object().add_component<ui_test::UiTestListener>();
  tap(KeyCode::DownArrow);
  EXPECT_EQ(la.events, (Calls{"deselect"}));
  EXPECT_EQ(lb.events, (Calls{"select"}));
  EXPECT_EQ(b_.state(), SelectionState::Selected);
  EXPECT_EQ(a_.state(), SelectionState::Normal);
  events_.SetSelectedGameObject(nullptr);
  EXPECT_EQ(lb.events, (Calls{"select", "deselect"}));
}

// --- pointers

TEST_F(EventSystemTest, ClickRunsOnlyWhenPressedAndReleasedOnTheButton) {
  // Near the top-left corner: a y axis taken the wrong way up would miss it.
  Button& b = ui_test::make_button(world_, root_, "Play", 10, 10, 100, 40, probe_);
  click(50, 30);
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
  click(50, 30, 500, 500);  // released outside
  click(500, 500, 50, 30);  // pressed outside
  click(50, 700);           // mirrored point
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
  EXPECT_EQ(events_.currentSelectedGameObject(), &b.game_object());  // the press selected it
}

TEST_F(EventSystemTest, FingersClickLikeTheMouse) {
  ui_test::make_button(world_, root_, "Play", 10, 10, 100, 40, probe_);
  frame_with([](Input& in) {
    in.pointer_down(4, 20, 20);
    in.pointer_down(7, 600, 600);
  });
  frame_with([](Input& in) {
    in.pointer_up(7, 600, 600);
    in.pointer_up(4, 30, 25);
  });
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
}

TEST_F(EventSystemTest, PanelGroupsAndInactiveParentsStopClicks) {
  // A button drawn over another: the front one takes the click unless its
  // panel lets rays through, is not interactable, or is switched off.
  UiTestProbe& back_probe = world_.create_object("BackProbe").add_component<UiTestProbe>();
  ui_test::make_button(world_, root_, "Back", 0, 0, 400, 400, back_probe);
  GameObject& panel = ui_test::make_element(world_, root_, "Panel", 0, 0, 400, 400);
  auto& group = panel.add_component<CanvasGroup>();
  Button& front = ui_test::make_button(world_, panel, "Front", 100, 100, 100, 100, probe_);

  struct Case {
    const char* what;
    bool interactable, blocks, active;
    Calls front, back;
  };
  const Case cases[] = {
      {"open panel", true, true, true, {"Hit"}, {}},
      {"not interactable: hit but does nothing", false, true, true, {}, {}},
      {"lets rays through: the button behind takes it", true, false, true, {}, {"Hit"}},
      {"panel inactive: the button behind takes it", true, true, false, {}, {"Hit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe_.calls.clear();
    back_probe.calls.clear();
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocks;
    panel.set_active(c.active);
    click(150, 150);
    EXPECT_EQ(probe_.calls, c.front);
    EXPECT_EQ(back_probe.calls, c.back);
    EXPECT_EQ(front.is_interactable(), c.interactable && c.active);
  }
}

TEST_F(EventSystemTest, FrontMostCanvasAndLaterSiblingTakeThePointer) {
  UiTestProbe& other = world_.create_object("Other").add_component<UiTestProbe>();
  ui_test::make_button(world_, root_, "First", 0, 0, 200, 200, other);
  ui_test::make_button(world_, root_, "Second", 0, 0, 200, 200, probe_);  // drawn later: in front
  click(50, 50);
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
  EXPECT_TRUE(other.calls.empty());

  // A canvas made later but sorted lower is behind: its image does not stop the click.
  Canvas& under = ui_test::make_canvas(world_, "Under", -1);
  ui_test::make_element(world_, under.game_object(), "Backdrop", 0, 0, 1280, 720).add_component<Image>();
  click(50, 50);
  EXPECT_EQ(probe_.calls, (Calls{"Hit", "Hit"}));

  // One sorted higher covers the buttons; its image has no handler and stops the click.
  Canvas& overlay = ui_test::make_canvas(world_, "Overlay", 5);
  auto& cover = ui_test::make_element(world_, overlay.game_object(), "Cover", 0, 0, 100, 100).add_component<Image>();
  click(50, 50);
  EXPECT_EQ(probe_.calls, (Calls{"Hit", "Hit"}));
  cover.raycastTarget = false;
  click(50, 50);
  EXPECT_EQ(probe_.calls, (Calls{"Hit", "Hit", "Hit"}));
}

TEST_F(EventSystemTest, PointerEventsReachTheHandlerAboveTheTouchedLabel) {
  Button& b = ui_test::make_button(world_, root_, "Play", 0, 0, 200, 100, probe_);
  auto& listener = b.game_object().add_component<ui_test::UiTestListener>();
  GameObject& label = ui_test::make_element(world_, b.game_object(), "Label", 0, 0, 200, 100);
  label.add_component<Text>().raycastTarget = true;
  frame_with([](Input& in) { in.pointer_move(kMousePointer, 50, 50); });
  EXPECT_EQ(b.state(), SelectionState::Highlighted);
  click(50, 50);
  frame_with([](Input& in) { in.pointer_move(kMousePointer, 900, 600); });
  EXPECT_EQ(listener.events, (Calls{"enter", "select", "down", "up", "click", "exit"}));
  EXPECT_EQ(probe_.calls, (Calls{"Hit"}));
}

// --- widgets with values

TEST_F(EventSystemTest, SliderPassesItsValue) {
  GameObject& o = ui_test::make_element(world_, root_, "Volume", 100, 100, 400, 40);
  auto& slider = o.add_component<Slider>();
  slider.onValueChanged.push_back(ui_test::probe_action(probe_.game_object(), "Value"));
  slider.set_value(0.5f);
  slider.set_value(0.5f);  // no change, no call
  slider.set_value(7.0f);  // clamped
  click(200, 120);         // a quarter of the way along
  EXPECT_EQ(probe_.calls, (Calls{"Value 0.5", "Value 1", "Value 0.25"}));

  probe_.calls.clear();
  slider.wholeNumbers = true;
  slider.maxValue = 10.0f;
  slider.set_value(3.4f);
  events_.SetSelectedGameObject(&o);
  tap(KeyCode::RightArrow);  // no neighbour to the right: steps the value
  EXPECT_EQ(probe_.calls, (Calls{"Value 3", "Value 4"}));
}

TEST_F(EventSystemTest, ToggleAndDropdownPassTheirValues) {
  auto& toggle = ui_test::make_element(world_, root_, "Mute", 0, 0, 50, 50).add_component<Toggle>();
  GameObject& check = world_.create_object("Check", &toggle.game_object());
  toggle.graphic = &check;
  toggle.onValueChanged.push_back(ui_test::probe_action(probe_.game_object(), "Flag"));
  click(25, 25);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(check.active_self());
  click(25, 25);
  EXPECT_EQ(probe_.calls, (Calls{"Flag false", "Flag true"}));

  probe_.calls.clear();
  GameObject& d = ui_test::make_element(world_, root_, "Quality", 300, 0, 200, 50);
  auto& caption = world_.create_object("Caption", &d).add_component<Text>();
  auto& dropdown = d.add_component<Dropdown>();
  dropdown.options = {"Low", "Medium", "High"};
  dropdown.captionText = &caption;
  dropdown.onValueChanged.push_back(ui_test::probe_action(probe_.game_object(), "Count"));
  events_.SetSelectedGameObject(&d);
  tap(KeyCode::Return);  // opens the list
  EXPECT_TRUE(dropdown.is_expanded());
  tap(KeyCode::DownArrow);
  tap(KeyCode::DownArrow);
  tap(KeyCode::DownArrow);  // stays on the last option
  EXPECT_EQ(events_.currentSelectedGameObject(), &d);
  tap(KeyCode::Return);
  EXPECT_FALSE(dropdown.is_expanded());
  EXPECT_EQ(dropdown.value, 2);
  EXPECT_EQ(caption.text, "High");
  EXPECT_EQ(probe_.calls, (Calls{"Count 2"}));
}

TEST_F(EventSystemTest, ActionThatCannotRunWritesOneErrorLine) {
  std::vector<std::string> lines;
  log::set_sink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
  Button& b = ui_test::make_button(world_, root_, "Play", 0, 0, 100, 100, probe_, "Count");  // wants an int
  b.press();
  world_.destroy(probe_.game_object());
  world_.flush_destroyed();
  b.press();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Button on 'Play': onClick[0]: operation 'Count' of UiTestProbe on 'Probe' did not run with no "
            "argument (it takes another argument, or its object is inactive)");
  EXPECT_EQ(lines[1], "Button on 'Play': onClick[0].target: the target object no longer exists");
}

}  // namespace
}  // namespace engine
