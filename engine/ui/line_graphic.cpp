/*
 * Rejects a zero, negative or NaN line width; the negated comparison is what catches NaN.
 */
#include "engine/ui/line_graphic.h"

namespace engine {

VEXO_REGISTER_COMPONENT(LineGraphic)

bool LineGraphic::check_fields(std::string& field, std::string& problem) const {
  if (!(lineWidth > 0.0f)) {
    field = "lineWidth";
    problem = "must be above 0";
    return false;
  }
  return true;
}

}  // namespace engine
