#pragma once
// The frame loop's link to the sound device: once per frame, after the
// frame's components and sequences, the current audio backend advances by the
// frame time (play positions move on, finished clips end). Add one to every
// World that plays sound: world.add_system(audio_system).

#include "engine/core/system.h"

namespace engine {

class AudioSystem : public System {
 public:
  /// Advances the current backend by the frame time.
  void end_frame(World& world) override;
};

}  // namespace engine
