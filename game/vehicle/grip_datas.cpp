#include "game/vehicle/grip_datas.h"

VEXO_REGISTER_ASSET(grip_Datas)

int grip_Datas::find_row(std::string_view tag) const {
  for (size_t i = 0; i < listOfSurface.size(); ++i)
    if (listOfSurface[i]._Tag == tag) return static_cast<int>(i);
  return -1;
}
