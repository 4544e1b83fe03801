#pragma once
// Applies input changes at the start of the next frame, after the went-down flags are cleared,
// so a test can press a key for exactly the frame a player would.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace testing_support {

class Feeder : public engine::System {
 public:
  explicit Feeder(engine::World& w) : world_(w) { world_.add_system(*this); }
  ~Feeder() override { world_.remove_system(*this); }
  void next_frame(std::function<void(engine::Input&)> f) { pending_.push_back(std::move(f)); }
  void begin_frame(engine::World& w) override {
    for (auto& f : pending_) f(w.input());
    pending_.clear();
  }

 private:
  engine::World& world_;
  std::vector<std::function<void(engine::Input&)>> pending_;
};

}  // namespace testing_support
