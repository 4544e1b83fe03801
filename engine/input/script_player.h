#pragma once
// Plays a scripted input file into a World's input, frame by frame: the events
// due at each frame's time arrive after the input state has begun the frame.

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"

namespace engine {

class ScriptPlayer final : public System {
 public:
  explicit ScriptPlayer(ScriptedInput script) : script_(std::move(script)) {}
  void begin_frame(World& world) override { script_.apply(world.input(), world.time_us()); }
  bool finished() const { return script_.finished(); }

 private:
  ScriptedInput script_;
};

}  // namespace engine
