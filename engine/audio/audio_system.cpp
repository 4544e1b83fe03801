/*
 * Advances whichever backend is current by the world's delta time.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace engine {

void AudioSystem::end_frame(World& world) { AudioBackend::current().update(world.delta_time()); }

}  // namespace engine
