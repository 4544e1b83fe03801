#pragma once
// The texture tool's pictures, one function each, every one tileable and the
// same on every run. make_textures.cpp names them and writes the files.

#include "make_textures_paint.h"

namespace make_textures {

// Ground (make_textures_ground.cpp).
Picture asphalt();
Picture grass();
Picture dirt();
Picture sand();
Picture gravel();
Picture rock();
Picture concrete();

// Track furniture and scenery (make_textures_track.cpp).
Picture kerb();
Picture checker();
Picture barrier();
Picture chevron();
Picture tyres();
Picture crowd();
Picture foliage();
Picture wood();

}  // namespace make_textures
