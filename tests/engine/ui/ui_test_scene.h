#pragma once
// Builders for interface tests: a canvas laid out 1:1 on the default
// 1280 x 720 window, widgets placed by their window rectangle, and components
// that record what the interface makes them do.

#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_action.h"
#include "engine/ui/ui_events.h"

namespace ui_test {

/// Records the operations bound to it, in call order ("Hit", "Count 3", "Value 0.25", …).
class UiTestProbe : public engine::Component {
  VEXO_COMPONENT(UiTestProbe)
 public:
  std::vector<std::string> calls;
  template <class R>
  void operations(R& r) {
    r("Hit", &UiTestProbe::Hit);
    r("Count", &UiTestProbe::Count);
    r("Value", &UiTestProbe::Value);
    r("Flag", &UiTestProbe::Flag);
    r("Name", &UiTestProbe::Name);
  }
  void Hit() { calls.push_back("Hit"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  void Value(float v);
  void Flag(bool b) { calls.push_back(b ? "Flag true" : "Flag false"); }
  void Name(const std::string& s) { calls.push_back("Name " + s); }
};

/// Records the interface events its object hears ("enter", "select", "down", …).
class UiTestListener : public engine::Component, public engine::UiEventHandler {
  VEXO_COMPONENT(UiTestListener)
 public:
  std::vector<std::string> events;
  void on_pointer_enter(const engine::UiEventData&) override { events.push_back("enter"); }
  void on_pointer_exit(const engine::UiEventData&) override { events.push_back("exit"); }
  void on_pointer_down(const engine::UiEventData&) override { events.push_back("down"); }
  void on_pointer_up(const engine::UiEventData&) override { events.push_back("up"); }
  void on_pointer_click(const engine::UiEventData&) override { events.push_back("click"); }
  void on_select(const engine::UiEventData&) override { events.push_back("select"); }
  void on_deselect(const engine::UiEventData&) override { events.push_back("deselect"); }
  void on_submit(const engine::UiEventData&) override { events.push_back("submit"); }
  void on_cancel(const engine::UiEventData&) override { events.push_back("cancel"); }
};

/// Feeds input into the next frame after the frame has begun (the frame start clears the
/// went-down flags and the pointer events, as a real device's events arrive after it).
class InputFeeder : public engine::System {
 public:
  explicit InputFeeder(engine::World& world) : world_(world) { world_.add_system(*this); }
  ~InputFeeder() override { world_.remove_system(*this); }
  /// Runs `f` on the input at the start of the next frame.
  void next_frame(std::function<void(engine::Input&)> f) { pending_.push_back(std::move(f)); }
  void begin_frame(engine::World& world) override {
    for (auto& f : pending_) f(world.input());
    pending_.clear();
  }

 private:
  engine::World& world_;
  std::vector<std::function<void(engine::Input&)>> pending_;
};

/// A root canvas that scales with the window from a 1280 x 720 reference.
engine::Canvas& make_canvas(engine::World& world, const std::string& name = "Canvas", int sort_order = 0);

/// An object below `parent`, pinned to the parent's top-left corner, covering (x, y, width,
/// height) measured from that corner downwards: for a child of the canvas, window pixels from
/// the window's top left at 1280 x 720.
engine::GameObject& make_element(engine::World& world, engine::GameObject& parent, const std::string& name, float x,
                                 float y, float width, float height);

/// A button element whose onClick calls `operation` of `probe` with no argument.
engine::Button& make_button(engine::World& world, engine::GameObject& parent, const std::string& name, float x, float y,
                            float width, float height, UiTestProbe& probe, const std::string& operation = "Hit");

/// An action calling `operation` of the UiTestProbe on `target`.
engine::UiAction probe_action(engine::GameObject& target, const std::string& operation);

}  // namespace ui_test
