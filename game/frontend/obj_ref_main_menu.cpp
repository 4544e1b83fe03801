/*
 * Registers objRef_MainMenu, a plain holder of references without behaviour.
 */
#include "game/frontend/obj_ref_main_menu.h"

VEXO_REGISTER_COMPONENT(objRef_MainMenu)
