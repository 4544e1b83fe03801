#pragma once
// An engine subsystem that the frame loop drives alongside the components:
// the physics world, audio, rendering. Systems are owned by whoever adds them
// and must outlive the World's frames.

namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  /// At the start of every frame, before any component runs (input devices are read here).
  virtual void begin_frame(World&) {}
  /// After the components' physics-step calls of one 0.02 s step: simulate and report contacts.
  virtual void fixed_step(World&, float /*dt*/) {}
  /// After the frame's sequences and end-of-frame work (drawing, audio updates).
  virtual void end_frame(World&) {}
  /// The scene is about to be replaced: drop state that belongs to it.
  virtual void scene_unloading(World&) {}
};

}  // namespace engine
