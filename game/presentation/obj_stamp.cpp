// Placeholder bodies; replaced by the stamp animation.
#include "game/presentation/obj_stamp.h"
VEXO_REGISTER_COMPONENT(objStamp)
void objStamp::AP_LogoAnimation() {}
engine::Sequence objStamp::AP_I_LogoAnimation() { co_return; }
