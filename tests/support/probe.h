#pragma once
// TestProbe: a component for engine tests. It counts its lifecycle calls and
// writes the one-off ones ("label:create", "label:start", "label:pause", …)
// to a shared event list so a test can check their order; with `trace` on it
// also writes every step and frame call ("label:fixed", "label:update",
// "label:late"). Loadable from scene files as type "TestProbe".

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace testing_support {

/// Events of every probe since the last clear, in call order.
inline std::vector<std::string>& probe_events() {
  static std::vector<std::string> events;
  return events;
}

class TestProbe : public engine::Component {
  VEXO_COMPONENT(TestProbe)
 public:
  TestProbe() = default;
  /// A probe that is labelled before add_component runs its creation call.
  explicit TestProbe(std::string l, bool traced = false) : label(std::move(l)), trace(traced) {}

  std::string label = "probe";
  int value = 0;
  bool trace = false;

  int creates = 0;
  int starts = 0;
  int fixed_updates = 0;
  int updates = 0;
  int late_updates = 0;
  int value_at_create = -1;          ///< `value` as on_create saw it (fields are loaded first)
  engine::Vector3 position_at_create{};  ///< world position as on_create saw it

  template <class V>
  void fields(V& v) {
    v("label", label);
    v("value", value);
    v("trace", trace);
  }

  void on_create() override {
    ++creates;
    value_at_create = value;
    position_at_create = transform().position();
    note("create");
  }
  void on_start() override {
    ++starts;
    note("start");
  }
  void on_fixed_update() override {
    ++fixed_updates;
    if (trace) note("fixed");
  }
  void on_update() override {
    ++updates;
    if (trace) note("update");
  }
  void on_late_update() override {
    ++late_updates;
    if (trace) note("late");
  }
  void on_application_pause(bool paused) override { note(paused ? "pause" : "resume"); }

  static std::unique_ptr<engine::Component> make() { return std::make_unique<TestProbe>(); }

 private:
  void note(const char* what) { probe_events().push_back(label + ":" + what); }
};

// One registration for the whole test program, whichever files include this.
inline const bool kTestProbeRegistered =
    engine::register_component_type({TestProbe::kTypeName, &TestProbe::make});

}  // namespace testing_support
