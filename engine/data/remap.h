#pragma once
#include <unordered_map>

#include "engine/core/world.h"

namespace engine {

/// Points every reference of the copied components that names an original in
/// `copies` at the matching copy (instantiation keeps a template's inner wiring).
void remap_references(ObjectTree& tree, const std::unordered_map<const Object*, Object*>& copies);

}  // namespace engine
