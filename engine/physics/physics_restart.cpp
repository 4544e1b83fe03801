// Physics::restart_world (physics.h): the rebuild a scene change makes, on demand.
#include "engine/physics/physics.h"

namespace engine {

void Physics::restart_world() { scene_unloading(world_); }

}  // namespace engine
