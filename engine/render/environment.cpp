/*
 * Checks an environment's settings, naming the first field found out of range, and registers the
 * component type with the engine.
 */
#include "engine/render/environment.h"

#include <cmath>
#include <string>

namespace engine {

bool Environment::check_fields(std::string& field, std::string& problem) const {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  if (!(sunSize >= 0.0f && sunSize <= 45.0f)) {
    field = "sunSize";
    problem = "must be 0 to 45 degrees, is " + std::to_string(sunSize);
    return false;
  }
  if (!(clouds >= 0.0f && clouds <= 1.0f)) {
    field = "clouds";
    problem = "must be 0 to 1, is " + std::to_string(clouds);
    return false;
  }
  if (!std::isfinite(fogStart) || !std::isfinite(fogEnd) || fogStart < 0.0f) {
    field = "fogStart";
    problem = "fog distances must be finite and fogStart 0 or more";
    return false;
  }
  return true;
}

}  // namespace engine

VEXO_REGISTER_COMPONENT(engine::Environment)
