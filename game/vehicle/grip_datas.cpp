/*
 * Looks up surface rows by ground tag and checks their factors, stopping at the first bad value
 * and giving its path, such as listOfSurface[1].MaxSpeed.
 */
#include "game/vehicle/grip_datas.h"

#include <cmath>

VEXO_REGISTER_ASSET(grip_Datas)

int grip_Datas::find_row(std::string_view tag) const {
  // When two rows carry the same tag the lower index wins, and the later row is never returned.
  for (size_t i = 0; i < listOfSurface.size(); ++i)
    if (listOfSurface[i]._Tag == tag) return static_cast<int>(i);
  return -1;
}

bool grip_Datas::check_fields(std::string& field, std::string& problem) const {
  for (size_t i = 0; i < listOfSurface.size(); ++i) {
    const _Surface& row = listOfSurface[i];
    const std::string at = "listOfSurface[" + std::to_string(i) + "].";
    const std::pair<const char*, float> factors[] = {
        {"CoeffZWhenCarIsSlow", row.CoeffZWhenCarIsSlow}, {"GripForward", row.GripForward},
        {"BrakeForce", row.BrakeForce},   {"SlideCoeff", row.SlideCoeff},
        {"SlideEulerAngleY", row.SlideEulerAngleY},       {"CoeffZ", row.CoeffZ},
        {"Coeff", row.Coeff}};
    for (const auto& [name, value] : factors)
      if (!std::isfinite(value) || value < 0.0f) {
        field = at + name;
        problem = "a factor on the car's own value must be 0 or more, is " + std::to_string(value);
        return false;
      }
    // The whole range test is negated so that NaN, which fails every comparison, is refused too;
    // testing for <= 0 or > 1 would let it pass.
    if (!(row.MaxSpeed > 0.0f && row.MaxSpeed <= 1.0f)) {
      field = at + "MaxSpeed";
      problem = "a share of the car's top speed must be above 0 and at most 1, is " + std::to_string(row.MaxSpeed);
      return false;
    }
  }
  return true;
}
