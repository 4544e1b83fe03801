/*
 * Limits the fill fraction to 0…1: 1.7 becomes 1, NaN becomes 0.
 */
#include "engine/ui/image.h"

#include <cmath>

namespace engine {

VEXO_REGISTER_COMPONENT(Image)

void Image::set_fill_amount(float amount) {
  fillAmount = std::isnan(amount) ? 0.0f : std::fmin(std::fmax(amount, 0.0f), 1.0f);
}

}  // namespace engine
