/*
 * Registers OnlineResult_Vexo, which holds four text references and nothing more.
 */
#include "game/frontend/online_result_vexo.h"

VEXO_REGISTER_COMPONENT(OnlineResult_Vexo)
